#pragma once
// Animation sets: animation files (one clip per file, rows of the animation dictionary) gathered
// into numbered sets, each compiled once into one engine animation set and then attached to any
// number of scene nodes through a fresh animator per node. A clip of a set is selected by its
// library index, the clip id. Set ids are chosen by callers or handed out as -2, -3, ...; -1
// means no set.
#include "SceneNodeUtils.h"

#include <map>
#include <string>

namespace zad
{
namespace collada
{
class CAnimationSet;
struct STriggeredEvent;
} // namespace collada
namespace scene
{
class ISceneNode;
class ITimelineController;
} // namespace scene
} // namespace zad

class AnimManager
{
public:
	typedef void (*TimelineCallback)(zad::scene::ITimelineController*, void*);
	typedef void (*EventCallback)(const zad::collada::STriggeredEvent&, void*);

	//! One set: the engine's animation set (copies share it and its libraries), the clip id of
	//! each dictionary row, a debug name, and whether it is compiled (closed).
	struct AnimSet
	{
		AnimSet();
		AnimSet(const AnimSet& other);
		AnimSet& operator=(const AnimSet& other);
		~AnimSet();

		zad::collada::CAnimationSet* m_animationSet;
		std::map<int, int> m_clips;
		std::string m_name;
		bool m_compiled;
	};

	//! The first manager made becomes the current one until it is deleted.
	AnimManager();
	virtual ~AnimManager();
	//! The application's manager, through which render objects build and play their sets; null
	//! when none exists.
	static AnimManager* GetCurrent() { return s_current; }
	AnimManager(const AnimManager&) = delete;
	AnimManager& operator=(const AnimManager&) = delete;

	bool hasSet(int set) const;
	//! The clip id of a dictionary row in a compiled set; -1 otherwise.
	int getClipId(int set, int anim) const;
	//! Adds the row's file to an open set, made when missing; set -1 makes a new automatic set.
	void addToSet(int set, int anim);
	//! A new automatic set holding the row; its id.
	int addToSet(int anim);
	void compileSet(int set);
	//! Replaces every animator of the node by a new animator over the compiled set; the clips
	//! do not loop; the callbacks (each may be null) are installed with their user pointers.
	void loadSet(int set, zad::scene::ISceneNode* node, TimelineCallback timeline, void* timelineUser,
				 EventCallback event, void* eventUser);
	void flush();

	//! The node's set animator switches to the clip and plays it from its start at scale 1.
	static void playAnimClip(zad::scene::ISceneNode* node, int clip);
	//! Freezes the node on the last pose of its clip.
	static void stopAnimClip(zad::scene::ISceneNode* node);
	static void setAnimScale(zad::scene::ISceneNode* node, float speed);
	//! "root_character", else "Root_Vavozi", below a node that has an animator; null otherwise.
	static zad::scene::ISceneNode* getAnimRoot(zad::scene::ISceneNode* node);
	//! The clip count of the node's set animator; 0 for anything else.
	static int getNumAnim(zad::scene::ISceneNode* node);

	void DBG_setSetName(int set, const char* name);
	void DBG_dumpInfo() const;

private:
	std::map<int, AnimSet> m_sets;
	int m_autoId;

	static AnimManager* s_current;
};
