// Re-localisation of the menus and pre-caching of the menus' glyphs.
#include "MenuBase.h"
#include "MenuManager.h"

void MenuManager::CacheStrings() {}

int MenuManager::ResetLocalization(bool stepByStep)
{
	if (!stepByStep)
		m_localisationCursor = 0;
	if (stepByStep && m_localisationCursor < m_menus.size())
	{
		MenuBase* menu = m_menus[m_localisationCursor++];
		menu->SetIsLocalised(false);
		if (menu->IsVisible())
			menu->ProcessLocalization();
		return 0;
	}
	for (; m_localisationCursor < m_menus.size(); ++m_localisationCursor)
	{
		MenuBase* menu = m_menus[m_localisationCursor];
		menu->SetIsLocalised(false);
		if (menu->IsVisible())
			menu->ProcessLocalization();
	}
	return 1;
}

int MenuManager::BruteForceCacheStrings()
{
	m_stringCachingDone = true;
	return 1;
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
