/*
 * Runs a container from level load to its single opening. InitPost hides a container whose
 * condition fails and counts it as opened, so it can never be interacted with. Otherwise InitPost
 * hooks the clip events, fits the object box to the model, gives the container a decor body and
 * loads its sound. Interact records the opener, keeps or drops the body and plays the Activate
 * clip, whose "opened" event calls DoOpen; without a render object, DoOpen runs at once. The two
 * subclasses differ only in the design table their rows come from, looked up by m_dataDesc.
 */
#include "Container.h"

#include "Arrays.h"
#include "ColladaSceneNodeAnimator.h"
#include "InteractivesHost.h"
#include "ItemObject.h"
#include "ObjectHost.h"
#include "ObjectLog.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"
#include "RenderObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Returns null without a host, or when the host's world is not an ObjectWorld; no body is created
// in that case.
PhysicalWorld* hostWorld()
{
	IObjectHost* host = GetObjectHost();
	ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
	return world ? &world->GetPhysicalWorld() : nullptr;
}

// Returns null when no row has that name, because FindDesignRow's -1 lies outside every table.
template <class T>
const typename T::Row* rowByDesc(const std::string& desc)
{
	return DesignRowAt<T>(FindDesignRow<T>(desc));
}

//! The footprint of the container's model: its mesh box scaled as the model is drawn; false for a
//! model without a mesh, whose container keeps the object's default box.
bool modelBox(const GameObject& object, const RenderObject& model, aabb<float>& box)
{
	aabb<float> mesh;
	model.GetMeshBox(mesh);
	if (!(mesh.maxEdge.x > mesh.minEdge.x) || !(mesh.maxEdge.y > mesh.minEdge.y))
		return false;
	const Point3D<float>& scale = object.GetScale();
	const Point3D<float> a(mesh.minEdge.x * scale.x, mesh.minEdge.y * scale.y, mesh.minEdge.z * scale.z);
	const Point3D<float> b(mesh.maxEdge.x * scale.x, mesh.maxEdge.y * scale.y, mesh.maxEdge.z * scale.z);
	// Scale can be negative, so the corners are re-sorted: a mesh x of -1..1 at scale -2 gives 2
	// and -2, which is stored as -2..2.
	box = aabb<float>(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::max(a.x, b.x),
					  std::max(a.y, b.y), std::max(a.z, b.z));
	// A zero scale or a non-finite product leaves a flat or unusable box, and that box is refused.
	return std::isfinite(box.minEdge.x) && std::isfinite(box.minEdge.y) && std::isfinite(box.maxEdge.x) &&
		   std::isfinite(box.maxEdge.y) && box.maxEdge.x > box.minEdge.x && box.maxEdge.y > box.minEdge.y;
}
} // namespace

// ---- Container ----

Container::Container() : m_data(-1), m_opened(false), m_dropped(false)
{
	// Starts non-static; Interact makes it static only when the container keeps its body.
	m_static = false;
}

void Container::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("data", m_data, -1);
	AddProperty("data_desc", m_dataDesc);
}

void Container::InitPost()
{
	GameObject::InitPost();
	if (!MeetCondition())
	{
		SetVisible(false);
		m_opened = true;
		return;
	}
	if (m_renderObject)
	{
		// Only the event callback is set, with no clip-end callback, and this container is passed
		// as its data.
		m_renderObject->SetCallback(nullptr, nullptr, &Container::OnClipEvent, this);
		m_renderObject->PlayBuiltinAnim("Idle", false);
		// The body and the tiles it marks follow the model's footprint: the object's default
		// box is a tile wide, and on a tile's centre its edges reach three tiles beside it.
		aabb<float> box;
		if (modelBox(*this, *m_renderObject, box))
			SetRelativeAABB(box);
	}
	if (PhysicalWorld* world = hostWorld())
		SetPhysicalObject(new PODecor(world, this));
	InteractivesHost& host = GetInteractivesHost();
	if (host.HasSoundManager())
		host.LoadSound(GetSound());
}

void Container::InitFinal()
{
	// Containers hidden by their condition count as opened, so they mark no tiles.
	if (m_opened)
		return;
	if (m_physicalObject)
		m_physicalObject->markTiles(0xFFFFFFFFu);
	// Runs one update by hand, because IsUpdatable keeps containers out of the update list.
	GameObject::Update();
}

