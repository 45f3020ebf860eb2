/*
 * Owns the pools of animated effects, one entry per row of the animated-effect table.
 * BuildLibraries must run first: m_built gates dropping and timed effects. _GetAnimatedFX reuses a
 * pooled instance or loads a new one and lists it as in use. __Anim_EndOfLoop queues an instance
 * when its last loop ends. Update takes queued instances back into their pool, spawns timed
 * effects and advances every instance in use. FlushLibraries returns queued instances and then
 * deletes all of them.
 */
#include "VisualFXManager.h"

#include "Arrays.h"
#include "GameObject.h"
#include "ObjectHost.h"

#include <algorithm>

VisualFXManager VisualFXManager::s_inst;

namespace
{
// Passed to ForceMaterial as the material type for rows marked translucent.
const int k_transTextureVertexAlpha = 25;
// Preloaded instances are placed here so that their first play is out of sight.
const Point3D<float> k_farAway(9999.0f, 9999.0f, 9999.0f);

bool levelPaused()
{
	IObjectHost* host = GetObjectHost();
	return host && host->IsLevelPaused();
}

zad::u32 frameTime()
{
	IObjectHost* host = GetObjectHost();
	return host ? host->GetDt() : 0;
}

// Removes only the first match; false when the value is absent.
template <class T>
bool eraseFirst(std::vector<T>& list, const T& value)
{
	const auto it = std::find(list.begin(), list.end(), value);
	if (it == list.end())
		return false;
	list.erase(it);
	return true;
}
} // namespace

VisualFXManager::VisualFXManager() : m_built(false) {}

VisualFXManager::~VisualFXManager()
{
	_FlushAnimLibrary();
}

// Builds once: a non-empty library returns at once, so pools are not filled twice.
void VisualFXManager::_BuildAnimLibrary()
{
	if (!m_library.empty())
		return;
	m_built = true;
	const zad::u32 rows = Arrays::AnimatedEffectTable::size;
	m_library.reserve(rows);
	for (zad::u32 i = 0; i < rows; ++i)
	{
		const Structs::AnimatedEffect& row = Arrays::AnimatedEffectTable::members[i];
		AnimatedFXInfo info;
		info.m_row = &row;
		// The file field is signed in the table: a negative or too large row names no file.
		const zad::s32 file = row.effectFile;
		info.m_file = file >= 0 && static_cast<zad::u32>(file) < Arrays::EffectDict::size
						  ? Arrays::EffectDict::members[file].fileName.c_str()
						  : nullptr;
		m_library.push_back(std::move(info));
	}
	// Preloaded instances play once far outside any level and return to their pool.
	for (zad::u32 i = 0; i < rows; ++i)
	{
		const zad::s32 count = m_library[i].m_row->poolSize;
		if (count <= 0)
			continue;
		m_library[i].m_pool.reserve(static_cast<size_t>(count));
		for (zad::s32 n = 0; n < count; ++n)
		{
			// A preloaded instance is listed as in use and plays one loop. It reaches its pool
			// only when Update takes it back from m_finished.
			AnimatedFX* fx = _GetAnimatedFX(static_cast<int>(i), 1, true);
			if (!fx)
				continue;
			fx->m_offset = k_farAway;
			fx->SyncZadData(false);
			fx->SetVisible(true);
		}
	}
}

void VisualFXManager::_FlushAnimLibrary()
{
	while (!m_finished.empty())
	{
		AnimatedFX* fx = m_finished.back();
		m_finished.pop_back();
		DropAnimatedFX(fx);
	}
	for (AnimatedFXInfo& info : m_library)
	{
		for (AnimatedFX* fx : info.m_pool)
			delete fx;
		for (AnimatedFX* fx : info.m_inUse)
			delete fx;
	}
	m_library.clear();
	m_timed.clear();
	m_built = false;
}

