/*
 * Keeps one record per quest-table row, holding its state, timestamp, launchers and objectives,
 * drives those records each frame and saves them in the "QUST" section. Saved states and
 * objectives attach only to records that already exist, so loadPyData must run before
 * loadSavedData and loadQuestObjects. Each update runs the launchers, then every quest, then shows
 * at most one deferred dialogue. Every state change goes through _setQuestState, which stamps the
 * host time, logs the change and, on completion, checks the all-quests trophy.
 */
#include "LevelQuests.h"

#include "Arrays.h"
#include "Character.h"
#include "DataReader.h"
#include "LevelHost.h"
#include "LevelLog.h"
#include "ObjectBase.h"
#include "ObjectLog.h"
#include "ObjectManager.h"
#include "Savegame.h"
#include "SaveBytes.h"
#include "ScriptManager.h"

#include <cstring>
#include <string>

namespace
{
// An object whose game type is listed here is attached to its quest if it implements
// IQuestObjective.
const char* const k_objectiveTypes[] = {"QuestHelper_Dummy", "QuestHelper_KillEnemy", "QuestHelper_KillAllEnemies",
										"QuestHelper_DestroyInteractiveObject", "QuestHelper_GoToActor"};
const int k_rewardGold = 0;
const int k_rewardLoot = 1;
const int k_rewardProperty = 2;
const int k_rewardLevelUp = 3;
// Only a property reward with this index gives anything, through GiveXP; other property rewards
// are ignored.
const int k_propertyXP = 22;
// One saved entry is a u8 id, a u8 state and an s32 timestamp, so 6 bytes.
const unsigned int k_entryBytes = 6;

bool isObjectiveType(const std::string& type)
{
	for (const char* t : k_objectiveTypes)
		if (type == t)
			return true;
	return false;
}
} // namespace

LevelQuests::LevelQuests() : m_questLevel(nullptr), m_questPlayer(nullptr), m_waitScriptId(-1) {}

bool LevelQuests::loadPyData()
{
	typedef Arrays::QuestTable T;
	// Saved ids take one byte each, so a larger table is refused and every record is dropped.
	if (T::size > k_maxQuests)
	{
		LevelLog("quest table refused, more than 256 rows cannot be saved:", std::to_string(T::size));
		m_quests.clear();
		return false;
	}
	for (zad::u32 i = 0; i < T::size; ++i)
	{
		// operator[] creates the record keyed by row index; resetting it means a repeated call
		// also clears state already held.
		Quest& q = m_quests[static_cast<int>(i)];
		q = Quest();
		q.row = static_cast<int>(i);
	}
	return true;
}

void LevelQuests::loadSavedData(Savegame* slot)
{
	// Without a slot, states keep their defaults; the slot receives both the reader and the writer
	// callback, with this object as user data.
	if (slot)
		slot->load("QUST", &LevelQuests::_readSection, &LevelQuests::_writeSection, this);
}

void LevelQuests::loadQuestObjects()
{
	ObjectManager* const objects = ObjectManager::GetInstance();
	if (objects)
	{
		m_launchers.reserve(static_cast<size_t>(objects->GetNumObjectsByType("QuestLauncher")));
		for (const auto& entry : objects->GetEntries())
		{
			ObjectBase* const object = entry.second.object;
			if (!object)
				continue;
			// Launchers match their game type exactly. A listed object that lacks the expected
			// interface is skipped without a log line.
			if (object->GetGameType() == "QuestLauncher")
			{
				if (IQuestLauncher* launcher = dynamic_cast<IQuestLauncher*>(object))
					addLauncher(launcher);
			}
			else if (isObjectiveType(object->GetGameType()))
			{
				if (IQuestObjective* objective = dynamic_cast<IQuestObjective*>(object))
					addObjective(objective);
			}
		}
	}
	// Looked up even without an object manager; -1 means that no script follows a deferred
	// dialogue.
	m_waitScriptId = ScriptManager::s_inst.GetIDFromName("WaitQuestUpdate", true);
}

void LevelQuests::addLauncher(IQuestLauncher* launcher)
{
	if (launcher)
		m_launchers.push_back(launcher);
}

void LevelQuests::addObjective(IQuestObjective* objective)
{
	if (!objective)
		return;
	// An objective whose quest id has no record is dropped.
	if (Quest* q = _quest(objective->GetQuestId()))
		q->objectives.push_back(objective);
}

LevelQuests::Quest* LevelQuests::_quest(int id)
{
	const auto it = m_quests.find(id);
	return it == m_quests.end() ? nullptr : &it->second;
}

