/*
 * Binds animation tracks to the objects their channels name below a scene root, samples them each
 * frame, and delivers triggered events. ISceneNodeAnimator holds the shared machinery. It keeps
 * the bound root and resolves each channel into a target address with findTarget: a node transform
 * or the node itself by UID, a morph weight, a light colour, an engine material, an image texture
 * or a particle-system parameter. updateTime advances the timeline and passes the crossed time
 * span to CEventsManager, including the case where the clip loops. CSceneNodeAnimator stores one
 * binding per added track (track reference, target, key index) and keeps the key range and length.
 * frame then writes each bound track's value for the timeline time into its target.
 */
#include "ColladaSceneNodeAnimator.h"

#include <cstring>

#include "CMaterial.h"
#include "CTimelineController.h"
#include "CColladaMeshSceneNode.h"
#include "ColladaDeformableMeshes.h"
#include "ColladaImage.h"
#include "ColladaParticleNodes.h"
#include "CSceneNode.h"
#include "ColladaSpecialNodes.h"
#include "IRootSceneNode.h"
#include "ISceneNode.h"
#include "os.h"

namespace zad
{
namespace collada
{

// Logs two lines per event, the notice and then the event's name, with an empty string for a null
// name.
void FxEchoNotHandledEvents(const STriggeredEvent& event, void*)
{
	os::Printer::log("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback", ELL_INFORMATION);
	os::Printer::log(event.Name ? event.Name : "", ELL_INFORMATION);
}

// Without a callback nothing is delivered. Keys are scanned in order, and every name at a key
// inside [from, to] becomes one callback with timeSpan(key time, reference).
void CEventsManager::deliver(s32 from, s32 to, s32 reference) const
{
	if (!Callback)
		return;
	const s32 keys = Events.keyCount();
	for (s32 k = 0; k < keys; ++k)
	{
		const s32 e = Events.time(k);
		if (e < from || e > to)
			continue;
		const res::vector<res::String> names = Events.events(k);
		for (s32 n = 0; n < names.size(); ++n)
		{
			const STriggeredEvent event = {timeSpan(e, reference), names[n].c_str()};
			Callback(event, UserData);
		}
	}
}

// Includes visibility, the listed type ranges, and the texture offset/scale range. findTarget
// resolves the non-visibility ones to a material, and frame always writes them through the apply
// forms.
bool hasObjectTarget(u32 t)
{
	return t == SChannel::EVisibility || (t >= 21 && t <= 26) || (t >= 47 && t <= 61) ||
		   (t >= SChannel::ETextureOffsetU && t <= SChannel::ETextureScaleV);
}

// -----------------------------------------------------------------------------------------------
// Shared machinery

ISceneNodeAnimator::ISceneNodeAnimator()
	: InterpolationMode(0), BoundRoot(nullptr), Length(0), EventsManager(nullptr), Callback(FxEchoNotHandledEvents),
	  UserData(nullptr)
{
}

// Releases the events manager through the same path used to replace it.
ISceneNodeAnimator::~ISceneNodeAnimator() { setEventsManager(nullptr); }

// Drops the old manager and takes over the caller's reference without adding one.
void ISceneNodeAnimator::setEventsManager(CEventsManager* manager)
{
	if (EventsManager)
		EventsManager->drop();
	EventsManager = manager;
}

// Also updates the current manager. A manager installed later keeps the callback it was created
// with.
void ISceneNodeAnimator::setEventsCallback(EventsCallback callback, void* userData)
{
	Callback = callback;
	UserData = userData;
	if (EventsManager)
	{
		EventsManager->Callback = callback;
		EventsManager->UserData = userData;
	}
}

void ISceneNodeAnimator::updateTime(u32 timeMs)
{
	if (!TimelineCtrl)
		return;
	const s32 before = TimelineCtrl->CurrentTime;
	TimelineCtrl->update(static_cast<s32>(timeMs));
	const s32 after = TimelineCtrl->CurrentTime;
	// Nothing is delivered when the time did not move or nobody listens.
	if (!EventsManager || after == before || !EventsManager->Callback)
		return;
	// Both ends are inclusive: an event on a reached time is delivered again by the next step.
	if (before < after)
	{
		EventsManager->deliver(before, after, after);
		return;
	}
	// A later time below the earlier one means the timeline looped. For example, a clip of [0,
	// 1000] moving from 900 to 100 delivers [900, 1000] measured from 1100, the wrapped time past
	// the clip end, and then [0, 100] measured from 100.
	const s32 clipStart = TimelineCtrl->getCurrentClipStart();
	const s32 clipEnd = TimelineCtrl->getCurrentClipEnd();
	EventsManager->deliver(before, clipEnd, clampTime(static_cast<s64>(after) + clipEnd - clipStart));
	EventsManager->deliver(clipStart, after, after);
}

void ISceneNodeAnimator::onBind(scene::ISceneNode* node)
{
	// Binding again to the same root does nothing. Targets are resolved only when tracks exist.
	if (node == BoundRoot)
		return;
	BoundRoot = node;
	if (getTargetCount() > 0)
		forceBind();
}

void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node)
{
	// Clears every target whose channel id matches the node's UID, ignoring case.
	if (node)
		forceUnbind(node->getUID());
}

const c8* ISceneNodeAnimator::getBindURI(s32 i) const { return getAnimationTrack(i).target(); }

// The sum of all targets' value sizes.
s32 ISceneNodeAnimator::getTargetsSize() const
{
	s32 total = 0;
	for (s32 i = 0; i < getTargetCount(); ++i)
		total += getTargetSize(i);
	return total;
}

namespace
{
// A null id on either side never matches.
bool sameId(const c8* a, const c8* b) { return a && b && std::strcmp(a, b) == 0; }

//! Equal lengths, ASCII letters compared without case, every other byte exactly.
bool sameIgnoringAsciiCase(const c8* a, const c8* b)
{
	if (!a || !b)
		return false;
	for (;; ++a, ++b)
	{
		const c8 x = (*a >= 'A' && *a <= 'Z') ? static_cast<c8>(*a - 'A' + 'a') : *a;
		const c8 y = (*b >= 'A' && *b <= 'Z') ? static_cast<c8>(*b - 'A' + 'a') : *b;
		if (x != y)
			return false;
		if (!x)
			return true;
	}
}
} // namespace

// Only the first track with exactly this id is bound.
void ISceneNodeAnimator::setTarget(const c8* id, void* target)
{
	for (s32 i = 0; i < getTargetCount(); ++i)
		if (sameId(getBindURI(i), id))
		{
			setTarget(i, target);
			return;
		}
}

bool ISceneNodeAnimator::hasCompatibleTarget(const SChannel& channel) const
{
	for (s32 i = 0; i < getTargetCount(); ++i)
	{
		const SChannel own = getAnimationTrack(i);
		if (!sameId(own.target(), channel.target()))
			continue;
		// Morph-weight channels match on sub-index, because their targets are told apart by weight
		// index. Other channels match on channel type.
		if (channel.type() == SChannel::EMorphWeight ? own.subIndex() == channel.subIndex() : own.type() == channel.type())
			return true;
	}
	return false;
}

bool ISceneNodeAnimator::setCompatibleTarget(const SChannel& channel, void* target)
{
	for (s32 i = 0; i < getTargetCount(); ++i)
	{
		const SChannel own = getAnimationTrack(i);
		if (!sameId(own.target(), channel.target()))
			continue;
		if (channel.type() == SChannel::EMorphWeight ? own.subIndex() == channel.subIndex() : own.type() == channel.type())
		{
			setTarget(i, target);
			return true;
		}
	}
	return false;
}

void* ISceneNodeAnimator::findTarget(const SChannel& channel)
{
	const c8* const id = channel.target();
	if (!BoundRoot || !id)
		return nullptr;
	const u32 type = channel.type();
	IRootSceneNode* const root = dynamic_cast<IRootSceneNode*>(BoundRoot);
	// These channel types resolve through the node with that UID. The node records the animator as
	// bound, and its matching animated flag is set.
	if ((type >= 1 && type <= 5) || (type >= 9 && type <= 13) || type == SChannel::EVisibility)
	{
		scene::ISceneNode* const node = BoundRoot->getSceneNodeFromUID(id);
		if (!node)
			return nullptr;
		node->addBindedAnimator(this);
		if (type == SChannel::EVisibility)
			return node;
		// Types up to 4 write the position, 5 and 9 write the rotation, and the remaining ones (10
		// to 13) write the scale.
		if (type <= 4)
		{
			node->setIsAnimated(scene::ESNAF_POSITION, true);
			return const_cast<core::vector3df*>(&node->getPosition());
		}
		if (type == 5 || type == 9)
		{
			node->setIsAnimated(scene::ESNAF_ROTATION, true);
			return const_cast<core::quaternion*>(&node->getRotation());
		}
		node->setIsAnimated(scene::ESNAF_SCALE, true);
		return const_cast<core::vector3df*>(&node->getScale());
	}
	// Every remaining kind needs a root that is an IRootSceneNode.
	if (!root)
		return nullptr;
	if (type == SChannel::EMorphWeight)
	{
		// Morphs are looked for through the mesh nodes still in the tree; the mesh node (whose UID
		// is the morph's id) holds the animator as bound, so destroying it clears the target.
		core::array<scene::ISceneNode*> meshes;
		BoundRoot->getSceneNodesFromType(ESNT_COLLADA_MESH, meshes);
		for (u32 i = 0; i < meshes.size(); ++i)
		{
			scene::CColladaMeshSceneNode* const node = dynamic_cast<scene::CColladaMeshSceneNode*>(meshes[i]);
			CColladaMorphingMesh* const morph = node ? dynamic_cast<CColladaMorphingMesh*>(node->getMesh()) : nullptr;
			if (!morph || !sameId(morph->getUID(), id))
				continue;
			// Weight channel k animates target k + 1; an index past the targets binds nothing.
			const u32 entry = static_cast<u32>(channel.subIndex()) + 1;
			// For example, sub-index 0 binds Targets[1].Weight. With two entries in Targets,
			// sub-index 1 binds nothing.
			if (entry >= morph->Targets.size())
				return nullptr;
			node->addBindedAnimator(this);
			return &morph->Targets[entry].Weight;
		}
		return nullptr;
	}
	if (type == SChannel::EImageList)
	{
		// Images already held by the root are preferred. Otherwise the image is fetched through
		// the database index of the id.
		for (u32 i = 0; i < root->Images.size(); ++i)
			if (sameId(root->Images[i]->getUID(), id))
				return &root->Images[i]->Texture;
		CImage* const image = root->getImage(root->getDatabase().getImage(id));
		return image ? &image->Texture : nullptr;
	}
	if (type == SChannel::ELightColor)
	{
		// Lights are looked for among the nodes still in the tree, and the light node holds the
		// animator as bound: destroying the light clears the target (its UID is the light's id).
		core::array<scene::ISceneNode*> lights;
		BoundRoot->getSceneNodesFromType(scene::ESNT_LIGHT, lights);
		for (u32 i = 0; i < lights.size(); ++i)
		{
			CLightSceneNode* const light = dynamic_cast<CLightSceneNode*>(lights[i]);
			if (!light || !sameId(light->getLightID().id(), id))
				continue;
			light->addBindedAnimator(this);
			return &light->getLightData().DiffuseColor;
		}
		return nullptr;
	}
	if (hasObjectTarget(type))
	{
		// Binds the first material whose effect id matches, after refreshing its animated texture.
		for (u32 i = 0; i < root->Materials.size(); ++i)
			if (sameId(root->Materials[i]->getEffectId(), id))
			{
				root->Materials[i]->refreshAnimatedTexture();
				return &root->Materials[i]->getMaterial();
			}
		return nullptr;
	}
	if (type >= 28 && type <= 46)
	{
		// Indexed by type - 28, one name for each type from 28 to 46. For example, type 31 asks
		// for "Speed".
		static const c8* const names[] = {"BirthRate",
										  "TargetSize",
										  "SizeVariation",
										  "Speed",
										  "SpeedVariation",
										  "Direction",
										  "DirectionVariation",
										  "SpinTime",
										  "SpinVariation",
										  "SpinPhase",
										  "SpinPhaseVariation",
										  "SpinAxis",
										  "SpinAxisVariation",
										  "AnimOffset",
										  "AnimOffsetVariation",
										  "AnimLength",
										  "AnimLengthVariation",
										  "AnimScaleMultiplier",
										  "AnimScaleMultiplierVariation"};
		for (u32 i = 0; i < root->ParticleSystems.size(); ++i)
			if (root->ParticleSystems[i] && sameIgnoringAsciiCase(root->ParticleSystems[i]->getUID(), id))
				return root->ParticleSystems[i]->getParameter(names[type - 28]);
		return nullptr;
	}
	return nullptr;
}

void ISceneNodeAnimator::forceBind()
{
	if (!BoundRoot)
		return;
	// Every target is resolved again, and a channel that finds nothing gets a null target.
	for (s32 i = 0; i < getTargetCount(); ++i)
		setTarget(i, findTarget(getAnimationTrack(i)));
}

void ISceneNodeAnimator::forceUnbind(const c8* id)
{
	// Nodes are found for binding without regard to letter case: a node whose id differs from
	// the channel's in case alone holds targets too, and must let them go.
	for (s32 i = 0; i < getTargetCount(); ++i)
		if (sameIgnoringAsciiCase(getBindURI(i), id))
			setTarget(i, nullptr);
}

void ISceneNodeAnimator::forceUnbindAll()
{
	if (!BoundRoot)
		return;
	// Keep this animator alive while nodes let it go.
	addReference();
	for (s32 i = 0; i < getTargetCount(); ++i)
	{
		const c8* const id = getBindURI(i);
		// Nodes are looked up by exact UID. Each found node is told to let the animator go before
		// its target is cleared.
		scene::ISceneNode* const node = id ? BoundRoot->getSceneNodeFromUID(id) : nullptr;
		if (node)
			node->removeBindedAnimator(this);
		setTarget(i, nullptr);
	}
	BoundRoot = nullptr;
	drop();
}

// -----------------------------------------------------------------------------------------------
// The animator of one file

CSceneNodeAnimator::CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips& clips)
	: IObject(database), Weight(1.0f), SharedKeyIndex(database.getRoot().animatorFlag()), KeyRangeStart(0),
	  KeyRangeEnd(0), Clips(clips)
{
	// The timeline starts on clip 0 when the library has clips. Otherwise it starts on the key
	// range, which is still [0, 0] here.
	CTimelineController* const controller = new CTimelineController();
	if (!clips.clips().empty())
	{
		controller->ClipLibrary = clips;
		controller->setClip(0);
	}
	else
		controller->setRange(KeyRangeStart, KeyRangeEnd);
	setTimelineCtrl(controller);
	// Drops the creation reference after handing the controller to setTimelineCtrl.
	controller->drop();
}

