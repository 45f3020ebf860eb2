/*
 * Runs each game object's frame: Update handles a queued interaction, saves the previous pose,
 * lets UpdatePath plan or step a path and steer by heading, pulls the body's position in
 * UpdatePhysicsPre, then either takes x and y from the animation or moves toward m_destination,
 * and ends with UpdatePhysicsPost and the camera anchor. Every route to a new target goes through
 * SetDestination, which also turns the object. The object owns its render object, physical body
 * and camera anchor: the destructor deletes all three, and each setter deletes the old one unless
 * it is handed the same pointer. ZoneEntered and ZoneExited keep a room count that drives render
 * visibility and m_active.
 */
#include "GameObject.h"

#include "CameraAnchor.h"
#include "ISceneNode.h"
#include "ObjectHost.h"
#include "RenderObject.h"

#include <cmath>

namespace
{
constexpr float k_pi = 3.14159265358979f;
// Pi / 180; InitPost uses it once to turn the level file's degrees into radians.
constexpr float k_degreesToRadians = 0.017453292f;
//! Squared distances: beyond 0.2 a bodiless object steps; beyond 400 (20 units) a body drives.
constexpr float k_stepThresholdSQ = 0.2f;
constexpr float k_driveThresholdSQ = 400.0f;
//! Heading steering looks one navigation node (200 units) ahead.
constexpr float k_lookAhead = 200.0f;
// 200 squared: the snapped node ahead counts as far when it lies more than one look-ahead from the
// start node.
constexpr float k_farAheadSQ = 40000.0f;
// Also sin 45 degrees, so rotated45 needs only this one value.
constexpr float k_cos45 = 0.70710677f;

// Null when there is no host; every caller checks before use.
IObjectWorld* world()
{
	IObjectHost* host = GetObjectHost();
	return host ? host->GetWorld() : nullptr;
}

// Turns v in the xy plane by +45 degrees for sign 1 and -45 for sign -1, keeping z; (1,0,0) with
// sign 1 gives (0.707,0.707,0).
Point3D<float> rotated45(const Point3D<float>& v, float sign)
{
	const float s = sign * k_cos45;
	return Point3D<float>(v.x * k_cos45 - v.y * s, v.x * s + v.y * k_cos45, v.z);
}

//! Angle between two vectors; 0 when either has no length (nothing to compare).
float safeAngle(const Point3D<float>& a, const Point3D<float>& b)
{
	const float la = a.length();
	const float lb = b.length();
	if (la == 0 || lb == 0)
		return 0;
	float c = a.dot(b) / (la * lb);
	// Rounding can put the cosine just outside [-1,1], where acos returns NaN.
	c = c > 1 ? 1 : (c < -1 ? -1 : c);
	return std::acos(c);
}
} // namespace

GameObject::GameObject()
	: m_scale(0, 0, 0), m_worldBox(-100, -100, -100, 100, 100, 100), m_localBox(-100, -100, -100, 100, 100, 100),
	  m_headingActive(false), m_obstacleSteering(false), m_interactionPartner(nullptr), m_renderObject(nullptr),
	  m_animPositionValid(false), m_renderRefreshRequest(false), m_alphaTest(0), m_physicalObject(nullptr),
	  m_cameraAnchor(nullptr), m_path(nullptr), m_pathRequested(false), m_pathTarget(nullptr), m_conditionId(-1),
	  m_alwaysVisible(false), m_inRoom(false), m_roomCount(0), m_zoning(true), m_roomZone(nullptr),
	  m_questMarker(false)
{
	// Each object starts with its own anchor; the destructor and SetCameraAnchorObject delete it.
	m_cameraAnchor = new AnchorBase(this);
}

GameObject::~GameObject()
{
	IObjectWorld* w = world();
	// The path is handed back to the world before the object goes; without a world it is not
	// dropped.
	if (w && m_path)
		w->dropPath(m_path);
	delete m_renderObject;
	m_renderObject = nullptr;
	delete m_physicalObject;
	m_physicalObject = nullptr;
	delete m_cameraAnchor;
	m_cameraAnchor = nullptr;
}