const LevelQuests::Quest* LevelQuests::_quest(int id) const
{
	const auto it = m_quests.find(id);
	return it == m_quests.end() ? nullptr : &it->second;
}

int LevelQuests::getQuestState(int id) const
{
	const Quest* q = _quest(id);
	return q ? q->state : k_locked;
}

int LevelQuests::getQuestStateTimestamp(int id) const
{
	const Quest* q = _quest(id);
	return q ? q->timestamp : 0;
}

bool LevelQuests::isQuestPrimary(int id) const
{
	const Quest* q = _quest(id);
	const Structs::Quest* const row = q ? Arrays::QuestTable::row(q->row) : nullptr;
	// Primary means questKind 0 in the quest's row; an unknown id or a missing row is not primary.
	return row && row->questKind == 0;
}

void LevelQuests::_setQuestState(int id, int state)
{
	Quest* q = _quest(id);
	if (!q)
		return;
	q->state = state;
	q->timestamp = GetLevelHost().GetTimeMs();
	static const char* const k_stateWords[] = {"quest locked", "quest available", "quest active", "quest completed"};
	// The state indexes the word list directly, so only states from k_locked to k_completed are
	// logged.
	if (state >= k_locked && state <= k_completed)
		ProgressLog(k_stateWords[state], std::to_string(id));
	if (state != k_completed)
		return;
	// The all-quests trophy: every counted row has a completed quest.
	typedef Arrays::QuestTable T;
	// A counted row without a record, or one not completed, ends the check. When no row counts,
	// any completion unlocks the trophy, and once all counted rows are done every later completion
	// unlocks it again.
	for (zad::u32 i = 0; i < T::size; ++i)
	{
		if (!T::members[i].countsForAllQuests)
			continue;
		const Quest* counted = _quest(static_cast<int>(i));
		if (!counted || counted->state != k_completed)
			return;
	}
	GetLevelHost().UnlockTrophy(k_allQuestsTrophy);
}

// The guarded transitions are locked to available (unlock), available to locked (lock) and active
// to available (abandon); any other starting state leaves the quest unchanged.
void LevelQuests::unlockQuest(int id)
{
	if (getQuestState(id) == k_locked)
		_setQuestState(id, k_available);
}

void LevelQuests::lockQuest(int id)
{
	if (getQuestState(id) == k_available)
		_setQuestState(id, k_locked);
}

void LevelQuests::abandonQuest(int id)
{
	if (getQuestState(id) == k_active)
		_setQuestState(id, k_available);
}

// Sets any state unguarded, with no rewards, dialogue or objective handling.
void LevelQuests::setQuestState(int id, int state)
{
	_setQuestState(id, state);
}

void LevelQuests::_openDialog(int text, int title, int avatar)
{
	LevelHost& host = GetLevelHost();
	host.StartCustomDialog(host.GetString(text), host.GetString(title), k_dialogStyle, avatar);
}

// The row's dialogue string id, or 0 when the row is missing.
static int dialogText(int questRow)
{
	const Structs::Quest* const row = Arrays::QuestTable::row(questRow);
	return row ? row->dialogStringId : 0;
}

void LevelQuests::startQuest(int id, bool silent)
{
	const Quest* q = _quest(id);
	// Both locked and available quests can start, so a locked quest skips the available state.
	if (!q || (q->state != k_locked && q->state != k_available))
		return;
	_setQuestState(id, k_active);
	if (!silent)
		_openDialog(dialogText(q->row), k_titleStarted, -1);
}

void LevelQuests::stopQuest(int id, bool failed, bool forced, bool silent)
{
	Quest* q = _quest(id);
	if (!q || q->state != k_active)
		return;
	// With at least one objective of helper type -1, this returns with the state unchanged; with
	// none, the quest completes here.
	if (!failed && !forced)
	{
		// Plain objectives are completed by this call; the quest then ends through them.
		bool plain = false;
		for (IQuestObjective* o : q->objectives)
		{
			if (o->GetHelperType() != -1)
				continue;
			o->SetCompleted(true);
			plain = true;
		}
		if (plain)
			return;
	}
	// A failure takes precedence over forced. A forced stop that is not a failure completes the
	// quest and gives rewards even when plain objectives exist.
	if (failed)
	{
		_setQuestState(id, k_failed);
		if (!silent)
			_openDialog(dialogText(q->row), k_titleFailed, 2);
		return;
	}
	_setQuestState(id, k_completed);
	_giveRewards(*q);
	if (!silent)
		_openDialog(dialogText(q->row), k_titleCompleted, 1);
}

