/*
 * Builds numbered animation sets from rows of the animation dictionary and attaches them to scene
 * nodes. addToSet loads each row's Collada file into the set's shared engine animation set and
 * records the clip id it returns. compileSet then closes the set, and only a compiled set answers
 * getClipId or can be loaded onto a node. loadSet gives each node its own animator over the shared
 * set, and the static helpers play, stop and scale whatever animator a node has first. flush drops
 * every set and restarts automatic ids.
 */
#include "AnimManager.h"

#include "Arrays.h"
#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "ITimelineController.h"
#include "os.h"

namespace
{
// Null both for a null node and for a node without animators; the helpers below rely on this to
// ignore such nodes.
zad::scene::ISceneNodeAnimator* firstAnimator(zad::scene::ISceneNode* node)
{
	if (!node || node->getAnimators().empty())
		return nullptr;
	return *node->getAnimators().begin();
}

zad::scene::ITimelineController* firstTimeline(zad::scene::ISceneNode* node)
{
	zad::scene::ISceneNodeAnimator* animator = firstAnimator(node);
	return animator ? animator->getTimelineCtrl() : nullptr;
}
} // namespace

AnimManager::AnimSet::AnimSet()
	: m_animationSet(new zad::collada::CAnimationSet()), m_compiled(false)
{
}

// Copies share one engine set, so each copy takes a reference that its destructor gives back.
AnimManager::AnimSet::AnimSet(const AnimSet& other)
	: m_animationSet(other.m_animationSet), m_clips(other.m_clips), m_name(other.m_name), m_compiled(other.m_compiled)
{
	m_animationSet->addReference();
}

AnimManager::AnimSet& AnimManager::AnimSet::operator=(const AnimSet& other)
{
	// The reference is taken before the old one is dropped, so assigning a set to itself cannot
	// free the engine set it is about to keep.
	other.m_animationSet->addReference();
	m_animationSet->drop();
	m_animationSet = other.m_animationSet;
	m_clips = other.m_clips;
	m_name = other.m_name;
	m_compiled = other.m_compiled;
	return *this;
}

AnimManager::AnimSet::~AnimSet()
{
	m_animationSet->drop();
}

AnimManager* AnimManager::s_current = nullptr;

// Automatic ids are decremented before use, so the first is -2, then -3; -1 is never handed out
// and stays "no set".
AnimManager::AnimManager() : m_autoId(-1)
{
	if (!s_current)
		s_current = this;
}

AnimManager::~AnimManager()
{
	if (s_current == this)
		s_current = nullptr;
}

bool AnimManager::hasSet(int set) const
{
	return m_sets.find(set) != m_sets.end();
}

// Gives -1 for an unknown set, for a set not yet compiled, and for a row the set does not hold.
int AnimManager::getClipId(int set, int anim) const
{
	const auto found = m_sets.find(set);
	if (found == m_sets.end() || !found->second.m_compiled)
		return -1;
	const auto clip = found->second.m_clips.find(anim);
	return clip == found->second.m_clips.end() ? -1 : clip->second;
}

void AnimManager::addToSet(int set, int anim)
{
	if (set == -1)
	{
		addToSet(anim);
		return;
	}
	// operator[] makes a missing set, with a fresh engine set, before any check; a rejected row
	// still leaves the set behind.
	AnimSet& entry = m_sets[set];
	if (entry.m_compiled || anim < 0 || static_cast<zad::u32>(anim) >= Arrays::AnimDict::size)
		return;
	// A row added twice keeps its first clip id and is not loaded again.
	if (entry.m_clips.find(anim) != entry.m_clips.end())
		return;
	const char* file = Arrays::AnimDict::members[anim].fileName.c_str();
	const zad::collada::CColladaDatabase library(file, &zad::collada::CColladaDatabase::DefaultFactory);
	// A file that cannot be read gives no clip: an empty library would break the set's
	// compilation for every other clip.
	if (!library.isValid())
	{
		zad::os::Printer::log("Animation file of the animation dictionary not loaded", file, zad::ELL_WARNING);
		return;
	}
	// The clip id is the index that the engine set gives the new library, so it follows the order
	// in which valid rows were added.
	entry.m_clips[anim] = entry.m_animationSet->addAnimationLibrary(library);
}

// With m_autoId at -1, this makes set -2 holding the row and returns -2; the next call gives -3.
int AnimManager::addToSet(int anim)
{
	--m_autoId;
	addToSet(m_autoId, anim);
	return m_autoId;
}

