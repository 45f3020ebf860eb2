/*
 * Drives a camera taken from a Collada render object. Load builds the rig and takes its camera
 * node, SetData sets the lens, and SetActive makes it the scene's camera. PlayAnim plays rig clips
 * with an optional compass suffix, and Update refreshes the view box from the frustum.
 * CameraTarget adds following a game object, blending from the old target's position to the new
 * one over a given time. One static pointer records the active camera and is cleared when that
 * camera is destroyed.
 */
#include "GameCamera.h"

#include "GameObject.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "RenderObject.h"
#include "SViewVolume.h"

#include <cmath>
#include <string>

CameraBase* CameraBase::s_activeCamera = nullptr;

namespace
{
struct Vec
{
	double x, y, z;
};

Vec vec(const zad::core::vector3df& v)
{
	return Vec{v.X, v.Y, v.Z};
}
double dot(const Vec& a, const Vec& b)
{
	return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(const Vec& a, const Vec& b)
{
	return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec& a)
{
	return std::sqrt(dot(a, a));
}

// Line where two planes meet, by the engine's rule (lengths, not squared lengths, on the
// diagonal); false when they are parallel.
bool planesMeet(const zad::core::plane3df& p1, const zad::core::plane3df& p2, Vec& point, Vec& direction)
{
	const Vec n1 = vec(p1.Normal);
	const Vec n2 = vec(p2.Normal);
	const double a = length(n1);
	const double c = length(n2);
	const double b = dot(n1, n2);
	const double det = a * c - b * b;
	if (std::fabs(det) < 1e-8)
		return false;
	const double d1 = p1.D;
	const double d2 = p2.D;
	// The point on the line is k1·n1 + k2·n2; with unit normals a and c are 1, and it lies on both
	// planes, since n1·p = -d1 and n2·p = -d2. The direction is n1 × n2.
	const double k1 = (b * d2 - c * d1) / det;
	const double k2 = (b * d1 - a * d2) / det;
	point = Vec{n1.x * k1 + n2.x * k2, n1.y * k1 + n2.y * k2, n1.z * k1 + n2.z * k2};
	direction = cross(n1, n2);
	return true;
}

bool lineMeetsPlane(const Vec& point, const Vec& direction, const zad::core::plane3df& plane, Vec& out)
{
	const Vec n = vec(plane.Normal);
	const double t2 = dot(n, direction);
	if (t2 == 0)
		return false;
	// t solves n·(point + t·direction) + D = 0; a direction parallel to the plane gives no
	// meeting.
	const double t = -(dot(n, point) + plane.D) / t2;
	out = Vec{point.x + direction.x * t, point.y + direction.y * t, point.z + direction.z * t};
	return true;
}

// One corner of the frustum: depth plane and vertical plane first, then the side plane.
Point3D<float> corner(const zad::scene::SViewVolume& v, int depth, int vertical, int side)
{
	Vec point{0, 0, 0}, direction{0, 0, 0}, out{0, 0, 0};
	// Failure gives the origin as the corner.
	if (!planesMeet(v.planes[depth], v.planes[vertical], point, direction) ||
		!lineMeetsPlane(point, direction, v.planes[side], out))
		return Point3D<float>();
	return Point3D<float>(static_cast<float>(out.x), static_cast<float>(out.y), static_cast<float>(out.z));
}
} // namespace

CameraBase::CameraBase() : m_rig(nullptr), m_cameraNode(nullptr), m_playing(false) {}

CameraBase::~CameraBase()
{
	delete m_rig;
	m_rig = nullptr;
	if (s_activeCamera == this)
		s_activeCamera = nullptr;
}

void CameraBase::Load(const char* fileName, const char* nodeName)
{
	m_fileName = fileName ? fileName : "";
	m_nodeName = nodeName ? nodeName : "";
	delete m_rig;
	// Any previous rig is deleted and replaced, and m_cameraNode comes from the new one; when it
	// is null, SetData and Update return at once.
	m_rig = new ColladaRenderObject(nullptr, m_fileName, "");
	m_cameraNode = static_cast<zad::scene::ICameraSceneNode*>(m_rig->GetSpecificNode(NodeTypes::k_colladaCamera));
	// The rig gets this camera as callback data, which __Callback uses to clear m_playing.
	m_rig->SetCallback(&CameraBase::__Callback, this, nullptr, nullptr);
}

void CameraBase::SetData(float fov, float aspect, float nearValue, float farValue, bool /*flag*/)
{
	if (!m_cameraNode)
		return;
	m_cameraNode->setFOV(fov);
	m_cameraNode->setAspectRatio(aspect);
	m_cameraNode->setNearValue(nearValue);
	m_cameraNode->setFarValue(farValue);
	m_cameraNode->setUpVector(zad::core::vector3df(-1, -1, 0));
}

void CameraBase::SetActive()
{
	s_activeCamera = this;
	zad::scene::ISceneManager* manager = RenderObject::GetSceneManager();
	if (manager)
		manager->setActiveCamera(m_cameraNode);
}

const char* CameraBase::DirectionSuffix(const Point3D<float>& direction)
{
	constexpr float k_eighth = 0.3926991f;
	constexpr float k_sevenEighths = 2.7488937f;
	constexpr float k_half = 1.5707964f;
	// Angles are in radians against +x and +y. Within π/8 of +x gives _0 and within π/8 of +y
	// gives _270; (1,1,0) is π/4 from both and gives _315, while (-1,1,0) gives _225.
	const float a = direction.angle(Point3D<float>(1, 0, 0));
	const float b = direction.angle(Point3D<float>(0, 1, 0));
	if (a < k_eighth)
		return "_0";
	if (b < k_eighth)
		return "_270";
	if (a > k_sevenEighths)
		return "_180";
	if (b > k_sevenEighths)
		return "_90";
	if (a < k_half)
		return b < k_half ? "_315" : "_45";
	return b < k_half ? "_225" : "_135";
}

void CameraBase::PlayAnim(const char* clip, bool directional, const Point3D<float>& direction)
{
	if (!m_rig)
		return;
	std::string name = clip ? clip : "";
	// A zero direction has no sector: the clip plays without a suffix.
	if (directional && direction.lengthSQ() > 0)
		name += DirectionSuffix(direction);
	// m_playing is set only when the rig finds and plays the clip.
	if (m_rig->PlayBuiltinAnim(name.c_str(), false))
		m_playing = true;
}

void CameraBase::__Callback(zad::scene::ITimelineController* /*controller*/, void* camera)
{
	if (camera)
		static_cast<CameraBase*>(camera)->m_playing = false;
}

// The view box: the smallest box around the frustum's eight corners.
void CameraBase::Update()
{
	if (!m_cameraNode)
		return;
	const zad::scene::SViewVolume* v = m_cameraNode->getViewFrustum();
	if (!v)
		return;
	using zad::scene::SViewVolume;
	bool first = true;
	// Two depth, two vertical and two side planes give the eight corners.
	for (int depth : {SViewVolume::VF_FAR_PLANE, SViewVolume::VF_NEAR_PLANE})
		for (int vertical : {SViewVolume::VF_TOP_PLANE, SViewVolume::VF_BOTTOM_PLANE})
			for (int side : {SViewVolume::VF_LEFT_PLANE, SViewVolume::VF_RIGHT_PLANE})
			{
				const Point3D<float> p = corner(*v, depth, vertical, side);
				if (first)
				{
					m_viewBox = aabb<float>(p, p);
					first = false;
					continue;
				}
				m_viewBox.minEdge = Point3D<float>(std::fmin(m_viewBox.minEdge.x, p.x), std::fmin(m_viewBox.minEdge.y, p.y),
												   std::fmin(m_viewBox.minEdge.z, p.z));
				m_viewBox.maxEdge = Point3D<float>(std::fmax(m_viewBox.maxEdge.x, p.x), std::fmax(m_viewBox.maxEdge.y, p.y),
												   std::fmax(m_viewBox.maxEdge.z, p.z));
			}
}

CameraTarget::CameraTarget() : m_target(nullptr), m_blendDuration(0), m_blendRemaining(0) {}

void CameraTarget::SetTarget(GameObject* object, int blendMs)
{
	if (!object)
		return;
	// The blend starts from the old target's filtered position, or from the origin when there was
	// none.
	m_blendStart = m_target ? m_target->GetFilteredPosition() : Point3D<float>();
	m_target = object;
	m_blendDuration = blendMs;
	m_blendRemaining = blendMs;
}

void CameraTarget::SetTarget(const char* name, int blendMs)
{
	ObjectManager* manager = ObjectManager::GetInstance();
	if (!manager)
		return;
	ObjectHandle handle = manager->GetObjectByName(name, false);
	// The handle converts to a GameObject pointer; an unknown name changes nothing.
	GameObject* object = handle;
	if (object)
		SetTarget(object, blendMs);
}

void CameraTarget::Update()
{
	// The view box is refreshed even without a rig or target.
	CameraBase::Update();
	if (!m_rig || !m_target)
		return;
	if (m_blendRemaining > 0)
	{
		IObjectHost* host = GetObjectHost();
		m_blendRemaining -= static_cast<int>(host ? host->GetDt() : 0);
		if (m_blendRemaining > 0)
		{
			// With duration 500 and 400 left, f is 0.2 and the rig sits a fifth of the way from
			// the start to the target.
			const float f = 1.0f - static_cast<float>(m_blendRemaining) / static_cast<float>(m_blendDuration);
			m_rig->SetPosition(m_blendStart + (m_target->GetFilteredPosition() - m_blendStart) * f);
			return;
		}
	}
	// When the blend runs out, or blendMs was 0, the rig sits on the target.
	m_rig->SetPosition(m_target->GetFilteredPosition());
}
