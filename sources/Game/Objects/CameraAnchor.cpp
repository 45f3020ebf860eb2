/*
 * Keeps the point a camera follows for a game object, refreshed by each Update. The plain anchor
 * copies the owner's smart position and the trailing one its logical position. The group one takes
 * the centre of all group owners, and the forward one glides toward a lead point ahead of its
 * owner. Group anchors join a shared static list when built and leave it when destroyed.
 */
#include "CameraAnchor.h"

#include "GameObject.h"
#include "ObjectHost.h"

#include <algorithm>
#include <cmath>

std::vector<AnchorGroup*> AnchorGroup::s_anchors;
Point3D<float> AnchorGroup::s_position;

AnchorBase::AnchorBase(GameObject* owner) : m_owner(owner), m_enabled(true)
{
	if (m_owner)
		m_position = m_owner->GetSmartPosition();
}

void AnchorBase::Reset(bool smart)
{
	if (m_owner)
		m_position = smart ? m_owner->GetSmartPosition() : m_owner->GetPosition();
}

void AnchorBase::Update()
{
	if (m_owner)
		m_position = m_owner->GetSmartPosition();
}

AnchorForward::AnchorForward(GameObject* owner, float leadDistance, float glideSpeed, float minHeading)
	: AnchorBase(owner), m_leadDistance(leadDistance), m_glideSpeed(glideSpeed), m_minHeading(minHeading)
{
	AnchorBase::Reset(true);
}

void AnchorForward::Reset(bool smart)
{
	AnchorBase::Reset(smart);
	m_leadStep = Point3D<float>();
}

// Glide toward a lead point up to the lead distance ahead of the owner (toward its final
// destination, or half-way toward its focus object), on top of the owner's own motion;
// slower the farther it still has to go, but never below half speed.
void AnchorForward::Update()
{
	if (!m_enabled || !m_owner)
		return;
	IObjectHost* host = GetObjectHost();
	const float dt = host ? static_cast<float>(host->GetDt()) : 0.0f;
	const float lead = m_leadDistance;
	const Point3D<float> smart = m_owner->GetSmartPosition();
	const GameObject* focus = m_owner->GetFocusObject();
	Point3D<float> t;
	bool arrived = false;
	if (focus)
	{
		// The lead point is half the way to the focus, cut to the lead distance: with lead 100 and
		// the focus 300 away, d is 150 long and is cut to 100.
		Point3D<float> d = (focus->GetSmartPosition() - smart) * 0.5f;
		if (d.lengthSQ() > 0.0001f)
		{
			if (d.length() > lead)
				d = d * (lead / d.length());
			t = smart + d - m_position;
		}
		else
			t = d;
	}
	else if (m_owner->IsAtFinalDestination(smart))
	{
		t = smart - m_position;
		arrived = true;
	}
	else if (m_owner->IsHeadingActive() && m_owner->GetHeadingDirection().length() <= m_minHeading)
		t = Point3D<float>();
	else
	{
		Point3D<float> d = m_owner->GetFinalDestination() - smart;
		if (d.lengthSQ() > 0.0001f)
			t = smart + d.normalize() * lead - m_position;
		else
			t = d;
	}
	// m_leadStep records the offset aimed at this frame; it is zero while the owner's heading is
	// no longer than m_minHeading, so the anchor then only moves with the owner.
	m_leadStep = t;
	// With lead 100 and t 60 long, rate is 3600/10000 = 0.36, which becomes 0.64 when not arrived;
	// once arrived the raw 0.36 stays, so the anchor slows as it closes in.
	float rate = lead != 0 ? t.lengthSQ() / (lead * lead) : 0.0f;
	if (!arrived)
	{
		rate = 1.0f - rate;
		if (rate < 0.5f)
			rate = 0.5f;
	}
	const float step = rate * dt * 0.001f * m_glideSpeed;
	const float tl = t.length();
	// A step shorter than the gap scales only t's x and y to the step length, because z is set to
	// the smart height below, e.g. step 0.64 × 16 × 0.001 × 500 = 5.12.
	if (step * step < t.lengthSQ() && tl > 0)
	{
		t.x = step * t.x / tl;
		t.y = step * t.y / tl;
	}
	const Point3D<float>& position = m_owner->GetPosition();
	const Point3D<float>& previous = m_owner->GetPrevPosition();
	// The owner's own move since the last frame is added so the anchor keeps pace with it; t only
	// adds the glide.
	m_position.x += (position.x - previous.x) + t.x;
	m_position.y += (position.y - previous.y) + t.y;
	m_position.z = smart.z;
}

AnchorGroup::AnchorGroup(GameObject* owner) : AnchorBase(owner)
{
	_AddAnchor(this);
}

AnchorGroup::~AnchorGroup()
{
	_RemoveAnchor(this);
}

void AnchorGroup::_AddAnchor(AnchorGroup* anchor)
{
	s_anchors.push_back(anchor);
}

void AnchorGroup::_RemoveAnchor(AnchorGroup* anchor)
{
	s_anchors.erase(std::remove(s_anchors.begin(), s_anchors.end(), anchor), s_anchors.end());
}

void AnchorGroup::_Update(AnchorGroup* anchor)
{
	// The box spans the smart positions of every member that has an owner; owners at (0,0,0) and
	// (10,4,2) give centre (5,2,1), and with none the centre is the origin.
	Point3D<float> centre;
	bool first = true;
	Point3D<float> lo, hi;
	for (const AnchorGroup* member : s_anchors)
	{
		if (!member->m_owner)
			continue;
		const Point3D<float> p = member->m_owner->GetSmartPosition();
		if (first)
		{
			lo = hi = p;
			first = false;
			continue;
		}
		lo = Point3D<float>(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
		hi = Point3D<float>(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
	}
	if (!first)
		centre = lo + (hi - lo) * 0.5f;
	s_position = centre;
	if (anchor)
		anchor->m_position = centre;
}

void AnchorTrailing::Update()
{
	if (m_owner)
		m_position = m_owner->GetPosition();
}
