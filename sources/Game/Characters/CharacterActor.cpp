// The character as an actor of a level: construction of its parts, set-up from its design
// rows, the per-frame update in its fixed order, commands and interaction, the state
// machine's guards, death with the experience for a kill, and revival with a body by kind.
#include "AnimManager.h"
#include "Arrays.h"
#include "CharacterHost.h"
#include "Character.h"
#include "GameRules.h"
#include "ItemObject.h"
#include "ObjectHost.h"
#include "ObjectLog.h"
#include "ObjectManager.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"
#include "RenderObject.h"
#include "SoundManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Null until SetCharacterHost is called; every use in this file checks for null first, so effects,
// scripts and sounds are skipped without a host.
ICharacterHost* s_characterHost = nullptr;

// Ids in the character's property sheets as read through PROPS_GetRaw, PROPS_GetInt and
// _GetProperty.
const zad::s32 k_propKillCount = 16;
const zad::s32 k_propDeathCount = 17;
const zad::s32 k_propValueXP = 24;
const zad::s32 k_propRespawnTime = 10;
const zad::s32 k_propScaleX = 11;
const zad::s32 k_propSneakSpeed = 141;

// Keeps a row index only when table T has that row; otherwise returns the fixed fallback row. For
// example, with an AI id of 99 that the AI table lacks, GetCharAIId answers 7.
template <class T>
int RowOr(zad::s32 row, int fallback)
{
	return T::row(row) ? row : fallback;
}

ObjectBase* NewCharacter()
{
	return new Character();
}

// Tests the category before the dynamic_cast, so only objects filed as characters are returned;
// null input or any other object yields null.
Character* LiveCharacter(GameObject* object)
{
	if (!object || object->GetCategory() != OBJCAT_CHARACTER)
		return nullptr;
	return dynamic_cast<Character*>(object);
}
} // namespace

// Reads the shared host pointer that SetCharacterHost installs.
ICharacterHost* GetCharacterHost()
{
	return s_characterHost;
}

void SetCharacterHost(ICharacterHost* host)
{
	s_characterHost = host;
}

void Character::InstallFactories()
{
	// Both creation rows build the same class. InitPost tells the hero apart by the game type
	// "Player".
	ObjectManager::SetFactory("Character", &NewCharacter);
	ObjectManager::SetFactory("Player", &NewCharacter);
}

// Shared by the constructors. The controller is owned here and deleted by the destructor. Every
// state id below CS_COUNT is registered, so the state machine can enter any of them.
void Character::_InitActor()
{
	m_controller = nullptr;
	m_templateRow = -1;
	m_scripted = false;
	m_spawned = false;
	m_auraOffset = 0;
	m_summoner = nullptr;
	m_hasKilled = false;
	m_interest = nullptr;
	m_interestType = -1;
	m_interestTimer = 0;
	m_interestIsCharacter = false;
	m_pendingGoldText = -1;
	m_pendingXPText = -1;
	m_footprintFX = -1;
	m_animSetBuilt = -1;
	m_frameCounter = 0;
	m_auraEffect = -1;
	m_modelRefused = false;
	m_category = OBJCAT_CHARACTER;
	m_obstacleSteering = true;
	SetActive(true);
	m_controller = new LocalCharacterController(this);
	CharTimers::SetCharacter(this);
	CharAI::SetCharacter(this);
	CharAnimator::SetCharacter(this);
	CharStateMachine::SetCharacter(this);
	for (int id = 0; id < CharStateMachine::CS_COUNT; ++id)
		RegisterState(id);
}

Character::~Character()
{
	// Bodies and scene nodes go first, then every effect that still points at this character
	// (footprints, aura, markers): nothing may keep the pointer once the character is gone.
	SetPhysicalObject(nullptr);
	FreeRenderObject();
	DisableStateFX();
	DropMarkers();
	ReleaseTrail();
	if (ICharacterHost* host = GetCharacterHost())
	{
		if (m_footprintFX != -1)
			host->EndAnimatedFX(m_footprintFX, this);
		host->DropObjectFX(this);
	}
	m_footprintFX = -1;
	Flush();
	delete m_controller;
	m_controller = nullptr;
}

void Character::DeclareProperties()
{
	GameObject::DeclareProperties();
	// InitPost looks up this name in the character table to choose the template row of a character
	// that is not the player.
	AddProperty("charpropsname", m_charPropsName);
}

// A character without a controller is always allowed to act.
bool Character::CTRLMayAct() const
{
	return !m_controller || m_controller->MayAct();
}

// ---- design rows ----

int Character::GetCharAIId() const
{
	// The AI row comes from property 0 ... here property 1, falling back to row 7.
	return RowOr<Arrays::AITable>(PROPS_GetRaw(1), 7);
}

const Structs::AIProps* Character::GetCharAI() const
{
	return Arrays::AITable::row(GetCharAIId());
}

bool Character::IsMiniBoss() const
{
	// Flag bit 1 marks a mini-boss, bit 2 a boss and bit 4 a sitting character. A missing AI row
	// answers false for all three.
	const Structs::AIProps* ai = GetCharAI();
	return ai && (ai->flags & 1);
}