// Each flag is followed by a sync, and the middle sync is an attaching one, so an attach-only
// rotation is taken once.
void VisualFXManager::_applyRowFlags(AnimatedFX* fx, const Structs::AnimatedEffect& row)
{
	fx->m_followRotation = row.alwaysRotate != 0;
	fx->SyncZadData(false);
	fx->m_followRotationWhenAttached = row.rotateWhenAttached != 0;
	fx->SyncZadData(true);
	fx->m_followScale = row.followScale != 0;
	fx->SyncZadData(false);
}

// A loop count of -1 makes an endless instance. Without the handler, the instance never reaches
// m_finished and must be dropped by its holder.
AnimatedFX* VisualFXManager::_GetAnimatedFX(int id, int loops, bool endOfLoopHandler)
{
	if (!_isValid(id))
		return nullptr;
	AnimatedFXInfo& info = m_library[static_cast<size_t>(id)];
	const Structs::AnimatedEffect& row = *info.m_row;
	const AnimatedFX::EndOfLoopHandler handler = endOfLoopHandler ? &VisualFXManager::__Anim_EndOfLoop : nullptr;
	// A pooled instance keeps its scene and material, and only its play state is reset; it reuses
	// the most recently returned instance first.
	if (!info.m_pool.empty())
	{
		AnimatedFX* fx = info.m_pool.back();
		info.m_pool.pop_back();
		info.m_inUse.push_back(fx);
		fx->m_loopsLeft = loops;
		fx->m_elapsed = 0;
		fx->m_waitForParticles = row.noParticleWait == 0;
		fx->m_handler = handler;
		_applyRowFlags(fx, row);
		return fx;
	}
	AnimatedFX* fx = new AnimatedFX(id);
	fx->m_elapsed = 0;
	fx->m_waitForParticles = row.noParticleWait == 0;
	fx->Load(info.m_file, row.nodeName.c_str(), row.animSpeed, loops, handler, row.selfIlluminated != 0);
	// An instance without a scene is still handed out: it must end like the others.
	fx->m_loopsLeft = loops;
	fx->m_handler = handler;
	_applyRowFlags(fx, row);
	// The forced material is applied only on creation; pooled instances keep it.
	if (row.translucent)
		fx->ForceMaterial(k_transTextureVertexAlpha);
	info.m_inUse.push_back(fx);
	return fx;
}

void VisualFXManager::PlayAnimatedFX(int id, const Point3D<float>& offset, const Point3D<float>& rotation,
									 const GameObject* obj)
{
	AnimatedFX* fx = _GetAnimatedFX(id, 1, true);
	if (!fx)
		return;
	// The first sync runs with no owner, so the offset is first taken as a world position. Once
	// obj is set it is relative to the object.
	fx->m_offset = offset;
	fx->SyncZadData(false);
	fx->SetRotation(rotation);
	fx->SetVisible(true);
	if (obj)
	{
		fx->m_owner = const_cast<GameObject*>(obj);
		fx->SyncZadData(true);
	}
}

void VisualFXManager::PlayAnimatedFX(int id, const Point3D<float>& offset, const GameObject* obj)
{
	AnimatedFX* fx = _GetAnimatedFX(id, 1, true);
	if (!fx)
		return;
	fx->m_offset = offset;
	fx->SyncZadData(false);
	fx->SetVisible(true);
	if (obj)
	{
		fx->m_owner = const_cast<GameObject*>(obj);
		fx->SyncZadData(true);
	}
}

void VisualFXManager::PlayAnimatedFX(int id, const GameObject* obj)
{
	PlayAnimatedFX(id, Point3D<float>(0, 0, 0), obj);
}

AnimatedFX* VisualFXManager::GrabAnimatedFX(int id, GameObject* obj)
{
	// Loops -1 and no handler: this instance never ends by itself and stays in use until
	// DropAnimatedFX.
	AnimatedFX* fx = _GetAnimatedFX(id, -1, false);
	if (!fx)
		return nullptr;
	fx->m_owner = obj;
	fx->SyncZadData(true);
	fx->SetVisible(true);
	fx->SyncZadData(true);
	return fx;
}