void AnimManager::compileSet(int set)
{
	const auto found = m_sets.find(set);
	if (found == m_sets.end() || found->second.m_compiled)
		return;
	// Compiling happens once; afterwards addToSet refuses new rows because m_compiled is set.
	found->second.m_animationSet->compile();
	found->second.m_compiled = true;
}

void AnimManager::loadSet(int set, zad::scene::ISceneNode* node, TimelineCallback timeline, void* timelineUser,
						  EventCallback event, void* eventUser)
{
	const auto found = m_sets.find(set);
	// An animator over a set without any library has no clip to play.
	if (!node || found == m_sets.end() || !found->second.m_compiled ||
		found->second.m_animationSet->getAnimationCount() == 0)
		return;
	// Each node gets its own animator, while every node loaded from this set shares the set's
	// engine animation set.
	zad::collada::CSceneNodeAnimatorSet* animator = new zad::collada::CSceneNodeAnimatorSet(found->second.m_animationSet);
	if (zad::scene::ITimelineController* controller = animator->getTimelineCtrl())
	{
		controller->setLoop(false);
		if (timeline)
		{
			controller->Callback = timeline;
			controller->CallbackUserData = timelineUser;
		}
	}
	// The event callback is handed to the animator and also written on its events manager when one
	// exists.
	if (event)
	{
		animator->setEventsCallback(event, eventUser);
		if (zad::collada::CEventsManager* events = animator->getEventsManager())
		{
			events->Callback = event;
			events->UserData = eventUser;
		}
	}
	// Any animators already on the node are removed, so the node has only this one. The drop gives
	// back the reference from new.
	node->removeAnimators();
	node->addAnimator(animator);
	animator->drop();
}

// Each AnimSet destructor drops its engine set; automatic ids start again at -2.
void AnimManager::flush()
{
	m_sets.clear();
	m_autoId = -1;
}

void AnimManager::playAnimClip(zad::scene::ISceneNode* node, int clip)
{
	// Only a set animator can switch clips; a node whose first animator is of another kind is left
	// alone.
	zad::collada::CSceneNodeAnimatorSet* animator =
		dynamic_cast<zad::collada::CSceneNodeAnimatorSet*>(firstAnimator(node));
	if (!animator)
		return;
	animator->setCurrentAnimation(clip);
	zad::scene::ITimelineController* controller = animator->getTimelineCtrl();
	if (!controller)
		return;
	controller->setScale(1.0f);
	// Scale 1 and a jump to the clip's start restart the clip from its first frame at normal
	// speed.
	controller->jumpTo(controller->getCurrentClipStart());
}

void AnimManager::stopAnimClip(zad::scene::ISceneNode* node)
{
	zad::scene::ITimelineController* controller = firstTimeline(node);
	if (!controller)
		return;
	// Scale 0 stops time, and the jump to the clip's end leaves the node on that clip's last pose.
	controller->setScale(0.0f);
	controller->jumpTo(controller->getCurrentClipEnd());
}

void AnimManager::setAnimScale(zad::scene::ISceneNode* node, float speed)
{
	if (zad::scene::ITimelineController* controller = firstTimeline(node))
		controller->setScale(speed);
}

zad::scene::ISceneNode* AnimManager::getAnimRoot(zad::scene::ISceneNode* node)
{
	if (!firstAnimator(node))
		return nullptr;
	// Looked up only on a node that has an animator; the first name found wins.
	zad::scene::ISceneNode* root = findSceneNodeRef(node, "root_character");
	return root ? root : findSceneNodeRef(node, "Root_Vavozi");
}

int AnimManager::getNumAnim(zad::scene::ISceneNode* node)
{
	const zad::collada::CSceneNodeAnimatorSet* animator =
		dynamic_cast<zad::collada::CSceneNodeAnimatorSet*>(firstAnimator(node));
	return animator ? animator->getAnimationCount() : 0;
}

// A null name is stored as an empty string; unknown sets are ignored.
void AnimManager::DBG_setSetName(int set, const char* name)
{
	const auto found = m_sets.find(set);
	if (found != m_sets.end())
		found->second.m_name = name ? name : "";
}

void AnimManager::DBG_dumpInfo() const
{
	for (const auto& set : m_sets)
	{
		for (const auto& clip : set.second.m_clips)
			(void)clip;
	}
}