void GameObject::DeclareProperties()
{
	ObjectBase::DeclareProperties();
	AddProperty("position", m_position);
	AddProperty("rotation", m_rotation);
	AddProperty("dae", m_sceneFile);
	AddProperty("xrefobject", m_sceneNodeName);
	// Scale is declared with the default (1,1,1); InitPost multiplies the local box by it.
	AddProperty("scale", m_scale, Point3D<float>(1, 1, 1));
	AddProperty("condition_desc", m_condition);
	AddProperty("alphatest", m_alphaTest);
	AddProperty("alwaysVisible", m_alwaysVisible);
}

void GameObject::InitPost()
{
	// Converts the level file's degrees to radians; calling InitPost twice would convert again.
	m_rotation *= k_degreesToRadians;
	// Pushes the loaded position to the box, body, render object and anchor, and sets both
	// destinations to it so a new object does not walk anywhere.
	SetPosition(Point3D<float>(GetPosition()));
	// Scales the ±100 default box per axis: scale (2,1,1) gives x from -200 to 200.
	m_localBox.minEdge = Point3D<float>(m_localBox.minEdge.x * m_scale.x, m_localBox.minEdge.y * m_scale.y,
										m_localBox.minEdge.z * m_scale.z);
	m_localBox.maxEdge = Point3D<float>(m_localBox.maxEdge.x * m_scale.x, m_localBox.maxEdge.y * m_scale.y,
										m_localBox.maxEdge.z * m_scale.z);
	UpdateAbsoluteAABB();
	// Copies first, because SetRenderObject reassigns m_sceneFile and m_sceneNodeName from the
	// pointers it receives, which must not point into those same strings.
	const std::string file = m_sceneFile;
	const std::string node = m_sceneNodeName;
	// force builds the render object although the names equal the stored ones.
	SetRenderObject(file.c_str(), node.c_str(), true);
	IObjectHost* host = GetObjectHost();
	// The condition name is resolved once here; without a level the id stays -1.
	m_conditionId = host && host->HasLevel() ? host->GetConditionIdFromName(m_condition.c_str()) : -1;
}

void GameObject::InitFinal()
{
	if (m_alwaysVisible)
		SetVisible(true);
	// One render update so the node's pose is set before the first frame.
	if (m_renderObject)
		m_renderObject->Update();
}

void GameObject::SetVisible(bool visible)
{
	// The flag is kept without a render object too; ZoneEntered reads it later.
	m_visible = visible;
	if (m_renderObject)
		m_renderObject->SetVisible(visible);
}

void GameObject::SetRelativeAABB(const aabb<float>& box)
{
	m_localBox = box;
	UpdateAbsoluteAABB();
}

void GameObject::SetPosition(const Point3D<float>& point)
{
	// Copied because point may be m_position itself, which is overwritten next.
	const Point3D<float> p = point;
	m_position = p;
	UpdateAbsoluteAABB();
	if (m_physicalObject)
		m_physicalObject->setPosition(p.x, p.y);
	if (m_renderObject)
		m_renderObject->SetPosition(p);
	if (m_cameraAnchor)
	{
		m_cameraAnchor->m_position = p;
		// Resets the anchor so its smoothed position jumps to the new place instead of gliding
		// there.
		m_cameraAnchor->Reset(true);
	}
	// Both destinations become the new position; the distance is 0, under the arrival radius, so
	// no turn happens and any walk ends.
	SetDestination(p, true, true);
}

void GameObject::SetRotation(const Point3D<float>& rotation)
{
	m_rotation = rotation;
	// Only the z heading reaches the body.
	if (m_physicalObject)
		m_physicalObject->setAngle(m_rotation.z);
}

void GameObject::_applyHeading(float angle)
{
	m_rotation.z = angle;
	if (m_physicalObject)
		m_physicalObject->setAngle(angle);
}

// An angle a faces (sin a, -cos a): 0 faces -y, pi/2 faces +x.
void GameObject::_turnToward(const Point3D<float>& point)
{
	const float dx = point.x - m_position.x;
	const float dy = point.y - m_position.y;
	if (dy != 0)
	{
		// atan(dx / -dy) gives the heading for targets toward -y; adding pi covers dy > 0.
		// Example: dx=1, dy=1 gives -pi/4 + pi = 3pi/4, which faces (0.707,0.707). A point equal
		// to the position changes nothing.
		float a = std::atan(dx / -dy);
		if (dy > 0)
			a += k_pi;
		_applyHeading(a);
	}
	else if (dx > 0)
		_applyHeading(k_pi / 2);
	else if (dx < 0)
		_applyHeading(3 * k_pi / 2);
}

