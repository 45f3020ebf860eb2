#pragma once
// The game camera: an animated camera rig loaded from a scene file, whose Collada camera node
// does the viewing. CameraBase loads the rig, sets the projection, plays the rig's clips
// (optionally picked by direction) and computes every frame the world box the camera sees,
// which rooms and culling test against; CameraTarget follows one game object, blending
// linearly when the target changes.
#include "Point3D.h"

#include <string>

class ColladaRenderObject;
class GameObject;
namespace zad
{
namespace scene
{
class ICameraSceneNode;
class ITimelineController;
} // namespace scene
} // namespace zad

class CameraBase
{
public:
	CameraBase();
	virtual ~CameraBase();
	CameraBase(const CameraBase&) = delete;
	CameraBase& operator=(const CameraBase&) = delete;

	virtual void Update();

	void Load(const char* fileName, const char* nodeName);
	//! Field of view in radians, aspect, near, far; the flag has no effect.
	void SetData(float fov, float aspect, float nearValue, float farValue, bool flag);
	void SetActive();
	//! Plays a rig clip; directional appends the 45-degree sector suffix of the direction.
	void PlayAnim(const char* clip, bool directional, const Point3D<float>& direction);
	static void __Callback(zad::scene::ITimelineController* controller, void* camera);
	//! The suffix naming the direction's sector: "_0" toward +x, "_90" toward -y, ...
	static const char* DirectionSuffix(const Point3D<float>& direction);

	const aabb<float>& GetViewBox() const { return m_viewBox; }
	bool IsPlaying() const { return m_playing; }
	ColladaRenderObject* GetRig() const { return m_rig; }

	static CameraBase* s_activeCamera;

	ColladaRenderObject* m_rig;
	zad::scene::ICameraSceneNode* m_cameraNode;
	std::string m_fileName;
	std::string m_nodeName;
	bool m_playing;
	aabb<float> m_viewBox;
};

class CameraTarget : public CameraBase
{
public:
	CameraTarget();
	void Update() override;
	//! A null object keeps the current target; 0 ms jumps on the next update.
	void SetTarget(GameObject* object, int blendMs);
	void SetTarget(const char* name, int blendMs);
	GameObject* GetTarget() const { return m_target; }

	GameObject* m_target;
	Point3D<float> m_blendStart;
	int m_blendDuration;
	int m_blendRemaining;
};