void Container::DoOpen()
{
	// m_dropped makes any repeated "opened" event drop nothing more.
	if (m_dropped)
		return;
	m_dropped = true;
	ItemObject::DropLootTable(GetLoot(), this, m_opener);
}

void Container::OnClipEvent(const zad::collada::STriggeredEvent& event, void* data)
{
	if (event.Name && std::strcmp(event.Name, "opened") == 0)
		static_cast<Container*>(data)->DoOpen();
}

void Container::Interact(GameObject* other)
{
	if (m_opened)
		return;
	// A null opener leaves a null handle.
	m_opener = other ? other->GetHandle() : ObjectHandle();
	m_opened = true;
	ProgressLog("opened", GetName());
	if (KeepPhysics())
	{
		if (m_physicalObject)
		{
			// The tiles are unmarked before m_static changes and marked again afterwards, so the
			// marks are redone for the now static body.
			m_physicalObject->unmarkTiles();
			m_static = true;
			m_physicalObject->markTiles(0xFFFFFFFFu);
		}
	}
	else
	{
		SetPhysicalObject(nullptr);
	}
	if (m_renderObject)
		m_renderObject->PlayBuiltinAnim("Activate", false);
	else
		DoOpen();
	// The sound plays on either path, even before the loot drops.
	GetInteractivesHost().PlaySoundFX(GetSound(), false);
}

// ---- OpenableContainer ----

void OpenableContainer::DeclareProperties()
{
	Container::DeclareProperties();
}

void OpenableContainer::InitPost()
{
	Container::InitPost();
	// This is only logged. Such a chest still opens, but its loot and sound are -1 and KeepPhysics
	// is false, so its body is removed.
	if (FindDesignRow<Arrays::OpenableContainers>(m_dataDesc) == -1)
		InteractivesLog("Chest without a design row holds no loot", m_name + " (" + m_dataDesc + ")");
}

int OpenableContainer::GetVisual() const
{
	const Structs::OpenableContainer* row = DesignRowAt<Arrays::OpenableContainers>(m_data);
	return row ? row->visualRow : -1;
}

int OpenableContainer::GetLoot() const
{
	const Structs::OpenableContainer* row = rowByDesc<Arrays::OpenableContainers>(m_dataDesc);
	return row ? row->lootTable : -1;
}

int OpenableContainer::GetSound() const
{
	const Structs::OpenableContainer* row = rowByDesc<Arrays::OpenableContainers>(m_dataDesc);
	return row ? row->openSound : -1;
}

bool OpenableContainer::KeepPhysics() const
{
	const Structs::OpenableContainer* row = rowByDesc<Arrays::OpenableContainers>(m_dataDesc);
	return row && row->keepPhysics != 0;
}

// ---- DestructibleContainer ----

void DestructibleContainer::DeclareProperties()
{
	Container::DeclareProperties();
}

void DestructibleContainer::InitPost()
{
	Container::InitPost();
	if (FindDesignRow<Arrays::DestructibleContainers>(m_dataDesc) == -1)
		InteractivesLog("Breakable without a design row holds no loot", m_name + " (" + m_dataDesc + ")");
	if (m_renderObject)
		m_renderObject->SetCallback(nullptr, nullptr, &DestructibleContainer::OnBreakEvent, this);
}

void DestructibleContainer::OnBreakEvent(const zad::collada::STriggeredEvent& event, void* data)
{
	if (event.Name && std::strcmp(event.Name, "fx") == 0)
		return;
	Container::OnClipEvent(event, data);
}

int DestructibleContainer::GetVisual() const
{
	const Structs::DestructibleContainer* row = DesignRowAt<Arrays::DestructibleContainers>(m_data);
	return row ? row->visualRow : -1;
}

int DestructibleContainer::GetLoot() const
{
	const Structs::DestructibleContainer* row = rowByDesc<Arrays::DestructibleContainers>(m_dataDesc);
	return row ? row->lootTable : -1;
}

int DestructibleContainer::GetSound() const
{
	const Structs::DestructibleContainer* row = rowByDesc<Arrays::DestructibleContainers>(m_dataDesc);
	return row ? row->openSound : -1;
}

bool DestructibleContainer::KeepPhysics() const
{
	const Structs::DestructibleContainer* row = rowByDesc<Arrays::DestructibleContainers>(m_dataDesc);
	return row && row->keepPhysics != 0;
}
