/*
 * Moves a door between open and closed. InitPost resolves the design row named by m_data, takes
 * its model and sounds, hooks the clip end and clip events and creates a decor body. InitFinal
 * then applies the opened flag directly. Open and Close ignore any request made while a clip runs
 * or when the door is already in that state. When a clip plays, m_active is off, the state changes
 * only at the clip's "opened" or "closed" event, and the clip end turns m_active back on.
 */
#include "Door.h"

#include "Arrays.h"
#include "ColladaSceneNodeAnimator.h"
#include "InteractivesHost.h"
#include "ObjectHost.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"
#include "RenderObject.h"

#include <cstring>

namespace
{
PhysicalWorld* hostWorld()
{
	IObjectHost* host = GetObjectHost();
	ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
	return world ? &world->GetPhysicalWorld() : nullptr;
}
} // namespace

Door::Door() : m_dataRow(-1), m_opened(true), m_animating(false)
{
}

void Door::DeclareProperties()
{
	Zone::DeclareProperties();
	AddProperty("data", m_data);
	AddProperty("opened", m_opened, true);
}

void Door::InitPost()
{
	// The model file is set before Zone::InitPost, so that call already sees the row's model.
	m_dataRow = FindDesignRow<Arrays::Doors>(m_data);
	const Structs::Door* row = DesignRowAt<Arrays::Doors>(m_dataRow);
	if (!row)
		InteractivesLog("Door without a design row has no sounds", m_name + " (" + m_data + ")");
	else if (row->model != -1)
		m_sceneFile = ModelFileName(row->model);
	Zone::InitPost();
	if (!MeetCondition())
	{
		SetVisible(false);
		return;
	}
	if (m_renderObject)
		m_renderObject->SetCallback(&Door::OnClipEnd, this, &Door::OnClipEvent, this);
	if (PhysicalWorld* world = hostWorld())
		SetPhysicalObject(new PODecor(world, this));
	InteractivesHost& host = GetInteractivesHost();
	if (row && host.HasSoundManager())
	{
		host.LoadSound(row->openSound);
		host.LoadSound(row->closeSound);
	}
}

void Door::InitFinal()
{
	if (!MeetCondition())
		return;
	if (m_opened)
		Opened();
	else
		Closed();
}

void Door::Update()
{
	if (m_renderObject)
		m_renderObject->Update();
}

void Door::Opened()
{
	m_opened = true;
	if (m_renderObject)
		m_renderObject->PlayBuiltinAnim("IdleOpened", true);
	if (m_physicalObject)
	{
		m_physicalObject->unmarkTiles();
		m_physicalObject->disableFilter();
	}
}

void Door::Closed()
{
	m_opened = false;
	if (m_renderObject)
		m_renderObject->PlayBuiltinAnim("IdleClosed", true);
	if (m_physicalObject)
	{
		m_physicalObject->markTiles(0xFFFFFFFFu);
		m_physicalObject->enableFilter();
	}
}

bool Door::_playsClip(bool immediate) const
{
	// Door::IsZonable is always true, so this comes down to having a render object, a
	// non-immediate request and a room count above zero.
	return m_renderObject && !immediate && (!IsZonable() || m_roomCount > 0);
}

void Door::_sound(bool open) const
{
	const Structs::Door* row = DesignRowAt<Arrays::Doors>(m_dataRow);
	if (row)
		GetInteractivesHost().PlaySoundFX(open ? row->openSound : row->closeSound, false);
}

void Door::Open(bool immediate)
{
	// m_animating blocks a second request, including the opposite one, until the clip ends.
	if (m_animating || m_opened)
		return;
	if (_playsClip(immediate))
	{
		m_active = false;
		m_animating = true;
		m_renderObject->PlayBuiltinAnim("Open", false);
	}
	else
	{
		Opened();
	}
	// The sound plays whether or not the clip runs.
	_sound(true);
}

void Door::Close(bool immediate)
{
	if (m_animating || !m_opened)
		return;
	if (_playsClip(immediate))
	{
		m_active = false;
		m_animating = true;
		m_renderObject->PlayBuiltinAnim("Close", false);
	}
	else
	{
		Closed();
	}
	_sound(false);
}

void Door::OnClipEnd(zad::scene::ITimelineController*, void* data)
{
	Door* door = static_cast<Door*>(data);
	door->m_animating = false;
	door->m_active = true;
}

void Door::OnClipEvent(const zad::collada::STriggeredEvent& event, void* data)
{
	if (!event.Name)
		return;
	Door* door = static_cast<Door*>(data);
	if (std::strcmp(event.Name, "opened") == 0)
		door->Opened();
	else if (std::strcmp(event.Name, "closed") == 0)
		door->Closed();
}
