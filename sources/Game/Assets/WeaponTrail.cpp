/*
 * Draws weapon trails as triangle strips built from pairs of points, one pair per segment,
 * textured along the distance travelled. Each Update fades a trail a step, and a new segment makes
 * it opaque again. Once fully faded, a trail is emptied, and on the next Update it becomes
 * inactive. TrailManager owns a fixed array of trails. A trail handed out is in use until
 * released, and it is drawn and updated while in use or active, so a released trail finishes
 * fading before it can be handed out again.
 */
#include "WeaponTrail.h"

#include "GameShell.h"
#include "ITexture.h"
#include "IVideoDriver.h"

#include <cmath>

namespace
{
// Squared, so the threshold is a distance of 20: a segment whose two ends both moved less than
// that is ignored.
const float k_stillDistanceSQ = 400.0f;
const zad::video::SColor k_opaqueWhite(255, 255, 255, 255);

zad::video::IVideoDriver* videoDriver()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetVideoDriver() : nullptr;
}
} // namespace

Trail::Trail()
	: m_inUse(false), m_active(false), m_travelled(0.0f), m_fadeCounter(0), m_settings(nullptr), m_vertexCount(0),
	  m_indices(nullptr)
{
	Init();
}

Trail::~Trail()
{
	delete m_settings;
	delete[] m_indices;
	Reset();
	m_material.setTexture(0, nullptr);
}

void Trail::Init()
{
	delete m_settings;
	// Default settings: both colours, the texture file and a texture length of 100 units of
	// travel.
	m_settings = new Settings{zad::video::SColor(255, 255, 255, 247), zad::video::SColor(255, 255, 255, 247),
							  "data/3D/interface/Weapon_Trail_Blue.tga", 100.0f};
	if (zad::video::IVideoDriver* driver = videoDriver())
		m_material.setTexture(0, driver->getTexture(m_settings->m_textureName));
	m_material.setEmissiveColor(k_opaqueWhite);
	m_material.setDiffuseColor(k_opaqueWhite);
	m_material.setMaterialType(zad::video::EMT_TRANSPARENT_ADD_COLOR);
	m_material.setFlag(zad::video::EMF_BACK_FACE_CULLING, false);
	m_travelled = 0.0f;
	m_fadeCounter = 0;
	m_vertexCount = 0;
	delete[] m_indices;
	// Identity indices 0, 1, 2 and so on, because the strip uses the vertices in the order they
	// were added.
	m_indices = new zad::u16[k_vertexCapacity];
	for (int i = 0; i < k_vertexCapacity; ++i)
		m_indices[i] = static_cast<zad::u16>(i);
}

void Trail::AddSegment(const zad::core::vector3df& first, const zad::core::vector3df& second)
{
	float length = 0.0f;
	if (m_vertexCount >= 2)
	{
		const float dA = first.getDistanceFromSQ(m_vertices[m_vertexCount - 2].Pos);
		const float dB = second.getDistanceFromSQ(m_vertices[m_vertexCount - 1].Pos);
		if (dA < k_stillDistanceSQ && dB < k_stillDistanceSQ)
			return;
		// Example: squared distances 900 and 1600 give sqrt(1250) of about 35.36 added to the
		// distance travelled.
		length = std::sqrt((dA + dB) / 2.0f);
	}
	// A full trail ignores further segments but still fades.
	if (m_vertexCount > k_maxVertices - 1)
		return;
	m_travelled += length;
	// The texture steps once every texture length of travel.
	const float u = std::trunc(m_travelled / m_settings->m_textureLength);
	const zad::core::vector3df up(0, 0, 1);
	m_vertices[m_vertexCount++] = zad::video::S3DVertex(first, up, m_settings->m_firstColor, zad::core::vector2df(u, 0));
	m_vertices[m_vertexCount++] = zad::video::S3DVertex(second, up, m_settings->m_secondColor, zad::core::vector2df(u, 1));
	// A new segment restarts the fade at full opacity.
	m_fadeCounter = 0;
	m_material.setDiffuseColor(k_opaqueWhite);
	m_active = true;
}

void Trail::_fadeStep()
{
	++m_fadeCounter;
	// Alpha falls by 255 / k_fadeSteps per call and reaches 0 after k_fadeSteps calls. Then the
	// trail is emptied.
	const int d = static_cast<int>(static_cast<double>(m_fadeCounter) * 255.0 / k_fadeSteps);
	const int alpha = 255 - d;
	m_material.setDiffuseColor(zad::video::SColor(alpha > 0 ? alpha : 0, 255, 255, 255));
	if (alpha <= 0)
		Reset();
}

void Trail::Update()
{
	// An empty trail is marked inactive, so once it is also released GetAvailableTrail can hand it
	// out.
	if (m_vertexCount == 0)
	{
		m_active = false;
		return;
	}
	_fadeStep();
}

void Trail::Reset()
{
	m_travelled = 0.0f;
	m_fadeCounter = 0;
	m_vertexCount = 0;
	m_material.setDiffuseColor(k_opaqueWhite);
}

void Trail::Draw() const
{
	// At least four vertices, meaning two segments, are needed. A strip of n vertices makes n - 2
	// triangles.
	if (m_vertexCount <= 3)
		return;
	zad::video::IVideoDriver* driver = videoDriver();
	if (!driver)
		return;
	driver->setMaterial(m_material);
	driver->drawVertexPrimitiveList(m_vertices, m_indices, 0, static_cast<zad::u32>(m_vertexCount),
									static_cast<zad::u32>(m_vertexCount - 2), zad::video::EVT_STANDARD,
									zad::scene::EPT_TRIANGLE_STRIP, zad::video::EIT_16BIT);
}

TrailManager& TrailManager::GetInstance()
{
	static TrailManager instance;
	return instance;
}

TrailManager::TrailManager() : m_count(0), m_trails(nullptr)
{
	AllocateTrails(k_defaultTrails);
}

TrailManager::~TrailManager()
{
	DeAllocateTrails();
}

Trail* TrailManager::GetAvailableTrail() const
{
	// Takes the first trail that is neither in use nor still fading; null when all are busy.
	for (int i = 0; i < m_count; ++i)
	{
		Trail& trail = m_trails[i];
		if (!trail.m_inUse && !trail.m_active)
		{
			trail.m_inUse = true;
			return &trail;
		}
	}
	return nullptr;
}

void TrailManager::ReleaseTrail(Trail* trail)
{
	if (trail)
		trail->m_inUse = false;
}

void TrailManager::AllocateTrails(int n)
{
	// Any existing trails are freed first. A count of zero or less leaves the manager without
	// trails.
	DeAllocateTrails();
	if (n <= 0)
		return;
	m_trails = new Trail[n];
	m_count = n;
}

void TrailManager::DeAllocateTrails()
{
	delete[] m_trails;
	m_trails = nullptr;
	m_count = 0;
}

void TrailManager::Update()
{
	for (int i = 0; i < m_count; ++i)
	{
		Trail& trail = m_trails[i];
		if (trail.m_inUse || trail.m_active)
			trail.Update();
	}
}

void TrailManager::Draw() const
{
	for (int i = 0; i < m_count; ++i)
	{
		const Trail& trail = m_trails[i];
		if (trail.m_inUse || trail.m_active)
			trail.Draw();
	}
}