void GameObject::SetTarget(const Point3D<float>& point)
{
	_turnToward(point);
}

void GameObject::SetDestination(const Point3D<float>& point, bool turn, bool alsoFinal)
{
	const Point3D<float> p = point;
	m_destination = p;
	if (alsoFinal)
		SetFinalDestination(p);
	// Static objects never turn, and a target within 30 units leaves the heading alone so small
	// corrections do not spin the object.
	if (turn && !m_static && (p - m_position).lengthSQ() >= k_arrivedDistanceSQ)
		_turnToward(p);
}

void GameObject::SetHeadingDirection(const Point3D<float>& direction)
{
	m_headingDirection = direction;
	// Lengths up to 0.01 (squared 0.0001) switch heading steering off; a zero vector is the way to
	// stop it.
	m_headingActive = direction.lengthSQ() > 0.0001f;
}

void GameObject::Stop()
{
	// Both destinations collapse onto the position so neither movement branch of Update moves the
	// object.
	m_destination = m_position;
	m_finalDestination = m_position;
	IObjectWorld* w = world();
	if (w && m_path)
		w->dropPath(m_path);
	m_path = nullptr;
	if (m_physicalObject)
	{
		m_physicalObject->setLinearVelocity(0, 0);
		m_physicalObject->wake();
		m_physicalObject->setAngularVelocity(0);
	}
}

void GameObject::GetLookAtVec(Point3D<float>& out) const
{
	const float a = m_rotation.z;
	// The same convention as _turnToward: heading 0 gives (0,-1,0).
	out = Point3D<float>(std::sin(a), -std::cos(a), 0);
}

Point3D<float> GameObject::GetSmartPosition() const
{
	if (!m_renderObject || !m_renderObject->GetNode())
		return GetPosition();
	const zad::scene::ISceneNode* root = m_renderObject->GetAnimNode();
	// The animation node is used only when the render node has animators; otherwise the node's own
	// absolute position.
	const zad::scene::ISceneNode* node =
		root && !m_renderObject->GetNode()->getAnimators().empty() ? root : m_renderObject->GetNode();
	const zad::core::vector3df p = node->getAbsolutePosition();
	return Point3D<float>(p.X, p.Y, p.Z);
}

Point3D<float> GameObject::GetFilteredPosition() const
{
	// The anchor's smoothed position when there is one, else the live scene position.
	return m_cameraAnchor ? m_cameraAnchor->m_position : GetSmartPosition();
}

bool GameObject::IsPlayerTouching() const
{
	IObjectHost* host = GetObjectHost();
	const GameObject* player = host && host->HasLevel() ? host->GetPlayer() : nullptr;
	// False when there is no level or no player.
	return player && IsTouching(player);
}

bool GameObject::IsPlayerNearby(float distance) const
{
	IObjectHost* host = GetObjectHost();
	const GameObject* player = host && host->HasLevel() ? host->GetPlayer() : nullptr;
	return player && IsNearby(player, distance);
}

void GameObject::PathTo(const Point3D<float>& point)
{
	if (m_static)
		return;
	// Only queues the request; the path is planned in the next UpdatePath. Static objects ignore
	// it.
	m_requestedDestination = point;
	// Clears the path target, so planning does not unmark any object's tiles.
	m_pathTarget = nullptr;
	m_pathRequested = true;
}

void GameObject::StopPath()
{
	IObjectWorld* w = world();
	if (w && m_path)
		w->dropPath(m_path);
	m_path = nullptr;
}

void GameObject::_updateActive()
{
	// Active when zoning cannot apply (always visible), is switched off, or the object lies in at
	// least one room.
	m_active = !IsZonable() || m_roomCount > 0 || !m_zoning;
}

void GameObject::ZoneEntered()
{
	// A count, so overlapping rooms work: enter A (1), enter B (2), exit A (1) stays shown, exit B
	// (0) hides.
	++m_roomCount;
	// Shows the render object only if the object itself is meant to be visible.
	if (m_zoning && m_renderObject && m_visible)
		m_renderObject->SetVisible(true);
	_updateActive();
}

void GameObject::ZoneExited()
{
	--m_roomCount;
	if (m_zoning && m_renderObject && m_roomCount == 0)
		m_renderObject->SetVisible(false);
	_updateActive();
}