void LevelQuests::_giveRewards(const Quest& quest)
{
	const Structs::Quest* const row = Arrays::QuestTable::row(quest.row);
	const Structs::QuestRewardList* const rewards = row ? Arrays::QuestRewardTable::row(row->rewardRow) : nullptr;
	// Without a quest player or a reward row nothing is given; the state is already set to
	// completed either way.
	if (!rewards || !m_questPlayer)
		return;
	for (zad::u32 i = 0; i < rewards->rewards.count; ++i)
	{
		const Structs::QuestReward_Ref& r = rewards->rewards[i];
		// Unknown reward kinds are ignored.
		switch (r.rewardKind)
		{
		case k_rewardGold:
			m_questPlayer->AddGold(r.amount);
			break;
		case k_rewardLoot:
			m_questPlayer->AddLoot(r.lootRow, 0, 0);
			break;
		case k_rewardProperty:
			if (r.propertyIndex == k_propertyXP)
				m_questPlayer->GiveXP(r.amount);
			break;
		case k_rewardLevelUp:
			m_questPlayer->LevelUp();
			break;
		default:
			break;
		}
	}
}

void LevelQuests::transitionQuest(int from, int to, bool silent, bool deferred)
{
	Quest* a = _quest(from);
	Quest* b = _quest(to);
	// Only an active source quest and a locked or available target qualify; otherwise nothing
	// changes.
	if (!a || !b || a->state != k_active || (b->state != k_locked && b->state != k_available))
		return;
	_setQuestState(from, k_completed);
	_setQuestState(to, k_active);
	const int text = dialogText(b->row);
	// A deferred dialogue is queued even when silent is true, and _showPendingDialog shows it
	// later.
	if (deferred)
		m_pendingDialogs.push_back(PendingDialog{text, k_titleNext, k_dialogStyle});
	else if (!silent)
		_openDialog(text, k_titleNext, -1);
}

void LevelQuests::_startScriptIfIdle(int script)
{
	ScriptManager& scripts = ScriptManager::s_inst;
	// A negative id means no script, and a script that is already running is not restarted.
	if (script >= 0 && !scripts.IsScriptRunning(script))
		scripts.StartScript(script);
}

void LevelQuests::_updateLaunchers(bool silent)
{
	for (IQuestLauncher* launcher : m_launchers)
	{
		const int id = launcher->GetQuestId();
		Quest* q = _quest(id);
		if (!q)
			continue;
		// While the quest is available or active the confirmation flag is cleared, so leaving that
		// state confirms the launcher once more.
		if (q->state == k_available || q->state == k_active)
		{
			q->launcherConfirmed = false;
			if (!launcher->HasBeenTriggered())
				continue;
			if (q->state == k_available)
			{
				// A launcher with a start script leaves starting the quest to that script.
				if (launcher->GetStartScript() >= 0)
					_startScriptIfIdle(launcher->GetStartScript());
				else
					startQuest(id, silent);
			}
			else
				_startScriptIfIdle(launcher->GetSecondScript());
		}
		else if (!q->launcherConfirmed)
		{
			// In every other state the launcher is confirmed once, until the quest becomes
			// available or active again.
			q->launcherConfirmed = true;
			launcher->ConfirmCompletion();
		}
	}
}

void LevelQuests::_updateQuest(int id, Quest& quest, bool silent)
{
	// Cleared while active, so update confirms the completion or failure objectives once after the
	// quest leaves active.
	quest.processed = false;
	// A quest without objectives never completes here.
	bool completed = !quest.objectives.empty();
	bool failed = false;
	int completionScript = -1;
	int failureScript = -1;
	IQuestLauncher* next = nullptr;
	// When several objectives name scripts or a next launcher, the last one in the list wins.
	for (IQuestObjective* o : quest.objectives)
	{
		if (!o->HasBeenCompleted(m_questPlayer))
			completed = false;
		if (o->HasBeenFailed(m_questPlayer))
			failed = true;
		if (o->GetCompletionScript() >= 0)
			completionScript = o->GetCompletionScript();
		if (o->GetFailureScript() >= 0)
			failureScript = o->GetFailureScript();
		if (o->GetNextLauncher())
			next = o->GetNextLauncher();
	}
	// Completion is checked before failure. Unless a transition happens, the quest stays active,
	// and its completion script is started again on any update where it is not running.
	if (completed)
	{
		if (next)
		{
			const int nextId = next->GetQuestId();
			const Quest* nextQuest = _quest(nextId);
			if (nextQuest && quest.state == k_active &&
				(nextQuest->state == k_locked || nextQuest->state == k_available))
				transitionQuest(id, nextId, silent, true);
		}
		_startScriptIfIdle(completionScript);
		return;
	}
	if (!failed)
		return;
	// A failure script that is not running takes over this update. If it is still running on the
	// next update, the quest is marked failed then: first update start, second update failed.
	if (failureScript >= 0 && !ScriptManager::s_inst.IsScriptRunning(failureScript))
	{
		ScriptManager::s_inst.StartScript(failureScript);
		return;
	}
	_setQuestState(id, k_failed);
	if (!silent)
		_openDialog(dialogText(quest.row), k_titleFailed, 2);
}