bool Character::IsBoss() const
{
	const Structs::AIProps* ai = GetCharAI();
	return ai && (ai->flags & 2);
}

bool Character::IsCharSitting() const
{
	const Structs::AIProps* ai = GetCharAI();
	return ai && (ai->flags & 4);
}

int Character::GetCharAIFactionId() const
{
	return RowOr<Arrays::AIFactionTable>(PROPS_GetRaw(0), 4);
}

int Character::GetCharModelId() const
{
	// A faery's model row is offset by its master's faery element. The final row must exist in the
	// model dictionary, else -1, and GetCharModelName then returns null.
	zad::s32 row = PROPS_GetRaw(3);
	if (m_kind == k_kindFaery)
	{
		const Character* master = dynamic_cast<const Character*>(m_master);
		if (master)
			row += master->GetFaeryElement();
	}
	return Arrays::ModelDict::row(row) ? row : -1;
}

const char* Character::GetCharModelName() const
{
	const Structs::ColladaFile* row = Arrays::ModelDict::row(GetCharModelId());
	return row ? row->fileName.text : nullptr;
}

int Character::GetCharAnimTableId() const
{
	return RowOr<Arrays::CharAnimTable>(PROPS_GetRaw(2), 5);
}

int Character::GetCharUniqueAnimSetId() const
{
	// Packs the animation row into the high bits and ORs in the skill list id. For example,
	// animation row 3 with skill list 2 gives 3*256|2 = 770. An unknown animation row uses row 5,
	// giving 1280|list.
	const zad::s32 row = PROPS_GetRaw(2);
	const int anim = Arrays::CharAnimTable::row(row) ? row << 8 : 5 * 256;
	return anim | GetCharSkillListId();
}

int Character::GetCharSoundsId() const
{
	return RowOr<Arrays::CharSoundsTable>(PROPS_GetRaw(7), 2);
}

int Character::GetCharDialogsId() const
{
	return RowOr<Arrays::ConditionalDialogs>(PROPS_GetRaw(9), 0);
}

int Character::GetFXBlood() const
{
	// Blood and footprint effects both come from the same effect row, with row 0 as the fallback.
	// Either answers -1 when even that row is missing.
	const Structs::CharEffect* row = Arrays::CharEffectTable::row(RowOr<Arrays::CharEffectTable>(PROPS_GetRaw(6), 0));
	return row ? row->bloodEffect : -1;
}

int Character::GetFXFootprint() const
{
	const Structs::CharEffect* row = Arrays::CharEffectTable::row(RowOr<Arrays::CharEffectTable>(PROPS_GetRaw(6), 0));
	return row ? row->footprintEffect : -1;
}

float Character::GetWalkAnimSpeed() const
{
	const Structs::AIProps* ai = GetCharAI();
	// Both animation speeds scale the AI row's factor by m_speedFactor, and default to 1 without a
	// row.
	return (ai ? ai->walkAnimSpeed : 1.0f) * m_speedFactor;
}

float Character::GetAttackAnimSpeed() const
{
	const Structs::AIProps* ai = GetCharAI();
	return (ai ? ai->attackAnimSpeed : 1.0f) * m_speedFactor;
}

int Character::GetAttackDelay() const
{
	const Structs::AIProps* ai = GetCharAI();
	return ai ? ai->attackDelay : 0;
}

float Character::GetSpeed() const
{
	const Structs::AIProps* ai = GetCharAI();
	// Property 141 acts as a percentage. For example, walk speed 300, m_speedFactor 1 and property
	// 141 at 50 give 300*1*50*0.01 = 150. Without an AI row the speed is 0.
	return (ai ? ai->walkSpeed : 0.0f) * m_speedFactor * static_cast<float>(PROPS_GetInt(k_propSneakSpeed)) * 0.01f;
}

namespace
{
//! The column of the character's animation row for its equipment: 0 sneaking, 1 staff, 2 dual
//! wielding, 3 two-handed, 4 main hand, 5 otherwise.
int EquipmentCase(const Character& c, bool testSneak)
{
	// The first match wins, so a staff outranks dual wielding and a two-hander outranks a
	// main-hand weapon. Sneaking is tested only when asked.
	if (testSneak && c.IsSneaking())
		return 0;
	if (c.HasStaff())
		return 1;
	if (c.IsDualWielding())
		return 2;
	if (c.HasTwoHander())
		return 3;
	if (c.HasMainHandWeapon())
		return 4;
	return 5;
}
} // namespace

int Character::GetAttackAnim() const
{
	const Structs::CharAnim* row = Arrays::CharAnimTable::row(GetCharAnimTableId());
	if (!row)
		return -1;
	// Attacks never test sneaking, so case 0 is not reached here. Index 0 and 5 both read the
	// unarmed column.
	const zad::s32 columns[] = {row->attackUnarmed, row->attackStaff, row->attackDualWield, row->attackTwoHanded,
								row->attackOneHanded, row->attackUnarmed};
	return columns[EquipmentCase(*this, false)];
}

int Character::GetWalkAnim() const
{
	const Structs::CharAnim* row = Arrays::CharAnimTable::row(GetCharAnimTableId());
	if (!row)
		return -1;
	const zad::s32 columns[] = {row->walkSneaking, row->walkStaff, row->walkDualWield, row->walkTwoHanded,
								row->walkOneHanded, row->walkUnarmed};
	return columns[EquipmentCase(*this, true)];
}