void VisualFXManager::DropAnimatedFX(AnimatedFX*& fx)
{
	if (!fx)
		return;
	AnimatedFX* const instance = fx;
	// The caller's pointer is cleared even when the instance is not taken back.
	fx = nullptr;
	if (!m_built || !_isValid(instance->m_id))
		return;
	AnimatedFXInfo& info = m_library[static_cast<size_t>(instance->m_id)];
	// An instance already back in its pool is not pooled twice.
	if (!eraseFirst(info.m_inUse, instance))
		return;
	// A dropped instance no longer waits to be taken back.
	eraseFirst(m_finished, instance);
	info.m_pool.push_back(instance);
	// Hidden, and reset to zero offset, unit scale and no owner, so its next user starts from a
	// plain state.
	instance->SetVisible(false);
	instance->m_offset = Point3D<float>(0, 0, 0);
	instance->SyncZadData(false);
	instance->SetScale(Point3D<float>(1, 1, 1));
	instance->m_owner = nullptr;
	instance->SyncZadData(true);
}

void VisualFXManager::BeginAnimatedFX(int id, const GameObject* obj)
{
	if (!m_built || !_isValid(id) || !obj)
		return;
	// The same id and object may be added twice, and each entry then spawns on its own.
	m_timed.push_back(TimedAnimatedFXInfo{id, obj, 0});
}

void VisualFXManager::EndAnimatedFX(int id, const GameObject* obj)
{
	if (!m_built)
		return;
	// Removes only the first matching entry.
	for (auto it = m_timed.begin(); it != m_timed.end(); ++it)
	{
		if (it->m_id == id && it->m_object == obj)
		{
			m_timed.erase(it);
			return;
		}
	}
}

void VisualFXManager::__Anim_EndOfLoop(AnimatedFX* fx, int loopsLeft)
{
	// Only the end of the last loop counts; endless instances pass negative counts and never get
	// here.
	if (loopsLeft != 0)
		return;
	// Hidden at once when no particles are waited for. It is queued either way, and Update takes
	// it back when its particles are gone.
	if (fx->HasCompleted())
		fx->SetVisible(false);
	s_inst.m_finished.push_back(fx);
}

void VisualFXManager::_takeBack(AnimatedFX* fx)
{
	fx->SetVisible(false);
	DropAnimatedFX(fx);
}

void VisualFXManager::Update()
{
	// Finished effects: all of them while the level is paused, else those whose particles
	// are gone.
	const bool paused = levelPaused();
	for (size_t i = 0; i < m_finished.size();)
	{
		AnimatedFX* fx = m_finished[i];
		if (!paused && !fx->HasCompleted())
		{
			++i;
			continue;
		}
		m_finished.erase(m_finished.begin() + static_cast<std::ptrdiff_t>(i));
		_takeBack(fx);
	}

	// Timed effects: one spawn per period of the row (every update for a period of 0); the
	// counter keeps what is left over, so spawns keep their rhythm whatever the frame time.
	const zad::u32 dt = frameTime();
	for (TimedAnimatedFXInfo& timed : m_timed)
	{
		// Example: period 100, counter 90 and dt 30 give 120, so one spawn and 20 left. From 0
		// with dt 250, 150 remains and becomes 50, still with one spawn.
		const zad::u32 period = static_cast<zad::u32>(m_library[static_cast<size_t>(timed.m_id)].m_row->spawnPeriod);
		if (period != 0)
		{
			timed.m_elapsed += dt;
			if (timed.m_elapsed < period)
				continue;
			timed.m_elapsed -= period;
			if (timed.m_elapsed >= period)
				timed.m_elapsed %= period;
		}
		AnimatedFX* fx = _GetAnimatedFX(timed.m_id, 1, true);
		if (!fx)
			continue;
		// The position becomes the offset with no owner, so each spawn stays where the object was.
		fx->m_offset = timed.m_object->GetPosition();
		fx->SyncZadData(false);
		fx->SetVisible(true);
	}

	// Instances that finish during these updates are queued and are taken back at the start of the
	// next Update.
	for (AnimatedFXInfo& info : m_library)
	{
		for (size_t i = 0; i < info.m_inUse.size(); ++i)
			info.m_inUse[i]->Update();
	}
}
