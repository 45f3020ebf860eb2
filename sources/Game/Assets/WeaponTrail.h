#pragma once
// Weapon trails: a ribbon of triangles behind a swung blade. Each call appends the world
// positions of two marker points of the blade as a pair of vertices; the strip between
// consecutive pairs is drawn additively, and once no pair comes the ribbon fades out over
// twelve updates. The pool lends its trails to characters whose animation asks for one.
#include "S3DVertex.h"
#include "SMaterial.h"
#include "vector3d.h"
#include "zadTypes.h"

class Trail
{
public:
	//! Room for 64 pairs; a ribbon holds at most 63 of them.
	static const int k_vertexCapacity = 128;
	static const int k_maxVertices = 126;
	//! Updates from the last pair to an empty ribbon.
	static const int k_fadeSteps = 12;

	struct Settings
	{
		zad::video::SColor m_firstColor;
		zad::video::SColor m_secondColor;
		const char* m_textureName;
		//! Travelled length in world units per texture repeat.
		float m_textureLength;
	};

	Trail();
	~Trail();
	Trail(const Trail&) = delete;
	Trail& operator=(const Trail&) = delete;

	void Init();
	//! Appends the pair unless the blade moved less than 20 units at both points or the ribbon
	//! is full.
	void AddSegment(const zad::core::vector3df& first, const zad::core::vector3df& second);
	//! One fade step, or inactive once empty.
	void Update();
	void Reset();
	void Draw() const;

	bool IsInUse() const { return m_inUse; }
	bool IsActive() const { return m_active; }
	int GetVertexCount() const { return m_vertexCount; }
	float GetTravelledLength() const { return m_travelled; }
	const zad::video::S3DVertex& GetVertex(int i) const { return m_vertices[i]; }
	const zad::video::SMaterial& GetMaterial() const { return m_material; }

private:
	friend class TrailManager;
	void _fadeStep();

	bool m_inUse;
	bool m_active;
	float m_travelled;
	zad::s32 m_fadeCounter;
	Settings* m_settings;
	zad::s32 m_vertexCount;
	zad::video::S3DVertex m_vertices[k_vertexCapacity];
	zad::u16* m_indices;
	zad::video::SMaterial m_material;
};

class TrailManager
{
public:
	static const int k_defaultTrails = 6;

	static TrailManager& GetInstance();

	//! The first trail neither lent nor fading, now lent; null when there is none.
	Trail* GetAvailableTrail() const;
	//! Gives the trail back; a fading trail is lent again only once its fade has ended.
	void ReleaseTrail(Trail* trail);
	void AllocateTrails(int n);
	void DeAllocateTrails();
	void Update();
	void Draw() const;

	int GetTrailCount() const { return m_count; }
	Trail* GetTrail(int i) const { return i >= 0 && i < m_count ? &m_trails[i] : nullptr; }

private:
	TrailManager();
	~TrailManager();
	TrailManager(const TrailManager&) = delete;
	TrailManager& operator=(const TrailManager&) = delete;

	zad::s32 m_count;
	Trail* m_trails;
};