int Character::GetIdleAnim() const
{
	const Structs::CharAnim* row = Arrays::CharAnimTable::row(GetCharAnimTableId());
	if (!row)
		return -1;
	const zad::s32 columns[] = {row->idleSneaking, row->idleStaff, row->idleDualWield, row->idleTwoHanded,
								row->idleOneHanded, row->idleUnarmed};
	return columns[EquipmentCase(*this, true)];
}

int Character::GetNumComboAttack() const
{
	const Structs::AnimTpl* row = Arrays::AnimTable::row(GetAttackAnim());
	// Play mode 1 marks an attack animation whose steps are combo hits. Any other mode counts as
	// no combo.
	return row && row->playMode == 1 ? static_cast<int>(row->steps.count) : 0;
}

bool Character::HasComboAttack() const
{
	const Structs::AnimTpl* row = Arrays::AnimTable::row(GetAttackAnim());
	return row && row->playMode == 1;
}

int Character::FindSoundRow(const char* name)
{
	return Arrays::GetMemberIDByString<Arrays::Sounds>(name);
}

// ---- set-up ----

void Character::InitPost()
{
	// The player's row comes from the save game. Other characters use their "charpropsname" when
	// set, and otherwise keep the row given before (for example by InitSpawned).
	const bool player = GetGameType() == "Player";
	if (player)
		m_templateRow = PlayerTemplateRow(m_templateRow);
	else if (!m_charPropsName.empty())
		m_templateRow = Arrays::GetMemberIDByString<Arrays::CharacterTable>(m_charPropsName.c_str());
	LoadBaseProperties(m_templateRow);
	RecalcProperties(true);

	if (const char* model = GetCharModelName())
		m_sceneFile = model;
	// Properties 11 to 13 of the base sheet are percentages. For example, 120 on each axis gives a
	// scale of 1.2.
	m_scale = Point3D<float>(static_cast<float>(_GetProperty(BaseSheet(), k_propScaleX)) * 0.01f,
							 static_cast<float>(_GetProperty(BaseSheet(), k_propScaleX + 1)) * 0.01f,
							 static_cast<float>(_GetProperty(BaseSheet(), k_propScaleX + 2)) * 0.01f);
	GameObject::InitPost();
	// A character whose condition fails is hidden and deleted before any model check, script or
	// effect is set up.
	if (!MeetCondition())
	{
		SetVisible(false);
		Delete();
		return;
	}
	// The hero stays, set up in full: its level sees the refusal and does not start.
	if (!_CheckModel(player ? "Hero cannot be drawn" : "Character left out of the level") && !player)
	{
		_LeaveOut();
		return;
	}
	SetAnimationSet();
	LoadSounds();

	const Structs::AIProps* ai = GetCharAI();
	const char* script = ai ? ai->behaviourScript.text : nullptr;
	// A behaviour script starting with '_' is installed by name, and its result becomes the
	// character's kind. This can make a character a merchant, monster and so on, and it overrides
	// the kind set here for the player.
	if (script && script[0] == '_')
		m_kind = SetScriptByName(script);
	else if (!player)
		SetScriptDefault();
	else
	{
		m_kind = k_kindPlayer;
		SetScriptPlayer();
	}
	if (ai && ai->externalScript.text && ai->externalScript.text[0])
		SetExternalScript(ai->externalScript.text, true);

	// The aura is the AI row's attached effect shifted by m_auraOffset. A negative sum means no
	// aura, and m_auraEffect then stays -1.
	if (ai && ai->attachedEffect + m_auraOffset >= 0)
		if (ICharacterHost* host = GetCharacterHost())
		{
			m_auraEffect = ai->attachedEffect + m_auraOffset;
			host->BeginAnimatedFX(m_auraEffect, this);
		}

	// Only the player reads keys and touch. Every other character's controller gets no input.
	m_controller->setInputType(m_kind == k_kindPlayer ? Controller::INPUT_KEYS_AND_TOUCH : Controller::INPUT_NONE);
	if (m_kind == k_kindPlayer)
	{
		if (ICharacterHost* host = GetCharacterHost())
			host->SetLevelPlayer(this);
		// The player's sheets are refilled in this fixed order, from inventory, equipment, skills,
		// faeries and saved values through base, gear, skill and faery properties, and then
		// recalculated once.
		LoadInventory();
		InitEquipment();
		ResetGearsProperties();
		LoadSkills();
		LoadFaeries();
		LoadSavedProperties();
		LoadBaseProperties(m_templateRow);
		LoadGearsProperties();
		LoadSkillProperties();
		if (const Structs::Faery* faery = GetCharFaery(m_faeryId))
			LoadFaeryProperties(faery->propertiesName.c_str());
		RecalcProperties(true);
		SetGoldCap(999999999);
		// The potion cap is property 135 plus the rules' extra potions, held at 0 or more.
		SetPotionCap(std::max(0, PROPS_GetInt(135) + GameRules::ExtraPotions()));
		InitMarkers();
	}
	// The home position and rotation are taken after all set-up. Revive(nullptr) then builds the
	// physical body without raising the revival event, because m_dead is still false.
	m_homePosition = GetPosition();
	m_homeRotation = GetRotation();
	Revive(nullptr);
	RegenHP(-1);
	RegenMP(-1);
	SetSkillsAndSpells();
}

