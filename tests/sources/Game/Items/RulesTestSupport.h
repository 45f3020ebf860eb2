#pragma once
// Shared pieces of the item and character rule tests: design tables built in memory row by
// row, and game rules that record trophies and answer options from a map.
#include "Arrays.h"
#include "GameRules.h"
#include "ILogger.h"
#include "Memory.h"
#include "os.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace rulestest
{
//! Replaces table T's rows by n empty rows (freed by the destructor of a TableScope).
template <class T>
typename T::Row* MakeRows(zad::u32 n)
{
	T::finalize();
	T::size = 0;
	if (n == 0)
		return nullptr;
	typedef typename T::Row R;
	R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n) * sizeof(R)));
	for (zad::u32 i = 0; i < n; ++i)
		new (&rows[i]) R();
	T::members = rows;
	T::size = n;
	return rows;
}

template <class T>
void FreeRows()
{
	T::finalize();
	T::finalizeNames();
	T::size = 0;
}

//! Frees every table the rule tests fill.
inline void FreeAllRuleTables()
{
	FreeRows<Arrays::ItemTable>();
	FreeRows<Arrays::ItemPowerTable>();
	FreeRows<Arrays::ItemPowerList>();
	FreeRows<Arrays::ItemBonusAttrMonopoly>();
	FreeRows<Arrays::ItemList>();
	FreeRows<Arrays::LootTable>();
	FreeRows<Arrays::NumProbArray>();
	FreeRows<Arrays::FontPalette>();
	FreeRows<Arrays::CharacterTable>();
	FreeRows<Arrays::ClassTable>();
	FreeRows<Arrays::SkillTable>();
	FreeRows<Arrays::SkillListTable>();
	FreeRows<Arrays::FaeryTable>();
	FreeRows<Arrays::FaeryListTable>();
	FreeRows<Arrays::FaerySpellTable>();
}

//! Fills a list field with n elements set by fill(element, i).
template <class E, class F>
void FillList(data::DataList<E>& list, zad::u32 n, F fill)
{
	list.allocate(n);
	for (zad::u32 i = 0; i < n; ++i)
		fill(list[i], i);
}

//! A text field of a row (the table frees it).
inline void SetText(data::DataString& s, const char* text)
{
	s.clear();
	const size_t n = std::strlen(text);
	s.text = static_cast<zad::c8*>(GameAlloc(n + 1));
	std::memcpy(s.text, text, n + 1);
	s.length = static_cast<zad::u32>(n);
}

inline void SetList(data::DataList<zad::s32>& list, const std::vector<zad::s32>& values)
{
	FillList(list, static_cast<zad::u32>(values.size()), [&](zad::s32& e, zad::u32 i) { e = values[i]; });
}

//! Installs itself as the engine's logger while it lives and keeps every line.
class LogLines : public zad::ILogger
{
public:
	LogLines() : m_previous(zad::os::Printer::Logger) { zad::os::Printer::Logger = this; }
	~LogLines() override { zad::os::Printer::Logger = m_previous; }

	zad::ELOG_LEVEL getLogLevel() const override { return zad::ELL_INFORMATION; }
	void setLogLevel(zad::ELOG_LEVEL) override {}
	void log(const zad::c8* text, zad::ELOG_LEVEL) override { lines.push_back(text); }
	void log(const zad::c8* text, const zad::c8* hint, zad::ELOG_LEVEL) override
	{
		lines.push_back(std::string(text) + ": " + hint);
	}
	void log(const wchar_t*, const wchar_t*, zad::ELOG_LEVEL) override {}
	void log(const wchar_t*, zad::ELOG_LEVEL) override {}

	//! Lines that contain the text.
	int count(const std::string& text) const
	{
		int n = 0;
		for (const std::string& l : lines)
			n += l.find(text) != std::string::npos ? 1 : 0;
		return n;
	}

	std::vector<std::string> lines;

private:
	zad::ILogger* m_previous;
};

class RecordingRules : public IGameRules
{
public:
	RecordingRules() { SetGameRules(this); }
	~RecordingRules() override { SetGameRules(nullptr); }

	void UnlockTrophy(int trophy) override { trophies.push_back(trophy); }
	bool IsSavedOptionOn(const char* name) override { return options.count(name) && options[name]; }
	int GetSavedOption(const char* name) override { return values.count(name) ? values[name] : 0; }
	const Structs::GameDifficulty* GetDifficultyData() override { return hasDifficulty ? &difficulty : nullptr; }
	Savegame* GetSlotFile() override { return slot; }
	void SaveGame() override { ++saves; }
	StringManager* GetStringManager() override { return strings; }
	bool GetTutorialFlag(int flag) override { return tutorial.count(flag) && tutorial[flag]; }
	void SetTutorialFlag(int flag, bool on) override { tutorial[flag] = on; }
	bool IsTouchCheatOn() override { return touchCheat; }
	void PlaySoundFX(int row, bool) override { sounds.push_back(row); }

	std::vector<int> trophies;
	std::vector<int> sounds;
	std::map<std::string, bool> options;
	std::map<std::string, int> values;
	std::map<int, bool> tutorial;
	Structs::GameDifficulty difficulty;
	bool hasDifficulty = false;
	Savegame* slot = nullptr;
	StringManager* strings = nullptr;
	int saves = 0;
	bool touchCheat = false;
};
} // namespace rulestest