void GameObject::EnableZoning()
{
	m_zoning = true;
	// Re-syncs render visibility with the room count, which kept counting while zoning was off.
	if (IsZonable() && m_renderObject)
		m_renderObject->SetVisible(m_roomCount >= 1);
	_updateActive();
}

void GameObject::DisableZoning()
{
	m_zoning = false;
	// Render visibility is left as it is.
	_updateActive();
}

void GameObject::SetRenderObject(const char* sceneFile, const char* nodeName, bool force)
{
	// Skips rebuilding when not forced and the file matches; a null node name matches any stored
	// node.
	if (!force && sceneFile && m_sceneFile == sceneFile && (!nodeName || m_sceneNodeName == nodeName))
		return;
	const std::string file = sceneFile ? sceneFile : "";
	// A node name is dropped when no file is given.
	const std::string node = sceneFile && nodeName ? nodeName : "";
	m_sceneFile = file;
	m_sceneNodeName = node;
	if (file.empty())
	{
		// An empty file name means no render object.
		FreeRenderObject();
		return;
	}
	// The new object is built before the old one is deleted.
	ColladaRenderObject* renderObject = new ColladaRenderObject(this, file, node);
	delete m_renderObject;
	m_renderObject = renderObject;
	renderObject->SetUnderlay(m_isUnderlay);
	if (m_isUnderlay && renderObject->GetNode())
		renderObject->GetNode()->setAutomaticCulling(0);
	// Any nonzero alphatest property switches the material from blending to alpha test.
	if (m_alphaTest != 0)
		renderObject->ChangeAlphaBlendingToTest();
}

void GameObject::SetRenderObject(RenderObject* renderObject)
{
	// Handing in the current pointer again keeps it instead of deleting it.
	if (renderObject != m_renderObject)
		delete m_renderObject;
	m_renderObject = renderObject;
}

void GameObject::FreeRenderObject()
{
	delete m_renderObject;
	m_renderObject = nullptr;
}

void GameObject::SetPhysicalObject(IPhysicalObject* physicalObject)
{
	if (physicalObject != m_physicalObject)
		delete m_physicalObject;
	m_physicalObject = physicalObject;
}

void GameObject::DisableCollisions()
{
	if (m_physicalObject)
		m_physicalObject->disableFilter();
}

void GameObject::EnableCollisions()
{
	if (m_physicalObject)
		m_physicalObject->enableFilter();
}

void GameObject::SetCameraAnchorObject(AnchorBase* anchor)
{
	if (anchor != m_cameraAnchor)
		delete m_cameraAnchor;
	m_cameraAnchor = anchor;
}

bool GameObject::MeetCondition() const
{
	IObjectHost* host = GetObjectHost();
	// Without a level every condition counts as met.
	if (!host || !host->HasLevel())
		return true;
	return host->DoesMeetCondition(m_conditionId);
}

bool GameObject::IsBatchVisible() const
{
	if (m_renderObject)
		return m_renderObject->GetNode() && m_renderObject->GetNode()->isVisible();
	// Without a render object, being in a room stands in for visibility.
	return m_roomCount > 0;
}