bool Character::_CheckModel(const char* outcome)
{
	m_modelRefused = false;
	// A character that names no model file has nothing that could be refused.
	if (m_sceneFile.empty())
		return true;
	const RenderObject* const model = m_renderObject;
	const zad::u32 refused = model && model->GetNode() ? model->GetRefusedParts() : 0;
	if (model && model->GetNode() && refused == 0)
		return true;
	m_modelRefused = true;
	const std::string why = refused ? "damaged, " + std::to_string(refused) + (refused == 1 ? " part" : " parts") +
										  " of it refused"
									: std::string("missing or refused");
	ObjectLog((std::string(outcome) + " (model \"" + m_sceneFile + "\" " + why + "):").c_str(), GetName());
	return false;
}

void Character::_LeaveOut()
{
	// The render object is freed before the character is hidden and deleted, so nothing of it
	// stays drawn.
	FreeRenderObject();
	SetVisible(false);
	Delete();
}

void Character::InitFinal()
{
	GameObject::InitFinal();
	// Only a faery is moved here. It is placed one look vector in front of the player, and does
	// not move when there is no player.
	if (m_kind != k_kindFaery)
		return;
	IObjectHost* host = GetObjectHost();
	GameObject* player = host ? host->GetPlayer() : nullptr;
	if (!player)
		return;
	Point3D<float> look;
	player->GetLookAtVec(look);
	SetPosition(player->GetPosition() + look);
}

void Character::InitSpawned(int row, const Point3D<float>& position)
{
	// m_spawned makes CanRespawn false and GetRespawnDelay 0 for this character.
	m_templateRow = row;
	m_homePosition = position;
	m_spawned = true;
	SetPosition(position);
	InitPost();
	// InitPost may have deleted the character (failed condition or refused model); it is then left
	// hidden and unfinished.
	if (HasBeenMarkedForDeletion())
		return;
	InitFinal();
	SetVisible(true);
	SM_SetSpawnState();
}

void Character::InitSummoned(const char* name, const Point3D<float>& position, GameObject* master, int level,
							 int skillLevel)
{
	m_charPropsName = name ? name : "";
	m_homePosition = position;
	SetPosition(position);
	InitPost();
	if (HasBeenMarkedForDeletion())
		return;
	InitFinal();
	if (m_renderObject)
		m_renderObject->SetPosition(position);
	// A summon's sheets are rebuilt after InitPost, with the level given and property 116 set to
	// the skill level. It is then filled up, entered into its zone and kept out of later zoning.
	ResetAllProperties();
	LoadBaseProperties(m_templateRow);
	PROPS_SetInt(k_propLevel, level);
	PROPS_SetInt(116, skillLevel);
	RecalcProperties(true);
	RegenHP(-1);
	RegenMP(-1);
	ZoneEntered();
	DisableZoning();
	SetVisible(true);
	AI_SetMaster(master);
	SM_SetSpawnState();
}

// ---- the frame ----

void Character::Update()
{
	const bool autoCulling = m_renderObject != nullptr;
	// A character with a render object that fails the culling test skips the whole frame, unless
	// it is scripted.
	if (autoCulling && !TestCullingBeforeUpdate(GetWorldBox()) && !m_scripted)
		return;
	// A dead character that is already hidden and cannot respawn does nothing more.
	if (m_dead && !IsVisible() && !CanRespawn())
		return;
	// While the controller may not act, any heading in progress is cancelled through the
	// null-object overload.
	if (!CTRLMayAct())
		CTRL_HeadToward(static_cast<GameObject*>(nullptr));
	// The order matters: controller input, then timers (whose expiry raises AI events), then the
	// AI, the state machine, the animator and finally the base object.
	m_controller->update();
	CharTimers::Update();
	CharAI::Update();
	CharStateMachine::Update();
	CharAnimator::Update();
	GameObject::Update();
	// Every eighth frame: the player's skill usability, and every character's status effect.
	const bool eighthFrame = (++m_frameCounter & 7) == 0;
	if (m_kind == k_kindPlayer)
	{
		UpdateObjectOfInterest();
		// A change flagged by m_skillsDirty is applied on the next frame instead of waiting for
		// the eighth.
		if (m_skillsDirty || eighthFrame)
		{
			m_skillsDirty = false;
			UpdateSkills();
		}
	}
	ICharacterHost* host = GetCharacterHost();
	if (m_kind == k_kindMerchant && host)
	{
		// A merchant with a quest to give shows the quest marker instead of its aura.
		if (m_questMarker && m_auraEffect != -1)
		{
			host->EndAnimatedFX(m_auraEffect, this);
			m_auraEffect = -1;
		}
		else if (!m_questMarker && m_auraEffect == -1)
		{
			// The aura is restored with the fixed merchant row, not the AI row's attached effect.
			m_auraEffect = k_merchantAura;
			host->BeginAnimatedFX(m_auraEffect, this);
		}
	}
	if (eighthFrame)
		UpdateStateFX();
	if (m_kind == k_kindPlayer)
		UpdateMarkers();
	// During a cut scene, pending reward texts are held and shown on the first frame after it
	// ends.
	if (host && host->IsCutSceneRunning())
		return;
	if (m_pendingGoldText != -1)
	{
		F_ApplyScrollingCombatTextGold(this, m_pendingGoldText);
		m_pendingGoldText = -1;
	}
	if (m_pendingXPText != -1)
	{
		F_ApplyScrollingCombatTextXP(this, m_pendingXPText, "anim_reward_xp", 0xFF00FF00u);
		m_pendingXPText = -1;
	}
}

