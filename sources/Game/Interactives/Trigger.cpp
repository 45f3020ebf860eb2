/*
 * Runs the level's triggers. A base trigger counts activations and a re-activation delay. A usable
 * object plays its animation, sound and script when a character uses it. A zone starts its script
 * while the player touches it. A level exit may unlock a trophy and then loads another level or
 * the world map. Activate counts one use and restarts the delay, Update counts the delay down by
 * the host's frame time, and CanActivate holds activation back until the count allows it and the
 * delay has run out. Design rows and script ids are resolved in InitPost, before any update reads
 * them.
 */
#include "Trigger.h"

#include "Arrays.h"
#include "Character.h"
#include "InteractivesHost.h"
#include "ObjectHost.h"
#include "ObjectLog.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"
#include "RenderObject.h"
#include "SpawnPoint.h"

#include <cmath>

namespace
{
//! The physical world behind the object host, or null outside a level.
PhysicalWorld* hostWorld()
{
	IObjectHost* host = GetObjectHost();
	// Null when there is no host or its world is not an ObjectWorld; callers then create no
	// physics.
	ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
	return world ? &world->GetPhysicalWorld() : nullptr;
}

int scriptIdOf(const std::string& name)
{
	// An empty name gives -1, the "no script" value that callers test before starting a script;
	// otherwise the host's lookup decides.
	return name.empty() ? -1 : GetInteractivesHost().GetScriptIdFromName(name.c_str());
}

//! Levels whose far exits grant the trophies of how the player fought.
const char* const k_trophyLevels[] = {
	"003_SOUTHROAD_gvmerge.xml",		   "005_WELL_01_gvmerge.xml",	  "007_WINDMILL_ENTRANCE_gvmerge.xml",
	"012_STONEBRIDGE_gvmerge.xml",		   "014_PLENKO_COURTYARD_gvmerge.xml",
	"016_PLENKO_LIVING_QUARTER_gvmerge.xml", "024_DARKWOOD_CEMETARY_gvmerge.xml",
	"020_DAVODI_FORGE_gvmerge.xml",		   "026_ANCIENT_RUINS_gvmerge.xml"};
} // namespace

// ---- Trigger ----

Trigger::Trigger() : m_activations(0), m_triggerCount(1), m_triggerDelay(0), m_delayLeft(0)
{
}

void Trigger::DeclareProperties()
{
	// Zone's properties are declared first. A triggercount of 1 allows one activation, and a
	// negative one allows any number (see CanActivate).
	Zone::DeclareProperties();
	AddProperty("triggercount", m_triggerCount, 1);
	AddProperty("triggerdelay", m_triggerDelay, 0);
}

void Trigger::Update()
{
	// Only a pending delay counts down. With a dt of 16 and a delay of 40, three updates bring it
	// to -8, which CanActivate treats as elapsed.
	if (m_delayLeft >= 1)
	{
		IObjectHost* host = GetObjectHost();
		// Without a host no time passes, so a pending delay stays pending.
		m_delayLeft -= host ? static_cast<zad::s32>(host->GetDt()) : 0;
	}
}

void Trigger::Activate()
{
	// A delay of 0 leaves the trigger ready again at once, subject to the count.
	m_delayLeft = m_triggerDelay;
	++m_activations;
}

bool Trigger::CanActivate() const
{
	// A negative count means no limit. With a count of 2, a third check finds 2 activations and
	// refuses.
	if (m_triggerCount >= 0 && m_activations >= m_triggerCount)
		return false;
	return m_delayLeft <= 0;
}

// ---- TriggerObject ----

TriggerObject::TriggerObject() : m_dataRow(-1), m_scriptId(-1)
{
	// Starts non-static; Interact switches m_static to true once the object is used.
	m_static = false;
	m_active = true;
}

void TriggerObject::DeclareProperties()
{
	Trigger::DeclareProperties();
	AddProperty("data", m_data);
	AddProperty("script", m_script);
}

void TriggerObject::InitPost()
{
	// -1 when the data name matches no design row, which hides the object below.
	m_dataRow = FindDesignRow<Arrays::TriggerObjects>(m_data);
	const Structs::TriggerObject* row = DesignRowAt<Arrays::TriggerObjects>(m_dataRow);
	// A model of -1 keeps the default scene file; the file is set before Zone::InitPost runs.
	if (row && row->model != -1)
		m_sceneFile = ModelFileName(row->model);
	m_scriptId = scriptIdOf(m_script);
	Zone::InitPost();
	// A missing row or an unmet condition hides the object and returns before any animation,
	// physics or sound is set up; only a missing row is logged.
	if (m_dataRow == -1 || !MeetCondition())
	{
		if (m_dataRow == -1)
			InteractivesLog("Trigger object without a design row hidden", m_name + " (" + m_data + ")");
		SetVisible(false);
		return;
	}
	if (m_renderObject)
		m_renderObject->PlayBuiltinAnim("Idle", false);
	// Without a physical world the object has no physical object, so InitFinal and Interact skip
	// tile marking.
	if (PhysicalWorld* world = hostWorld())
		SetPhysicalObject(new PODecor(world, this));
	InteractivesHost& host = GetInteractivesHost();
	if (host.HasSoundManager())
		host.LoadSound(row->sound);
}

void TriggerObject::InitFinal()
{
	// Marks the object's tiles with every mask bit set; objects hidden in InitPost have no
	// physical object and mark nothing.
	if (m_physicalObject)
		m_physicalObject->markTiles(0xFFFFFFFFu);
}

int TriggerObject::GetInteractionType() const
{
	const Structs::TriggerObject* row = DesignRowAt<Arrays::TriggerObjects>(m_dataRow);
	// -1 when the object has no design row.
	return row ? row->interactionType : -1;
}

