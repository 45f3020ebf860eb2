/*
 * Command records are read generically: ScriptCmd reads the 32-bit id, and ScriptRecord<D> then
 * hands each field of D, in the order its visit lists them, to ReadFields (to parse it) or
 * ClearFields (to free it). The macros give each record a visit template that passes its fields to
 * zadVisitFields, which calls the visitor on them from left to right. Adding a field therefore
 * means placing it in the macro at the position the script file stores it.
 */
#pragma once
// The data of one compiled level-script command, as a script file holds it: the 32-bit
// command id, then the fields of its kind packed without alignment (little-endian 32-bit
// integers, single bytes read as flags, strings as a 32-bit length and that many bytes).
#include "DataReader.h"

#include <string>
#include <vector>

namespace Structs
{
// Base of every record; ScriptCmdImpl owns one through a unique_ptr of this type and casts it back
// to the record of its kind.
struct ScriptCmd
{
	//! The first of the 54 command ids is 0; the last is k_commandKinds - 1.
	static const int k_commandKinds = 54;

	// Stays -1 until read runs, and stays -1 when the reader had no bytes for it.
	int commandId = -1;

	// Virtual so that the unique_ptr in ScriptCmdImpl destroys the derived record with its strings
	// and vectors.
	virtual ~ScriptCmd() {}
	//! Empties the strings the record owns.
	virtual void finalize() {}
	//! Reads the id and the fields of the kind; the reader fails (and the record is not to be
	//! used) when the bytes end first or a length exceeds the bytes left.
	virtual void read(data::DataReader& in) { commandId = in.get<int32_t>(); }
};

namespace scriptdetail
{
//! Reads each field in the order visit names it.
struct ReadFields
{
	// Held by reference: a ReadFields must not outlive the reader it was built on.
	data::DataReader& in;
	void operator()(int& v) { v = in.get<int32_t>(); }
	// Any non-zero byte reads as true, not only 1.
	void operator()(bool& v) { v = in.get<uint8_t>() != 0; }
	// For example the bytes 03 00 00 00 'a' 'b' 'c' give "abc"; the length is counted, so zero
	// bytes inside are kept.
	void operator()(std::string& v)
	{
		const uint32_t length = in.get<uint32_t>();
		const uint8_t* const bytes = in.take(length);
		// When take answers null (too few bytes left) the string is set empty rather than read.
		v.assign(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? length : 0);
	}
	//! A count, then that many 32-bit integers; the count is bounded by the bytes left.
	void operator()(std::vector<int>& v)
	{
		const uint32_t n = in.get<uint32_t>();
		// Cleared first so that a refused count leaves the vector empty instead of holding old
		// values.
		v.clear();
		// Needs n * 4 bytes left: a count of 2 needs 8 bytes, so a damaged count cannot make
		// resize allocate far past the data.
		if (!in.count(n, 4))
			return;
		v.resize(n);
		for (uint32_t i = 0; i < n; ++i)
			v[i] = in.get<int32_t>();
	}
};

// Used by finalize; only strings are touched, each swapped with an empty temporary so its buffer
// is released, not just its length zeroed.
struct ClearFields
{
	void operator()(int&) {}
	void operator()(bool&) {}
	void operator()(std::string& v) { std::string().swap(v); }
	void operator()(std::vector<int>&) {}
};
} // namespace scriptdetail

//! A command record whose fields are listed by its visit function.
template <class D>
struct ScriptRecord : ScriptCmd
{
	// D must derive from ScriptRecord<D> and declare visit, which the field macros provide; the
	// cast is only valid for that pattern.
	void finalize() override
	{
		scriptdetail::ClearFields v;
		static_cast<D*>(this)->visit(v);
	}
	void read(data::DataReader& in) override
	{
		// The id comes first, then the fields, matching the order the script file stores them in.
		ScriptCmd::read(in);
		scriptdetail::ReadFields v{in};
		static_cast<D*>(this)->visit(v);
	}
};


// The order of the names is the order of the bytes in the file; reordering them here misreads
// every script already compiled.
#define ZAD_SCRIPT_FIELDS(...)                                                                                         \
	template <class V>                                                                                                 \
	void visit(V& v)                                                                                                   \
	{                                                                                                                  \
		zadVisitFields(v, __VA_ARGS__);                                                                                \
	}

// For kinds whose record is the command id alone; read then consumes just the 4 id bytes.
#define ZAD_SCRIPT_NO_FIELDS                                                                                           \
	template <class V>                                                                                                 \
	void visit(V&)                                                                                                     \
	{                                                                                                                  \
	}

template <class V, class... F>
void zadVisitFields(V& v, F&... fields)
{
	// A braced initialiser list evaluates its elements left to right, which fixes the field order;
	// the leading 0 keeps the array non-empty when no field is passed.
	int unused[] = {0, (v(fields), 0)...};
	(void)unused;
}

// When candidates is not empty, Script_ExecScript starts one of them instead of scriptId; with
// global false the id is offset by the count of global scripts.
struct ExecScript : ScriptRecord<ExecScript>
{
	bool global = false;
	int scriptId = 0;
	std::vector<int> candidates;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(global, scriptId, candidates, wait)
};
struct CONSOLE : ScriptRecord<CONSOLE>
{
	std::string text;
	ZAD_SCRIPT_FIELDS(text)
};
// File order: two strings, a 32-bit integer, then one flag byte.
struct SetCamera : ScriptRecord<SetCamera>
{
	std::string first;
	std::string second;
	int number = 0;
	bool flag = false;
	ZAD_SCRIPT_FIELDS(first, second, number, flag)
};
struct PlayCamera : ScriptRecord<PlayCamera>
{
	std::string animation;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(animation, wait)
};
// The far distance is stored before the near one; a value above 0 sets it and -2 restores the
// level's value.
struct SetCameraClip : ScriptRecord<SetCameraClip>
{
	int farDistance = 0;
	int nearDistance = 0;
	ZAD_SCRIPT_FIELDS(farDistance, nearDistance)
};
struct WaitCamera : ScriptRecord<WaitCamera>
{
	int number = 0;
	ZAD_SCRIPT_FIELDS(number)
};
struct SetCameraTarget : ScriptRecord<SetCameraTarget>
{
	int blendMs = 0;
	std::string target;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(blendMs, target, wait)
};
struct NilCmd : ScriptRecord<NilCmd>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct StartDialog : ScriptRecord<StartDialog>
{
	int avatarFrame = 0;
	int styleFrame = 0;
	int textId = 0;
	ZAD_SCRIPT_FIELDS(avatarFrame, styleFrame, textId)
};
struct StartDialogID : ScriptRecord<StartDialogID>
{
	int dialogRow = 0;
	ZAD_SCRIPT_FIELDS(dialogRow)
};
struct WaitDialog : ScriptRecord<WaitDialog>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct PlaySound : ScriptRecord<PlaySound>
{
	bool music = false;
	bool loop = false;
	int soundRow = 0;
	ZAD_SCRIPT_FIELDS(music, loop, soundRow)
};
struct StopSound : ScriptRecord<StopSound>
{
	bool music = false;
	int soundRow = 0;
	ZAD_SCRIPT_FIELDS(music, soundRow)
};
struct PlayLevelMusic : ScriptRecord<PlayLevelMusic>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct PlayAnimById : ScriptRecord<PlayAnimById>
{
	int clip = 0;
	bool loop = false;
	std::string object;
	bool unused = false;
	ZAD_SCRIPT_FIELDS(clip, loop, object, unused)
};
struct PlayAnimByName : ScriptRecord<PlayAnimByName>
{
	std::string clip;
	bool loop = false;
	std::string object;
	bool unused = false;
	ZAD_SCRIPT_FIELDS(clip, loop, object, unused)
};
struct PlayEffect : ScriptRecord<PlayEffect>
{
	int effectRow = 0;
	int x = 0;
	int y = 0;
	int z = 0;
	std::string object;
	bool unused = false;
	ZAD_SCRIPT_FIELDS(effectRow, x, y, z, object, unused)
};
// ShowFlash and HideFlash have the same fields in the same order; Script_FlashBase relies on that
// to read either through one accessor.
struct ShowFlash : ScriptRecord<ShowFlash>
{
	int updateCount = 0;
	std::string menu;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(updateCount, menu, wait)
};
struct HideFlash : ScriptRecord<HideFlash>
{
	int updateCount = 0;
	std::string menu;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(updateCount, menu, wait)
};
struct LockCharacter : ScriptRecord<LockCharacter>
{
	std::string character;
	ZAD_SCRIPT_FIELDS(character)
};
struct UnlockCharacter : ScriptRecord<UnlockCharacter>
{
	std::string character;
	ZAD_SCRIPT_FIELDS(character)
};
// Milliseconds, compared with the sum of the frame times Script_Wait adds on each Update.
struct Wait : ScriptRecord<Wait>
{
	int durationMs = 0;
	ZAD_SCRIPT_FIELDS(durationMs)
};
struct SetFaeryState : ScriptRecord<SetFaeryState>
{
	int slot = 0;
	int state = 0;
	ZAD_SCRIPT_FIELDS(slot, state)
};
struct IncFaeryLevel : ScriptRecord<IncFaeryLevel>
{
	int slot = 0;
	ZAD_SCRIPT_FIELDS(slot)
};
struct PutCharacterInLimbus : ScriptRecord<PutCharacterInLimbus>
{
	bool flag = false;
	std::string character;
	ZAD_SCRIPT_FIELDS(flag, character)
};
struct SpawnCharacter : ScriptRecord<SpawnCharacter>
{
	std::string character;
	ZAD_SCRIPT_FIELDS(character)
};
struct PutCharacterInIdle : ScriptRecord<PutCharacterInIdle>
{
	std::string character;
	ZAD_SCRIPT_FIELDS(character)
};
struct MarkCharacterAsScripted : ScriptRecord<MarkCharacterAsScripted>
{
	bool scripted = false;
	std::string character;
	ZAD_SCRIPT_FIELDS(scripted, character)
};
struct AIEnableTimer : ScriptRecord<AIEnableTimer>
{
	bool on = false;
	ZAD_SCRIPT_FIELDS(on)
};
struct AIResetTimer : ScriptRecord<AIResetTimer>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct AIDoSkill : ScriptRecord<AIDoSkill>
{
	int skill = 0;
	std::string target;
	ZAD_SCRIPT_FIELDS(skill, target)
};
struct AISetHP : ScriptRecord<AISetHP>
{
	int percentage = 0;
	ZAD_SCRIPT_FIELDS(percentage)
};
struct AIChangeScript : ScriptRecord<AIChangeScript>
{
	std::string hookSet;
	std::string character;
	ZAD_SCRIPT_FIELDS(hookSet, character)
};
struct StopActor : ScriptRecord<StopActor>
{
	std::string actor;
	ZAD_SCRIPT_FIELDS(actor)
};
struct MoveActor : ScriptRecord<MoveActor>
{
	std::string destination;
	bool disableCollisions = false;
	std::string actor;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(destination, disableCollisions, actor, wait)
};
struct LookActor : ScriptRecord<LookActor>
{
	std::string target;
	std::string actor;
	ZAD_SCRIPT_FIELDS(target, actor)
};
struct ShowActor : ScriptRecord<ShowActor>
{
	std::string object;
	ZAD_SCRIPT_FIELDS(object)
};
struct HideActor : ScriptRecord<HideActor>
{
	std::string object;
	ZAD_SCRIPT_FIELDS(object)
};
struct KillActor : ScriptRecord<KillActor>
{
	std::string actor;
	ZAD_SCRIPT_FIELDS(actor)
};
struct PlayActorAnim : ScriptRecord<PlayActorAnim>
{
	int firstAnim = 0;
	int secondAnim = 0;
	int slot = 0;
	std::string actor;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(firstAnim, secondAnim, slot, actor, wait)
};
struct SetActorPosition : ScriptRecord<SetActorPosition>
{
	std::string destination;
	std::string actor;
	ZAD_SCRIPT_FIELDS(destination, actor)
};
struct SetActorMaster : ScriptRecord<SetActorMaster>
{
	bool dieWithMaster = false;
	std::string master;
	bool boundToMaster = false;
	std::string actor;
	ZAD_SCRIPT_FIELDS(dieWithMaster, master, boundToMaster, actor)
};
struct OpenDoor : ScriptRecord<OpenDoor>
{
	std::string door;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(door, wait)
};
struct CloseDoor : ScriptRecord<CloseDoor>
{
	std::string door;
	bool wait = false;
	ZAD_SCRIPT_FIELDS(door, wait)
};
// Two 32-bit integers, the quest id then the action.
struct SetQuestState : ScriptRecord<SetQuestState>
{
	int quest = 0;
	int action = 0;
	ZAD_SCRIPT_FIELDS(quest, action)
};
struct SetLevelState : ScriptRecord<SetLevelState>
{
	int levelRow = 0;
	int state = 0;
	ZAD_SCRIPT_FIELDS(levelRow, state)
};
struct SetWorldMapLocationState : ScriptRecord<SetWorldMapLocationState>
{
	int locationRow = 0;
	int state = 0;
	ZAD_SCRIPT_FIELDS(locationRow, state)
};
struct RestartLevel : ScriptRecord<RestartLevel>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct EndGame : ScriptRecord<EndGame>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct AwardTrophy : ScriptRecord<AwardTrophy>
{
	int trophy = 0;
	ZAD_SCRIPT_FIELDS(trophy)
};
struct AwardEndGameTrophies : ScriptRecord<AwardEndGameTrophies>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct ShowTrophies : ScriptRecord<ShowTrophies>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct SaveGame : ScriptRecord<SaveGame>
{
	ZAD_SCRIPT_NO_FIELDS
};
struct BlockSaveGame : ScriptRecord<BlockSaveGame>
{
	ZAD_SCRIPT_NO_FIELDS
};
#undef ZAD_SCRIPT_FIELDS
#undef ZAD_SCRIPT_NO_FIELDS
} // namespace Structs