void Character::UpdatePath()
{
	// The request flag is read before the base update consumes it, so event 0 fires only on the
	// frame a requested path arrives.
	const bool pending = m_pathRequested;
	GameObject::UpdatePath();
	if (pending && m_path)
		RaiseEvent(0);
}

bool Character::UpdatePositionFromAnim() const
{
	// Without an animated root the animation position reads as the origin: following it would
	// throw the character there, so it keeps its own position.
	return (m_actionFlags & 1) != 0 && m_renderObject && m_renderObject->GetAnimNode();
}

bool Character::IsZonable() const
{
	// The player and its faery are never zoned. Others are zoned while their condition holds.
	if (m_kind == k_kindPlayer || m_kind == k_kindFaery)
		return false;
	return MeetCondition();
}

bool Character::IsInteractable() const
{
	if (HasBeenMarkedForDeletion() || m_dead)
		return false;
	// Followers, faeries, dummies and traps never take interaction, whatever their state.
	if (m_kind == k_kindFollower || m_kind == k_kindFaery || m_kind == k_kindDummy || m_kind == k_kindTrap)
		return false;
	return !CharStateMachine::SM_IsInLimbus();
}

void Character::UpdateObjectOfInterest()
{
	// An object that stops being interactable is dropped at once, not at the next search.
	if (m_interest && !m_interest->IsInteractableEx())
		m_interest = nullptr;
	IObjectHost* host = GetObjectHost();
	// The timer counts down by the frame time. The search below runs at most every 500 ms.
	m_interestTimer -= static_cast<zad::s32>(host ? host->GetDt() : 0);
	if (m_interestTimer > 0)
		return;
	m_interest = nullptr;
	m_interestType = -1;
	m_interestIsCharacter = false;
	m_interestTimer = 500;
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!objects)
		return;
	// The reach is the character's box width plus 200, and each candidate adds its own width.
	// Distances are compared squared. For example, widths of 50 and 30 allow up to 280 units.
	const float reach = GetWorldBox().maxEdge.x - GetWorldBox().minEdge.x + 200.0f;
	float best = FLT_MAX;
	for (const auto& entry : objects->GetEntries())
	{
		GameObject* other = entry.second.object && entry.second.object->IsGameObject()
								? static_cast<GameObject*>(entry.second.object)
								: nullptr;
		if (!other || other == this || !other->IsVisible())
			continue;
		Character* character = LiveCharacter(other);
		if (character)
		{
			// Neutral characters are skipped. Once a character is the pick, other objects are no
			// longer considered, though a nearer character still replaces it.
			if (AI_IsNeutral(character) || !character->IsInteractableEx())
				continue;
		}
		else if (m_interestIsCharacter || !other->IsInteractableEx())
			continue;
		const float limit = reach + (other->GetWorldBox().maxEdge.x - other->GetWorldBox().minEdge.x);
		const float d = (other->GetPosition() - GetPosition()).lengthSQ();
		if (d > limit * limit || d >= best)
			continue;
		best = d;
		m_interest = other;
		m_interestType = other->GetInteractionType();
		m_interestIsCharacter = character != nullptr;
	}
}

// ---- death and revival ----

void Character::Kill(GameObject* killer)
{
	m_dead = true;
	// A dead player only counts the death. It drops no loot and awards no experience.
	if (m_kind == k_kindPlayer)
	{
		PROPS_AddInt(k_propDeathCount, 1);
		return;
	}
	DropLoot(killer);
	if (!killer)
		return;
	Character* receiver = LiveCharacter(killer);
	if (!receiver || receiver->m_dead)
		return;
	// A summoned killer credits its summoner, and only a player receiver is rewarded.
	if (receiver->m_summoner)
		receiver = receiver->m_summoner;
	if (receiver->m_kind != k_kindPlayer)
		return;
	zad::s32 xp = std::max<zad::s32>(0, PROPS_GetRaw(k_propValueXP));
	// The award falls by 3/64 of the experience value for each level the receiver has over the
	// victim, and rises likewise for each level below. For example, a value of 640 gives a step of
	// 30: a level 12 receiver killing a level 10 victim gets 580, and a level 8 receiver gets 700.
	// The result is clamped to 0 through 2147483647.
	const zad::s64 d = static_cast<zad::s64>(receiver->PROPS_GetInt(k_propLevel)) - PROPS_GetInt(k_propLevel);
	if (d != 0)
	{
		const zad::s64 step = (3 * static_cast<zad::s64>(xp)) >> 6;
		const zad::s64 award = static_cast<zad::s64>(xp) - d * step;
		xp = static_cast<zad::s32>(std::max<zad::s64>(0, std::min<zad::s64>(award, 0x7FFFFFFF)));
	}
	receiver->GiveXP(xp);
	// The text is shown on the victim, not the receiver.
	F_ApplyScrollingCombatTextXP(this, xp, "anim_sct_xp", 0xFF0ED98Au);
	receiver->m_hasKilled = true;
	receiver->PROPS_AddInt(k_propKillCount, 1);
	const Structs::AIProps* ai = GetCharAI();
	if (ai)
		GameRules::UnlockTrophy(ai->killTrophy);
}

