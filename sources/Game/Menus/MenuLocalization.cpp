// The menu manager's re-localisation after a change of language and its pre-caching of the
// main face's glyphs, both spread over calls so that a loading animation keeps turning.
#include "MenuManager.h"

#include "Character.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "Level.h"
#include "LevelHost.h"
#include "MenuBase.h"
#include "MenuLog.h"
#include "ObjectManager.h"
#include "StringManager.h"
#include "gameswf_freetype.h"
#include "menufx.h"
#include "utility.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
const char* const k_mainFace = "Komatuna P";
// The main face's ascender, in font units, that the menus' text boxes are laid out for.
const int k_mainFaceAscender = 1012;
// The menus' text sizes, cached in this order; one call per size and sheet.
const int k_firstCacheSize = 12;
const int k_lastSheet = 8;
// The Japanese pack, whose sheets are cached when the Asian font is on.
const unsigned int k_japanesePack = 4;

// The glyph-cache state: bits 24 to 31 the size, 16 to 23 the sheet, 0 to 15 a string index.
struct CacheState
{
	unsigned int size, sheet, index;
	explicit CacheState(zad::u32 state) : size(state >> 24), sheet((state >> 16) & 0xFF), index(state & 0xFFFF) {}
	static zad::u32 Pack(unsigned int size, unsigned int sheet) { return (size << 24) | ((sheet & 0xFF) << 16); }
};

// The size after the given one, 0 after the last.
unsigned int nextCacheSize(unsigned int size)
{
	switch (size)
	{
	case 0:
		return k_firstCacheSize;
	case 12:
		return 13;
	case 13:
		return 16;
	default:
		return 0;
	}
}

// The screens whose texts the level loader has cached, in this order. They are found by their
// clip names, so this file needs none of their classes.
const char* const k_cachingMenus[] = {"menu_CharacterSheetStats", "menu_SkillTreeSheet", "menu_InventorySheetDetails",
									  "menu_FaerySheet",		  "menu_WorldMapNew",	 "menu_WorldMapNewHUD"};

gameswf::glyph_provider* glyphProviderOf(MenuFX* movie)
{
	gameswf::player* player = movie ? movie->GetPlayer() : nullptr;
	gameswf::player_context* context = player ? player->get_context() : nullptr;
	if (!context)
		context = RenderFX::s_default_context;
	return context ? context->m_glyph_provider : nullptr;
}

// The item names of an inventory follow the current language.
void translateItems(Character* character)
{
	if (character)
		character->UpdateLocalizationForItems();
}
} // namespace

void MenuManager::CacheStrings()
{
	for (const char* name : k_cachingMenus)
		if (MenuBase* menu = GetMenuByName(name))
			menu->CacheStrings();
}

int MenuManager::ResetLocalization(bool stepByStep)
{
	if (!stepByStep)
		m_localisationCursor = 0;
	// A pass begins: the main face's ascender is set again for every loaded movie.
	if (m_localisationCursor == 0)
	{
		for (MenuFX* movie : m_movies)
		{
			if (!movie || !movie->IsLoaded())
				continue;
			gameswf::glyph_provider* glyphs = glyphProviderOf(movie);
			gameswf::face_entity* face = glyphs ? glyphs->get_face_entity(k_mainFace, false, false) : nullptr;
			if (face && face->m_face)
				face->m_face->ascender = k_mainFaceAscender;
		}
	}
	const size_t end = stepByStep ? std::min(m_localisationCursor + 1, m_menus.size()) : m_menus.size();
	const bool passOver = m_localisationCursor >= m_menus.size();
	for (; m_localisationCursor < end; ++m_localisationCursor)
	{
		MenuBase* menu = m_menus[m_localisationCursor];
		menu->SetIsLocalised(false);
		if (menu->IsVisible())
			menu->ProcessLocalization();
	}
	if (stepByStep && !passOver)
		return 0;

	// Every menu is done: the item names of the player and of the merchants follow.
	Level* level = GetLevelHost().GetCurrentLevel();
	translateItems(level ? level->GetPlayer() : nullptr);
	if (ObjectManager* objects = ObjectManager::GetInstance())
		for (ObjectBase* object : objects->GetCharacterList())
		{
			Character* character = dynamic_cast<Character*>(object);
			if (character && character->m_kind == Character::k_kindMerchant)
				translateItems(character);
		}
	return 1;
}

