// The player's two markers (one over the object it aims at, one where it walks to) and the
// choice of the player's template row from the save game.
#include "Arrays.h"
#include "Character.h"
#include "CharacterHost.h"
#include "GameRules.h"
#include "ObjectHost.h"
#include "VisualFXManager.h"
#include "os.h"

#include <cstdio>

int Character::PlayerTemplateRow(int presetRow)
{
	const int saved = GameRules::GetCurrentCharacterRow();
	if (saved >= 0 && Arrays::CharacterTable::row(saved))
		return saved;
	if (saved >= 0)
	{
		// A damaged slot must not index past the table: the hero starts from the default row.
		char line[128];
		std::snprintf(line, sizeof(line), "Saved character row %d is not in the character table; using the default",
					  saved);
		zad::os::Printer::log(line, zad::ELL_WARNING);
	}
	else if (presetRow >= 0)
		return presetRow;
	const int row = Arrays::GetMemberIDByString<Arrays::CharacterTable>("KnightPlayerBase");
	GameRules::SetCurrentCharacterRow(row);
	return row;
}

void Character::InitMarkers()
{
	IObjectHost* objects = GetObjectHost();
	if (!objects || objects->GetPlayer() != this)
		return;
	const Structs::DesignSettings* settings = Arrays::DesignSettingsTable::row(0);
	if (!settings)
		return;
	DropMarkers();
	VisualFXManager& fx = VisualFXManager::s_inst;
	m_targetMarker = fx.GrabAnimatedFX(settings->targetMarker, nullptr);
	m_destinationMarker = fx.GrabAnimatedFX(settings->destinationMarker, nullptr);
	for (AnimatedFX* marker : {m_targetMarker, m_destinationMarker})
		if (marker)
		{
			marker->SetOffset(Point3D<float>(0, 0, 0));
			marker->SyncZadData(true);
			marker->SetVisible(false);
		}
}

void Character::DropMarkers()
{
	VisualFXManager::s_inst.DropAnimatedFX(m_targetMarker);
	VisualFXManager::s_inst.DropAnimatedFX(m_destinationMarker);
}

void Character::UpdateMarkers()
{
	if (!m_targetMarker && !m_destinationMarker)
		return;
	if (m_scripted)
	{
		// A scripted player (a cut-scene walks it) shows neither marker.
		for (AnimatedFX* marker : {m_targetMarker, m_destinationMarker})
			if (marker)
			{
				marker->SetOwner(nullptr);
				marker->SetVisible(false);
			}
		return;
	}
	const bool mayAct = CTRLMayAct();
	GameObject* target = AI_GetLastTarget();
	if (!target)
		target = m_interest;
	bool targetShown = false;
	if (m_targetMarker)
	{
		if (target && mayAct)
		{
			m_targetMarker->SetOwner(target);
			m_targetMarker->SetOffset(Point3D<float>(0, 0, 0));
			m_targetMarker->SyncZadData(true);
			m_targetMarker->SetVisible(true);
			targetShown = true;
		}
		else
		{
			// Hidden markers follow nothing: the old target may go away meanwhile.
			m_targetMarker->SetOwner(nullptr);
			m_targetMarker->SetVisible(false);
		}
	}
	if (!m_destinationMarker)
		return;
	ICharacterHost* host = GetCharacterHost();
	const bool hide = IsAtDestination() || !mayAct || targetShown || IsHeadingActive() || (host && host->IsUsingDPad());
	if (hide)
	{
		m_destinationMarker->SetVisible(false);
		return;
	}
	m_destinationMarker->SetOwner(nullptr);
	m_destinationMarker->SetOffset(GetFinalDestination());
	m_destinationMarker->SyncZadData(true);
	m_destinationMarker->SetVisible(true);
}