void Character::DropLoot(GameObject* killer)
{
	// Property 8 is the loot table row, and -1 means no loot.
	if (HasLoot())
		ItemObject::DropLootTable(PROPS_GetRaw(8), this, killer);
}

bool Character::CanRespawn() const
{
	// Spawned characters and those without a positive respawn time never respawn. Neither does one
	// that forgets its master and has none.
	if (m_spawned || PROPS_GetRaw(k_propRespawnTime) <= 0)
		return false;
	return !(m_forgetMaster && !m_master);
}

int Character::GetRespawnDelay() const
{
	if (m_spawned)
		return 0;
	const Structs::GameDifficulty* difficulty = GetGameRules() ? GetGameRules()->GetDifficultyData() : nullptr;
	const zad::s64 factor = difficulty ? difficulty->respawnDelayScale : 256;
	// The difficulty scale is an 8.8 factor applied to a respawn time that is itself read in 8.8.
	// With the default 256, a raw time of 2560 gives 2560*256>>16 = 10 seconds, or 10000 ms. The
	// result is clamped to a non-negative int.
	const zad::s64 seconds = (static_cast<zad::s64>(PROPS_GetRaw(k_propRespawnTime)) * factor) >> 16;
	return static_cast<int>(std::max<zad::s64>(0, std::min<zad::s64>(seconds * 1000, 0x7FFFFFFF)));
}

void Character::Revive(GameObject* by)
{
	const bool wasDead = m_dead;
	m_dead = false;
	RegenHP(-1);
	RegenMP(-1);
	IObjectHost* host = GetObjectHost();
	// Without a world the character revives without a physical body.
	ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
	if (world)
	{
		PhysicalWorld* physics = &world->GetPhysicalWorld();
		// A static-flagged character of any kind is a decor box.
		SetPhysicalObject(IsStatic() ? new PODecor(physics, this) : POCharacter::Create(physics, this, m_kind));
	}
	// A revival from death restarts what death stopped in the AI (a set-up is no revival).
	if (wasDead)
		RaiseEvent(3, by);
}

// ---- what the animator asks ----

void Character::PlayStepCues(const Structs::AnimStep& step)
{
	ICharacterHost* host = GetCharacterHost();
	if (!host)
		return;
	// An effect of -1 or a sound of -1 means none. An empty camera clip name plays no camera
	// animation.
	if (step.effect != -1)
		host->PlayAnimatedFX(step.effect, this, step.effectAttached != 0);
	if (step.cameraAnim.text && step.cameraAnim.text[0])
	{
		Point3D<float> look(0, 0, 0);
		// A directional camera clip is oriented by the look vector; otherwise it gets a zero
		// vector.
		if (step.cameraDirectional)
			GetLookAtVec(look);
		host->PlayCameraAnim(step.cameraAnim.text, step.cameraDirectional != 0, look);
	}
	if (step.sound != -1)
		host->PlaySoundFX(step.sound);
}

void Character::LoadSounds()
{
	SoundManager* sounds = SoundManager::s_instance;
	const Structs::CharSounds* row = Arrays::CharSoundsTable::row(GetCharSoundsId());
	if (!sounds || !row)
		return;
	// Only the hurt, death and two strike lists are preloaded.
	for (const data::DataList<zad::s32>* list : {&row->hurtSounds, &row->deathSounds, &row->strikeSoundsA, &row->strikeSoundsB})
		for (zad::u32 i = 0; i < list->count; ++i)
			sounds->LoadSound((*list)[i]);
}

void Character::AddClipToAnimSet(int set, int clip, int sound)
{
	// The sound is loaded even when the clip is negative or already listed.
	if (sound != -1 && SoundManager::s_instance)
		SoundManager::s_instance->LoadSound(sound);
	// Each clip is added once, in first-seen order. A negative clip is never added.
	if (clip >= 0 && std::find(m_animSetClips.begin(), m_animSetClips.end(), clip) == m_animSetClips.end())
	{
		m_animSetClips.push_back(clip);
		// The clip's library joins the shared set that the render object will play from.
		if (AnimManager* manager = AnimManager::GetCurrent())
			manager->addToSet(set, clip);
	}
}

bool Character::HasAnimSet(int set) const
{
	// A set compiled by this character answers true without asking the animation manager.
	if (set == m_animSetBuilt)
		return true;
	const AnimManager* manager = AnimManager::GetCurrent();
	return manager && manager->hasSet(set);
}