void LevelQuests::update(bool silent)
{
	_updateLaunchers(silent);
	for (auto& entry : m_quests)
	{
		Quest& q = entry.second;
		if (q.state == k_active)
			_updateQuest(entry.first, q, silent);
		else if (q.state == k_completed && !q.processed)
		{
			q.processed = true;
			for (IQuestObjective* o : q.objectives)
				o->ConfirmCompletion();
		}
		else if (q.state == k_failed && !q.processed)
		{
			q.processed = true;
			for (IQuestObjective* o : q.objectives)
				o->ConfirmFailure();
		}
		// Markers are updated on every update, whatever the quest's state.
		for (IQuestObjective* o : q.objectives)
			o->UpdateMarker();
	}
	_showPendingDialog();
}

void LevelQuests::_showPendingDialog()
{
	LevelHost& host = GetLevelHost();
	// At most one deferred dialogue is shown per update, and none while a cutscene runs or another
	// game state is on top.
	if (m_pendingDialogs.empty() || ScriptManager::s_inst.IsCutSceneRunning() || !host.IsLevelStateOnTop())
		return;
	const PendingDialog d = m_pendingDialogs.front();
	m_pendingDialogs.pop_front();
	host.StartCustomDialog(host.GetString(d.text), host.GetString(d.title), d.style, -1);
	if (m_waitScriptId != -1)
		ScriptManager::s_inst.StartScript(m_waitScriptId);
}

// Only markers are unloaded; the records and their object pointers stay.
void LevelQuests::unloadQuests()
{
	for (auto& entry : m_quests)
		for (IQuestObjective* o : entry.second.objectives)
			o->UnloadMarker();
}

// The layout is version, count, then the 6-byte entries; ids and states are cut to one byte. Three
// quests give 8 + 18 = 26 bytes.
std::vector<uint8_t> LevelQuests::saveQuestBytes() const
{
	SaveBytesWriter out;
	out.s32(k_saveVersion);
	out.s32(static_cast<int32_t>(m_quests.size()));
	for (const auto& entry : m_quests)
	{
		out.u8(static_cast<uint8_t>(entry.first));
		out.u8(static_cast<uint8_t>(entry.second.state));
		out.s32(entry.second.timestamp);
	}
	return out.bytes();
}

bool LevelQuests::loadQuestBytes(const uint8_t* bytes, size_t size)
{
	data::DataReader in(bytes, size, "QUST");
	const int32_t version = in.get<int32_t>();
	const int32_t count = in.get<int32_t>();
	if (in.failed())
	{
		LevelLog("quest section refused, shorter than its header:", std::to_string(size));
		return false;
	}
	// An older version is rejected without a log line; a newer one is read.
	if (version < k_saveVersion)
		return false;
	// Checked before anything changes: a count of 3 needs 18 bytes left after the header.
	if (count < 0 || !in.count(static_cast<uint32_t>(count), k_entryBytes))
	{
		LevelLog("quest section refused, its count exceeds its bytes:", std::to_string(count));
		return false;
	}
	for (int32_t i = 0; i < count; ++i)
	{
		const uint8_t id = in.get<uint8_t>();
		const uint8_t state = in.get<uint8_t>();
		const int32_t timestamp = in.get<int32_t>();
		// Entries for unknown ids are skipped, and quests missing from the section keep their
		// current state.
		if (Quest* q = _quest(id))
		{
			q->state = state;
			q->timestamp = timestamp;
		}
	}
	return true;
}

void LevelQuests::_readSection(IStreamBase* stream, void* user)
{
	const std::vector<uint8_t> bytes = ReadWholeStream(stream);
	// The result is ignored; a refused section changes no state, since loadQuestBytes validates
	// before writing.
	static_cast<LevelQuests*>(user)->loadQuestBytes(bytes.data(), bytes.size());
}

void LevelQuests::_writeSection(IStreamBase* stream, void* user)
{
	const std::vector<uint8_t> bytes = static_cast<LevelQuests*>(user)->saveQuestBytes();
	stream->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
}