CSceneNodeAnimator::~CSceneNodeAnimator() { removeAnimationTracks(); }

void CSceneNodeAnimator::addAnimationTrack(CAnimationTrack* track)
{
	if (!track)
		return;
	// The animator holds one reference per binding. A new binding starts with no target and key
	// index 0.
	track->addReference();
	const SBinding binding = {track, nullptr, 0};
	Bindings.push_back(binding);
	s32 first = 0;
	s32 last = 0;
	keyTimeRange(track->getAnimation(), first, last);
	// The first track sets the range. Later tracks widen the start, narrow the end and keep the
	// longest span. For example, [0, 1000] then [200, 800] gives start 0, end 800 and the span of
	// the first track as Length.
	if (Bindings.size() == 1)
	{
		KeyRangeStart = first;
		KeyRangeEnd = last;
		Length = timeSpan(first, last);
	}
	else
	{
		KeyRangeStart = first < KeyRangeStart ? first : KeyRangeStart;
		// The earliest last key, as the range has always been kept.
		KeyRangeEnd = last < KeyRangeEnd ? last : KeyRangeEnd;
		Length = timeSpan(first, last) > Length ? timeSpan(first, last) : Length;
	}
	if (TimelineCtrl)
		TimelineCtrl->setRange(KeyRangeStart, KeyRangeEnd);
}