void Character::CompileAnimSet(int set)
{
	m_animSetBuilt = set;
	if (AnimManager* manager = AnimManager::GetCurrent())
		manager->compileSet(set);
}

void Character::AddSkillAnimsToSet(int set)
{
	// Entries without a skill row or animation row are skipped.
	for (int i = 0; i < GetNumSkillEntries(); ++i)
	{
		const Structs::Skill* skill = GetCharSkill(i);
		const Structs::AnimTpl* row = skill ? Arrays::AnimTable::row(skill->animRow) : nullptr;
		if (!row)
			continue;
		for (zad::u32 s = 0; s < row->steps.count; ++s)
		{
			// A step of kind 1 brings in a whole animation table. Other steps add their single
			// clip and sound.
			if (row->steps[s].stepKind == 1)
				_AddAnimTable(set, row->steps[s].clip, 0);
			else
				AddClipToAnimSet(set, row->steps[s].clip, row->steps[s].sound);
		}
	}
}

void Character::BeginFootprints()
{
	ICharacterHost* host = GetCharacterHost();
	// Any running footprint effect is ended first, so at most one runs per character.
	if (m_footprintFX != -1 && host)
		host->EndAnimatedFX(m_footprintFX, this);
	m_footprintFX = GetFXFootprint();
	if (host && m_footprintFX != -1)
		host->BeginAnimatedFX(m_footprintFX, this);
}

void Character::EndFootprints()
{
	ICharacterHost* host = GetCharacterHost();
	if (host && m_footprintFX != -1)
		host->EndAnimatedFX(m_footprintFX, this);
	m_footprintFX = -1;
}

// ---- guards ----

bool Character::CSM_Attack(int, void*, int, int&)
{
	// An attack is refused while the attack-delay status bit is set.
	return (m_status & k_attackDelay) == 0;
}

bool Character::CSM_Injured(int, void*, int, int&)
{
	return true;
}

bool Character::CSM_Interrupted(int, void*, int current, int&)
{
	// Only an attack in progress asks the AI whether it may be interrupted. Any other state always
	// allows it.
	return current == CS_ATTACK ? AI_IsInterruptable() : true;
}

// ---- commands ----

void Character::CTRL_LookAt(GameObject* object)
{
	if (object)
		CTRL_LookAt(object->GetPosition());
}

void Character::CTRL_WarpTo(const Point3D<float>& point)
{
	// The character is stopped after the jump so that no old destination pulls it back. Event 1
	// tells the AI.
	SetPosition(point);
	Stop();
	RaiseEvent(1);
}

void Character::CTRL_HeadTo(const Point3D<float>& point)
{
	SetDestination(point, true, true);
	RaiseEvent(0);
}

void Character::CTRL_HeadTo(GameObject* object)
{
	if (!object)
		return;
	SetDestination(object->GetPosition(), true, true);
	// Event 0 carries the object only in this overload; the point overload sends no data.
	RaiseEvent(0, object);
}

void Character::CTRL_MoveTo(GameObject* object)
{
	if (!object)
		return;
	PathTo(object->GetPosition());
	// The target object is set after PathTo, so this path follows the object.
	m_pathTarget = object;
}

void Character::CTRL_Stop()
{
	Stop();
	RaiseEvent(46);
}

void Character::CTRL_Attack(const Point3D<float>& point)
{
	CTRL_LookAt(point);
	AI_DoMeleeAttack(nullptr);
}

void Character::CTRL_Attack(GameObject* object)
{
	CTRL_LookAt(object);
	AI_DoMeleeAttack(object);
}

void Character::CTRL_UsePotion()
{
	// Ignored when the character is dead or has no potion. Otherwise one potion is consumed and
	// hit and mana points are regenerated with the -1 amount, as in InitHpMp.
	if (m_dead || !HasPotion())
		return;
	RemoveOnePotion();
	RegenHP(-1);
	RegenMP(-1);
}

void Character::CTRL_Kill(GameObject* killer)
{
	// A second kill of a dead character is ignored, so loot and experience are given once.
	if (m_dead)
		return;
	Kill(killer);
	ProgressLog("dead", GetName());
	RaiseEvent(2, killer);
}

float Character::CTRL__GetClickSensitivity() const
{
	const aabb<float>& box = GetWorldBox();
	// Half the larger horizontal extent of the world box. For example, a box 80 by 120 gives 60.
	return 0.5f * std::max(box.maxEdge.x - box.minEdge.x, box.maxEdge.y - box.minEdge.y);
}

void Character::CTRL_HeadToward(const Point3D<float>& direction)
{
	// A near-zero direction stops a heading in progress instead of turning.
	if (direction.lengthSQ() <= 0.0001f)
	{
		if (IsHeadingActive())
		{
			SetHeadingDirection(direction);
			Stop();
		}
		return;
	}
	// Skills and casts keep their facing; heading input is ignored meanwhile.
	if (CharStateMachine::SM_IsUsingSkill() || SM_IsCasting())
		return;
	if (GameObject* target = AI_GetTarget())
	{
		// Steering more than a right angle away from the current target drops it. While a target
		// remains, it keeps the facing and the heading is not applied.
		if (direction.angle(target->GetPosition() - GetPosition()) > 1.5707964f)
		{
			AI_SetTarget(nullptr);
			AI_SyncLastTarget();
		}
		if (AI_GetTarget())
			return;
	}
	SetHeadingDirection(direction);
	RaiseEvent(0);
}

