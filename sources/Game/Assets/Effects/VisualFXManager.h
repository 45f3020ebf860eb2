#pragma once
// The library of animated effects: one entry per row of the animated-effect table, each with a
// pool of ready instances. Effects are handed out for one loop at a place or on an object, or
// held for as long as the caller wants; every frame the manager takes finished ones back into
// their pool, spawns timed effects on moving objects and advances those in use. Instances are
// never freed during a level, so a level's steady state allocates nothing for effects.
#include "AnimatedFX.h"
#include "Point3D.h"
#include "zadTypes.h"

#include <vector>

class GameObject;
namespace Structs
{
struct AnimatedEffect;
}

class VisualFXManager
{
public:
	struct AnimatedFXInfo
	{
		const Structs::AnimatedEffect* m_row;
		const char* m_file;
		//! Ready instances, last in first out.
		std::vector<AnimatedFX*> m_pool;
		//! Instances handed out, in the order handed out.
		std::vector<AnimatedFX*> m_inUse;
	};

	struct TimedAnimatedFXInfo
	{
		int m_id;
		const GameObject* m_object;
		zad::u32 m_elapsed;
	};

	static VisualFXManager s_inst;

	VisualFXManager();
	virtual ~VisualFXManager();
	VisualFXManager(const VisualFXManager&) = delete;
	VisualFXManager& operator=(const VisualFXManager&) = delete;

	void BuildLibraries() { _BuildAnimLibrary(); }
	void FlushLibraries() { _FlushAnimLibrary(); }
	void Update();

	//! One loop at the offset with a fixed rotation; attached to obj when given.
	void PlayAnimatedFX(int id, const Point3D<float>& offset, const Point3D<float>& rotation, const GameObject* obj);
	void PlayAnimatedFX(int id, const Point3D<float>& offset, const GameObject* obj);
	void PlayAnimatedFX(int id, const GameObject* obj);
	//! An endless instance attached to obj, shown, kept until DropAnimatedFX.
	AnimatedFX* GrabAnimatedFX(int id, GameObject* obj);
	//! Back to its pool; the caller's pointer becomes null.
	void DropAnimatedFX(AnimatedFX*& fx);
	//! Spawns the effect on the object periodically while it moves.
	void BeginAnimatedFX(int id, const GameObject* obj);
	void EndAnimatedFX(int id, const GameObject* obj);

	AnimatedFX* _GetAnimatedFX(int id, int loops, bool endOfLoopHandler);
	static void __Anim_EndOfLoop(AnimatedFX* fx, int loopsLeft);

	bool IsBuilt() const { return m_built; }
	const std::vector<AnimatedFXInfo>& GetLibrary() const { return m_library; }
	const std::vector<AnimatedFX*>& GetFinished() const { return m_finished; }
	const std::vector<TimedAnimatedFXInfo>& GetTimed() const { return m_timed; }

private:
	void _BuildAnimLibrary();
	void _FlushAnimLibrary();
	void _takeBack(AnimatedFX* fx);
	//! The row's flags: follow rotation always, when attached, follow scale, each with its sync.
	void _applyRowFlags(AnimatedFX* fx, const Structs::AnimatedEffect& row);
	bool _isValid(int id) const { return id >= 0 && static_cast<size_t>(id) < m_library.size(); }

	std::vector<AnimatedFXInfo> m_library;
	std::vector<AnimatedFX*> m_finished;
	std::vector<TimedAnimatedFXInfo> m_timed;
	bool m_built;
};