void GameObject::Update()
{
	if (m_interactionPartner)
	{
		GameObject* partner = m_interactionPartner;
		// Cleared before Interact runs, so a partner set during Interact is kept for the next
		// frame instead of being wiped.
		m_interactionPartner = nullptr;
		Interact(partner);
	}
	// Saved before any movement; the node shift below and UpdatePhysicsPost compare against these.
	m_prevPosition = m_position;
	m_prevRotation = m_rotation;
	UpdatePath();
	UpdatePhysicsPre();
	if (UpdatePositionFromAnim())
	{
		if (m_renderObject)
		{
			// The render object is updated here only on the first animation-driven frame or on
			// request.
			if (!m_animPositionValid || m_renderRefreshRequest)
			{
				m_renderObject->Update();
				m_renderRefreshRequest = false;
				m_animPositionValid = true;
			}
			// The body may have moved the object since the frame began: the node follows.
			Point3D<float> node;
			m_renderObject->GetPosition(node);
			// The body may have moved the object since the frame began: the node is shifted by
			// that same amount.
			m_renderObject->SetPosition(node + m_position - m_prevPosition);
			// Tested before x and y are overwritten, so an object standing at its destination
			// keeps its destinations pinned under it (z kept) instead of walking back.
			const bool wasAtDestination = (m_destination - m_position).lengthSQ() < k_arrivedDistanceSQ;
			const Point3D<float> anim = m_renderObject->GetAnimPosition();
			m_position.x = anim.x;
			m_position.y = anim.y;
			UpdateAbsoluteAABB();
			if (wasAtDestination)
			{
				m_destination = Point3D<float>(m_position.x, m_position.y, m_destination.z);
				m_finalDestination = Point3D<float>(m_position.x, m_position.y, m_finalDestination.z);
			}
			if (m_physicalObject)
			{
				// The body is placed at the animation's position and woken.
				m_physicalObject->setPosition(m_position.x, m_position.y);
				m_physicalObject->wake();
			}
		}
	}
	else
	{
		const Point3D<float> d = m_destination - m_position;
		const float l = d.lengthSQ();
		if (l > 0)
		{
			const float speed = GetSpeed();
			if (!m_physicalObject)
			{
				// Without a body the object steps at most speed units per frame once beyond about
				// 0.45 units. Example: speed 4, d=(30,40): l=2500 > 16, step d*4/50=(2.4,3.2).
				// Within 4 units it lands on the destination.
				if (l > k_stepThresholdSQ)
				{
					if (speed * speed < l)
						m_position += d * (speed / std::sqrt(l));
					else
						m_position = m_destination;
					UpdateAbsoluteAABB();
				}
			}
			else if (l > k_driveThresholdSQ)
			{
				const float length = std::sqrt(l);
				// With a body beyond 20 units, the body is driven at speed along d.
				m_physicalObject->setLinearVelocity(speed * d.x / length, speed * d.y / length);
			}
			else
			{
				// Within 20 units the body stops and is pinned to the logic position.
				m_physicalObject->setLinearVelocity(0, 0);
				m_physicalObject->setPosition(m_position.x, m_position.y);
			}
		}
		if (m_renderObject)
		{
			if (!m_static)
				m_renderObject->Update();
			// Clearing the flag makes the next animation-driven frame update the render object
			// again.
			m_animPositionValid = false;
			m_renderRefreshRequest = false;
		}
	}
	UpdatePhysicsPost();
	if (m_cameraAnchor)
		m_cameraAnchor->Update();
}

void GameObject::UpdatePhysicsPre()
{
	if (!m_physicalObject)
		return;
	// Checked before the body steps, since the step moves the position.
	const bool atDestination = IsAtDestination();
	m_physicalObject->update();
	// A sleeping body leaves the position as it was.
	if (!m_physicalObject->isAwake())
		return;
	float x = 0, y = 0;
	m_physicalObject->getPosition(x, y);
	m_position.x = x;
	m_position.y = y;
	if (atDestination)
	{
		// When the body pushes a standing object, the destinations follow so it does not walk
		// back.
		m_destination = Point3D<float>(x, y, m_position.z);
		m_finalDestination = m_destination;
	}
	UpdateAbsoluteAABB();
}

void GameObject::UpdatePhysicsPost()
{
	// The floor is only queried for non-static objects whose position changed this frame.
	if (m_static || m_position == m_prevPosition)
		return;
	IObjectWorld* w = world();
	if (w)
		w->getPreciseFloorHeightAt(m_position, m_floorNormal);
}

void GameObject::UpdatePath()
{
	IObjectWorld* w = world();
	if (m_pathRequested)
	{
		bool targetMarked = false;
		// The path target's own tiles are unmarked while planning so they do not block the path to
		// it, then marked again only if they were marked before.
		IPhysicalObject* targetBody = m_pathTarget ? m_pathTarget->m_physicalObject : nullptr;
		if (targetBody)
		{
			targetMarked = targetBody->areTilesMarked();
			targetBody->unmarkTiles();
		}
		const Point3D<float> requested = m_requestedDestination;
		// On success only the final destination is set; the waypoints come from stepPath below. On
		// failure the object stays where it is.
		if (w && w->planPath(m_path, GetPosition(), requested, 30))
			SetFinalDestination(requested);
		else
			SetDestination(Point3D<float>(GetPosition()), false, true);
		if (targetBody && targetMarked)
			targetBody->markTiles(0xFFFFFFFFu);
		// The request is consumed whether planning succeeded or not.
		m_pathRequested = false;
	}
	if (m_path && w)
	{
		Point3D<float> waypoint = m_finalDestination;
		// stepPath writes the next waypoint; a null m_path afterwards means the path ended, so the
		// object heads for the final destination.
		w->stepPath(m_path, GetPosition(), waypoint);
		if (!m_path)
			SetDestination(Point3D<float>(m_finalDestination), true, true);
		else
			SetDestination(waypoint, true, false);
	}
	// Runs after the path, so a heading overrides any waypoint set above.
	if (m_headingActive)
		_steerHeading();
}