void Character::CTRL_HeadToward(GameObject* object)
{
	if (object)
		CTRL_HeadToward(object->GetPosition() - GetPosition());
	else if (IsHeadingActive())
		CTRL_HeadToward(Point3D<float>(0, 0, 0));
}

void Character::CTRL_Click(const Point3D<float>& point, bool tap)
{
	if (SM_IsScared(true) || CharStateMachine::SM_IsStunned(true))
		return;
	ICharacterHost* host = GetCharacterHost();
	const bool dpad = host && host->IsUsingDPad();
	// While channeling, a drag sets the aim point and a tap clears it. No picking happens.
	if (m_channeling)
	{
		if (!tap)
		{
			m_aimPoint = point;
			m_aimPointValid = true;
		}
		else
			m_aimPointValid = false;
		return;
	}
	m_aimPointValid = false;
	const Structs::DesignSettings* settings = Arrays::DesignSettingsTable::row(0);
	const float enemyRadius = settings ? settings->enemyPickRadius : 0.0f;
	const float otherRadius = settings ? settings->characterPickRadius : 0.0f;
	const float objectRadius = settings ? settings->objectPickRadius : 0.0f;
	ObjectManager* objects = ObjectManager::GetInstance();
	Character* picked = nullptr;
	float best = 999999.0f;
	if (objects)
	{
		// The nearest interactable character within the pick radius wins, using the enemy radius
		// for enemies. With the directional pad only enemies count, and neutral characters never
		// do.
		for (ObjectBase* base : objects->GetCharacterList())
		{
			Character* other = dynamic_cast<Character*>(base);
			if (!other || other == this || !other->IsInteractable())
				continue;
			const bool enemy = AI_IsEnemy(other);
			if ((dpad && !enemy) || AI_IsNeutral(other))
				continue;
			const float d = (other->GetPosition() - point).lengthSQ();
			if (d < best && other->IsNearby(point, enemy ? enemyRadius : otherRadius))
			{
				best = d;
				picked = other;
			}
		}
	}
	if (picked)
	{
		m_stickyTarget = true;
		AI_SetTarget(picked);
		m_stickyTarget = true;
		return;
	}
	if (dpad)
		return;
	// A drag with no character picked clears the target and heads straight for the point.
	if (!tap)
	{
		AI_SetTarget(nullptr);
		AI_SyncLastTarget();
		CTRL_HeadTo(point);
		return;
	}
	GameObject* object = nullptr;
	best = 999999.0f;
	if (objects)
	{
		for (const auto& entry : objects->GetEntries())
		{
			ObjectBase* base = entry.second.object;
			if (!base || !base->IsGameObject() || base == this)
				continue;
			GameObject* other = static_cast<GameObject*>(base);
			// On a tap, objects of game type "Character" are skipped; they were the character
			// pass's to pick.
			if (!other->IsInteractable() || other->GetGameType() == "Character")
				continue;
			const float d = (other->GetPosition() - point).lengthSQ();
			if (d < best && other->IsNearby(point, objectRadius))
			{
				best = d;
				object = other;
			}
		}
	}
	if (object)
	{
		AI_SetTarget(object);
		return;
	}
	// A tap on empty ground clears the target and walks there by path.
	AI_SetTarget(nullptr);
	AI_SyncLastTarget();
	CTRL_MoveTo(point);
}

void Character::Interact(GameObject* other)
{
	SM_SetInteractState(3, other, false);
	if (m_questMarker)
		return;
	// A character showing a quest marker takes the interact state but raises no interaction event.
	RaiseEvent(4, other);
	if (m_kind == k_kindMerchant)
	{
		// The shop itself opens in the menus; the stock is rolled once and kept.
		if (PROPS_GetRaw(8) == -1 || !LiveCharacter(other))
			return;
		const Structs::Merchant* merchant = Arrays::MerchantTable::row(PROPS_GetRaw(8));
		// The stock is rolled only while the merchant holds no items, so the shop keeps its first
		// roll. Only characters trigger it.
		if (merchant && GetNumItems() == 0)
			for (zad::u32 i = 0; i < merchant->stock.count; ++i)
				AddLoot(merchant->stock[i].lootRow, 0, 0);
		return;
	}
	ICharacterHost* host = GetCharacterHost();
	IObjectHost* level = GetObjectHost();
	const Structs::ConditionalDialog* dialogs = Arrays::ConditionalDialogs::row(GetCharDialogsId());
	if (!host || !level || !level->HasLevel() || !dialogs)
		return;
	// The first entry whose condition holds, whose script exists and whose script is not already
	// running is started. The rest are skipped.
	for (zad::u32 i = 0; i < dialogs->entries.count; ++i)
	{
		const int script = host->GetScriptIdFromName(dialogs->entries[i].scriptName.text, false);
		if (!level->DoesMeetCondition(dialogs->entries[i].condition) || script < 0 || host->IsScriptRunning(script))
			continue;
		host->StartScript(script);
		return;
	}
}