void TriggerObject::Interact(GameObject* /*other*/)
{
	if (m_renderObject)
		m_renderObject->PlayBuiltinAnim("Activate", false);
	if (m_physicalObject)
	{
		// The tiles are unmarked before the switch to static and marked again after it, so the
		// marks are redone in the used state.
		m_physicalObject->unmarkTiles();
		m_static = true;
		m_physicalObject->markTiles(0xFFFFFFFFu);
	}
	if (const Structs::TriggerObject* row = DesignRowAt<Arrays::TriggerObjects>(m_dataRow))
		GetInteractivesHost().PlaySoundFX(row->sound, false);
	if (m_scriptId != -1)
		GetInteractivesHost().StartScript(m_scriptId);
	// Counting the activation makes IsInteractable false, so the object can be used only once.
	Activate();
}

void TriggerObject::Update()
{
	if (m_renderObject)
		m_renderObject->Update();
	// The pending interaction partner of the game object, recorded by the character that uses
	// the object.
	if (!m_interactionPartner)
		return;
	// The partner is cleared before Interact, so each recorded use is handled on a single update.
	GameObject* user = m_interactionPartner;
	m_interactionPartner = nullptr;
	Interact(user);
}

// ---- TriggerZone ----

TriggerZone::TriggerZone() : m_scope(-1), m_triggerType(-1), m_cineId(-1), m_scriptId(-1)
{
}

void TriggerZone::DeclareProperties()
{
	Trigger::DeclareProperties();
	AddProperty("scope", m_scope, -1);
	AddProperty("triggertype", m_triggerType, -1);
	AddProperty("cineID", m_cineId, -1);
	AddProperty("script", m_script);
}

void TriggerZone::InitPost()
{
	Zone::InitPost();
	m_scriptId = scriptIdOf(m_script);
}

void TriggerZone::Update()
{
	// The delay is counted down before any check below.
	Trigger::Update();
	InteractivesHost& host = GetInteractivesHost();
	Character* player = host.GetLevelPlayer();
	// No zone fires while the player is under script control.
	if (player && player->m_scripted)
		return;
	if (!CanActivate())
		return;
	// A trigger is zonable: outside every room in view it does nothing, zoning on or off.
	if (m_roomCount <= 0)
		return;
	if (!IsBeingActivated() || !MeetCondition())
		return;
	// A zone without a script does nothing. One whose script is still running waits without using
	// up an activation.
	if (m_scriptId == -1 || host.IsScriptRunning(m_scriptId))
		return;
	// The activation is counted before the script starts.
	Activate();
	host.StartScript(m_scriptId);
}

// ---- TriggerZoneExitLevel ----

TriggerZoneExitLevel::TriggerZoneExitLevel() : m_levelId(-1), m_entryPointId(-1), m_mapLocation(-1), m_question(-1)
{
}

void TriggerZoneExitLevel::DeclareProperties()
{
	TriggerZone::DeclareProperties();
	AddProperty("levelID", m_levelId, -1);
	AddProperty("levelName", m_levelName);
	AddProperty("entrypointID", m_entryPointId, -1);
	AddProperty("maploc", m_mapLocation, -1);
	AddProperty("question", m_question, -1);
}

void TriggerZoneExitLevel::InitPost()
{
	TriggerZone::InitPost();
	// Kept whole: a name longer than any fixed buffer still names its level.
	m_levelFile = m_levelName;
}

int TriggerZoneExitLevel::TrophyFor(const std::string& levelFile, bool killed, bool meleeDamage, bool spellDamage)
{
	// A level that is not on the list earns nothing, whatever its marks.
	bool listed = false;
	for (const char* name : k_trophyLevels)
		listed = listed || levelFile == name;
	if (!listed)
		return -1;
	// Leaving without a kill gives 23. With kills, only melee-only damage (25) or spell-only
	// damage (24) earns a trophy; both kinds or neither give -1.
	if (!killed)
		return 23;
	if (!meleeDamage && spellDamage)
		return 24;
	if (meleeDamage && !spellDamage)
		return 25;
	return -1;
}

void TriggerZoneExitLevel::Update()
{
	// Runs on each update while the player touches the exit and the condition holds; it bypasses
	// CanActivate, so the count and the delay do not apply here.
	if (!IsPlayerTouching() || !MeetCondition())
		return;
	InteractivesHost& host = GetInteractivesHost();
	Character* player = host.GetLevelPlayer();
	if (player)
	{
		Point3D<float> entry;
		if (SpawnPoint::GetPlayerEntryPosition(player, entry))
		{
			const Point3D<float> d = player->GetPosition() - entry;
			const double distance = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
											  static_cast<double>(d.z) * d.z);
			if (distance > k_trophyDistance)
			{
				const int trophy =
					TrophyFor(host.GetLevelFileName(), player->m_hasKilled, player->m_hitWithMelee, player->m_hitWithSpellOrSkill);
				if (trophy != -1)
					host.UnlockTrophy(trophy);
			}
		}
		// While a trophy is pending, the level change waits for a later update.
		if (host.HasTrophyPending())
			return;
	}
	ProgressLog(m_levelFile.empty() ? "leaving for the world map" : "leaving for the level",
				m_levelFile.empty() ? GetName() : m_levelFile);
	// An empty level file sends the player to the world map at m_mapLocation; otherwise the level
	// loads at m_entryPointId.
	if (!m_levelFile.empty())
		host.LoadLevel(m_levelFile.c_str(), m_entryPointId);
	else
		host.LoadWorldMap(m_mapLocation);
}