// Heading steering: follow the heading direction; with obstacle steering, look one node
// ahead on the navigation graph and slide 45 degrees or turn 90 degrees toward open floor.
void GameObject::_steerHeading()
{
	IObjectWorld* w = world();
	if (!m_obstacleSteering || !w)
	{
		// Without obstacle steering the destination is the position plus the raw heading vector,
		// renewed every frame.
		SetDestination(GetPosition() + m_headingDirection, true, true);
		return;
	}
	Point3D<float> h = m_headingDirection;
	h.normalize();
	h *= k_lookAhead;
	// All probes start from the navigation node under the object.
	const Point3D<float> s = w->snapToNode(GetPosition());
	Point3D<float> a = s + h;
	const bool aheadFloor = w->hasFloorAt(a);
	bool far = false;
	bool diagonal = false;
	if (aheadFloor)
	{
		a = w->snapToNode(a);
		// The snapped ahead node is kept at the start node's height.
		a.z = s.z;
		far = (s - a).lengthSQ() > k_farAheadSQ;
	}
	else
	{
		// Folds the angle to the x axis into (0, pi/2]; diagonal means between pi/8 and 3pi/8.
		// Heading (1,1) gives pi/4, diagonal; heading (-1,0) gives pi, folded to pi/2, not
		// diagonal.
		float angle = std::fabs(h.angle(Point3D<float>(1, 0, 0)));
		while (angle > k_pi / 2)
			angle -= k_pi / 2;
		diagonal = angle > 0.3926991f && angle < 1.1780972f;
	}
	const Point3D<float> ahead = a - s;
	// Probes 45 degrees to either side of ahead at the same length, snapped only where floor
	// exists.
	Point3D<float> r = s + rotated45(ahead, 1.0f);
	Point3D<float> l = s + rotated45(ahead, -1.0f);
	r.z = a.z;
	l.z = a.z;
	const bool rightFloor = w->hasFloorAt(r);
	if (rightFloor)
		r = w->snapToNode(r);
	const bool leftFloor = w->hasFloorAt(l);
	if (leftFloor)
		l = w->snapToNode(l);
	r.z = s.z;
	l.z = s.z;

	// A quarter turn of ahead, side chosen by sign, snapped to a node and made relative to s.
	const auto turn = [&](float sign) {
		Point3D<float> t = ahead;
		t.rotateXY(sign * k_pi / 2);
		return w->snapToNode(s + t) - s;
	};
	// Picks the side probe that deviates less from ahead; equal angles give a zero offset, so the
	// object stands still.
	const auto compareAngles = [&]() {
		const float ar = std::fabs(safeAngle(ahead, r - s));
		const float al = std::fabs(safeAngle(ahead, l - s));
		if (std::fabs(ar - al) < 0.0001f)
			return Point3D<float>();
		if (diagonal)
			return ar < al ? r - s : l - s;
		return turn(ar < al ? 1.0f : -1.0f);
	};

	Point3D<float> offset;
	if (aheadFloor)
	{
		if (rightFloor && leftFloor)
			offset = m_headingDirection * k_lookAhead;
		else if (far)
			offset = rightFloor ? r - s : l - s;
		else
			offset = ahead;
	}
	else if (!rightFloor && !leftFloor)
		offset = diagonal ? Point3D<float>() : compareAngles();
	else if (rightFloor != leftFloor)
	{
		if (diagonal)
			offset = rightFloor ? r - s : l - s;
		else
			offset = turn(rightFloor ? 1.0f : -1.0f);
	}
	else
		offset = compareAngles();
	// Both destinations are renewed every frame while heading steering is active.
	SetDestination(GetPosition() + offset, true, true);
}