void CSceneNodeAnimator::removeAnimationTrack(CAnimationTrack* track)
{
	// Only the first binding holding the track is removed. An unknown track is ignored.
	for (u32 i = 0; i < Bindings.size(); ++i)
		if (Bindings[i].Track == track)
		{
			track->drop();
			Bindings.erase(i);
			return;
		}
}

void CSceneNodeAnimator::removeAnimationTracks()
{
	for (u32 i = 0; i < Bindings.size(); ++i)
		Bindings[i].Track->drop();
	Bindings.clear();
}

SChannel CSceneNodeAnimator::getAnimationTrack(s32 i) const
{
	// Out of range gives an empty channel, so getBindURI reads the target of an empty channel.
	return i >= 0 && static_cast<u32>(i) < Bindings.size() ? Bindings[i].Track->getAnimation().firstChannel() : SChannel();
}

IAnimationTrackEx* CSceneNodeAnimator::getAnimationTrackEx(s32 i)
{
	return i >= 0 && static_cast<u32>(i) < Bindings.size() ? Bindings[i].Track->getAnimationTrackEx() : nullptr;
}

void CSceneNodeAnimator::setTarget(s32 i, void* target)
{
	if (i >= 0 && static_cast<u32>(i) < Bindings.size())
		Bindings[i].Target = target;
}