int MenuManager::BruteForceCacheStrings()
{
	if (m_stringCachingDone)
		return 1;
	const CacheState state(static_cast<zad::u32>(m_stringCachingCursor));
	MenuFX* movie = m_movies[0];
	const bool canPreload = movie && movie->IsLoaded();
	if (state.size != 0)
	{
		const int size = static_cast<int>(state.size);
		if (state.sheet == 0 && canPreload)
			for (const char* chars : {GameSWFUtils::CACHE_CHARS_NUMBERS, GameSWFUtils::CACHE_CHARS_A_TO_Z,
									  GameSWFUtils::CACHE_CHARS_a_TO_z})
				movie->PreloadGlyphs(chars, k_mainFace, size, true, false, nullptr);
		IGameShell* shell = GetGameShell();
		StringManager* strings = shell ? shell->GetStringManager() : nullptr;
		if (m_asianFont && strings && state.sheet <= static_cast<unsigned int>(k_lastSheet))
		{
			if (!strings->isPackSheetLoaded(k_japanesePack, state.sheet))
			{
				// One call asks for the sheet, the next caches from it. A sheet that cannot be
				// loaded is passed over, or the pass would never end.
				if (strings->preloadPackSheet(k_japanesePack, state.sheet, false))
					return 0;
				char sheet[16];
				std::snprintf(sheet, sizeof(sheet), "%u", state.sheet);
				MenuLog("BruteForceCacheStrings: Japanese sheet not loaded, its glyphs are not cached", sheet);
			}
			else if (static_cast<int>(state.index) < strings->getNumberOfStrings(static_cast<int>(state.sheet),
																					static_cast<int>(k_japanesePack)))
			{
				const char* text = strings->getStringIdx(static_cast<int>(state.sheet), 0, k_japanesePack);
				if (text && canPreload)
					movie->PreloadGlyphs(text, k_mainFace, size, true, false, nullptr);
			}
		}
	}
	// Advance: the next sheet of this size, else the first sheet of the next size.
	if (state.sheet + 1 <= static_cast<unsigned int>(k_lastSheet))
	{
		m_stringCachingCursor = static_cast<int>(
			state.size == 0 ? CacheState::Pack(k_firstCacheSize, 0) : CacheState::Pack(state.size, state.sheet + 1));
		return 0;
	}
	const unsigned int next = nextCacheSize(state.size);
	if (next == 0)
		return 1;
	m_stringCachingCursor = static_cast<int>(CacheState::Pack(next, 0));
	return 0;
}

void MenuManager::ForceAllTextureToVRam()
{
	for (int i = 0; i < 3; ++i)
		RenderFX::ForceTexturesToVRAM(true, nullptr);
}

bool MenuManager::enableAsianFont(bool /*enable*/)
{
	return true;
}

void MenuManager::_CheckMainFont()
{
	const std::string file = std::string(k_mainFace) + ".ttf";
	if (!m_movies[0] || !m_movies[0]->IsLoaded() || !_IsDataFile(file.c_str()))
		return;
	gameswf::glyph_provider* glyphs = glyphProviderOf(m_movies[0]);
	if (!glyphs)
		return;
	gameswf::clear_first_error();
	gameswf::face_entity* face = glyphs->get_face_entity(k_mainFace, false, false);
	const std::string kitError = gameswf::get_first_error();
	if (!face || !face->m_face)
	{
		_FailStartup(file.c_str(), "the font cannot be read" + (kitError.empty() ? std::string() : " (" + kitError + ")"));
		return;
	}
	// A file cut short still opens: FreeType shortens the tables the cut runs through and the
	// glyphs past it come out empty, so every text would be missing without a word. The table
	// directory says how long each table must be.
	if (const gameswf::membuf* bytes = face->m_fontdata)
	{
		const zad::u8* d = bytes->data();
		const zad::u64 size = bytes->size();
		const zad::u64 tables = size >= 12 ? (static_cast<zad::u64>(d[4]) << 8 | d[5]) : 0;
		for (zad::u64 i = 0; i < tables && 12 + 16 * (i + 1) <= size; ++i)
		{
			const zad::u8* e = d + 12 + 16 * i;
			const zad::u64 offset = static_cast<zad::u64>(e[8]) << 24 | e[9] << 16 | e[10] << 8 | e[11];
			const zad::u64 length = static_cast<zad::u64>(e[12]) << 24 | e[13] << 16 | e[14] << 8 | e[15];
			if (offset + length > size)
			{
				_FailStartup(file.c_str(), "the font is damaged: its table \"" + std::string(reinterpret_cast<const char*>(e), 4) +
											   "\" runs past the end of the file (" + std::to_string(size) + " bytes)");
				return;
			}
		}
	}
	FT_Face ft = face->m_face;
	for (FT_Long glyph = 0; glyph < ft->num_glyphs; ++glyph)
		if (FT_Load_Glyph(ft, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE) != 0)
		{
			_FailStartup(file.c_str(), "the font is damaged: its glyph " + std::to_string(glyph) + " of " +
										   std::to_string(ft->num_glyphs) + " cannot be read");
			return;
		}
}