void* CSceneNodeAnimator::getTarget(s32 i) const
{
	return i >= 0 && static_cast<u32>(i) < Bindings.size() ? Bindings[i].Target : nullptr;
}

s32 CSceneNodeAnimator::getTargetSize(s32 i) const
{
	return i >= 0 && static_cast<u32>(i) < Bindings.size() ? Bindings[i].Track->getValueSize() : 0;
}

void CSceneNodeAnimator::updateTime(u32 timeMs)
{
	// An animator with no tracks and no events skips the timeline.
	if (!Bindings.empty() || EventsManager)
		ISceneNodeAnimator::updateTime(timeMs);
}

void CSceneNodeAnimator::animateNode(scene::ISceneNode*, u32 timeMs) { applyAnimationValues(timeMs); }

void CSceneNodeAnimator::computeAnimationValues(u32 timeMs) { frame(timeMs, false); }

void CSceneNodeAnimator::applyAnimationValues(u32 timeMs) { frame(timeMs, true); }

void CSceneNodeAnimator::frame(u32 timeMs, bool apply)
{
	if (Bindings.empty() && !EventsManager)
		return;
	ISceneNodeAnimator::updateTime(timeMs);
	s32 t;
	// Without a timeline the time wraps on Length. For example, Length 1000 at 2500 ms samples
	// 500, and Length 0 always samples 0.
	if (TimelineCtrl)
		t = TimelineCtrl->CurrentTime;
	else
		t = Length > 0 ? static_cast<s32>(timeMs % static_cast<u32>(Length)) : 0;
	// InterpolationMode 1 alone turns interpolation off.
	const bool interpolate = InterpolationMode != 1;
	for (u32 i = 0; i < Bindings.size(); ++i)
	{
		SBinding& b = Bindings[i];
		if (!b.Target)
			continue;
		// When the database flag is set, every binding reads and moves the first binding's key
		// index.
		s32& key = SharedKeyIndex ? Bindings[0].KeyIndex : b.KeyIndex;
		// Objects (nodes, materials) take values only through the apply forms.
		const bool applyHere = apply || hasObjectTarget(b.Track->getAnimation().firstChannel().type());
		// A weight of exactly 1 uses the unweighted forms.
		if (Weight == 1.0f)
			applyHere ? b.Track->applyValue(t, b.Target, key, interpolate) : b.Track->getValue(t, b.Target, key, interpolate);
		else
			applyHere ? b.Track->applyValue(t, b.Target, key, Weight, interpolate)
					  : b.Track->getValue(t, b.Target, key, Weight, interpolate);
	}
}

} // namespace collada
} // namespace zad
