// Melee combos and the interaction moment played by the real animator: a fighter's attack row is
// a sequence of nested attack rows whose clips (".bdae" libraries written at build time) carry
// the blow events; the level's scene time runs the clips on the fighter's scene, and their ends
// and events reach the AI as they do in a game, frame by frame.
#include "AIAnimatedTestSupport.h"
#include "AISDefault.h"
#include "ISceneNode.h"
#include "RenderObject.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace aianim;
// The letter each clip writes in a fighter's step log.
const char k_clipLetters[C_COUNT + 1] = "wsbrit";

// Animation rows. An attack is a sequence of wind-up, strike and recovery; the combo is three
// attacks; the swing is a single attack that is no combo.
enum Row
{
	R_IDLE,
	R_COMBO,
	R_SLASH,
	R_BACKHAND,
	R_SWING,
	R_TALK,
	R_COUNT
};
// Character animation rows: the combo fighters', and the single swing's.
const zad::s32 k_comboAnims = 0, k_swingAnims = 1;
// Character rows (row 1 holds the property rules): a combo fighter, its foe, a swinging fighter.
const zad::s32 k_fighterRow = 2, k_foeRow = 3, k_swingerRow = 4;
const zad::s32 k_monsters = 1, k_heroes = 2;
const zad::s32 k_aiRow = 2;
// The events of the animator the fighters note.
const int k_stepBegins = 26, k_stepEnds = 27, k_clipEvent = 28;

//! The behaviour of the tests: decides nothing itself, records the attack and interaction
//! moments the AI hands it, and lets a test act when a blow lands.
class Recorder : public AISDefault
{
public:
	void OnUpdate() override {}
	void OnTargetOutOfRange() override {}
	void OnTargetInRangedRange() override {}
	void OnTargetInMeleeRange() override {}
	void OnPreAttack(int attack) override
	{
		log.push_back("pre " + std::to_string(attack) + _Interruptable() + _Facing());
	}
	void OnAttack(int attack, int hit, bool offHand) override
	{
		log.push_back("blow " + std::to_string(attack) + " hit " + std::to_string(hit) +
					  (offHand ? " off hand" : " main hand") + _Interruptable());
		if (onBlow)
			onBlow(attack);
	}
	void OnInteract() override { log.push_back("interact"); }

	std::vector<std::string> log;
	std::function<void(int)> onBlow;

private:
	std::string _Interruptable() const { return m_character->AI_IsInterruptable() ? ", interruptable" : ""; }
	//! Whether the character looks straight at its target.
	std::string _Facing() const
	{
		const GameObject* target = m_character->AI_GetTarget();
		if (!target)
			return "";
		Point3D<float> look;
		m_character->GetLookAtVec(look);
		Point3D<float> to = target->GetPosition() - m_character->GetPosition();
		look.z = to.z = 0.0f;
		look.normalize();
		to.normalize();
		return look.x * to.x + look.y * to.y > 0.999f ? ", facing its target" : ", turned away";
	}
};

//! A character noting, per animation step of its attacks, the attack begun ("A" and the index the
//! AI recorded) or the clip played (its letter, a capital while the attack may be interrupted),
//! and whether each step end left the render refresh request set.
class Fighter : public AICharacter
{
public:
	void RaiseAIEvent(int event, void* data) override
	{
		const bool attacking = SM_IsAttacking();
		AICharacter::RaiseAIEvent(event, data);
		if (!attacking)
			return;
		if (event == k_stepBegins)
			_NoteStep();
		else if (event == k_stepEnds)
			refreshAtStepEnds.push_back(m_renderRefreshRequest);
	}

	std::string steps;
	std::vector<bool> refreshAtStepEnds;

private:
	void _NoteStep()
	{
		const CharAnimator::Level& level = ANIM_GetLevelEntry(ANIM_GetLevel());
		const Structs::AnimStep& s = Arrays::AnimTable::members[level.row].steps[static_cast<zad::u32>(level.step)];
		if (!steps.empty())
			steps += ' ';
		if (s.stepKind == 1)
			steps += "A" + std::to_string(GetCombo().m_attackIndex);
		else
		{
			const char letter = k_clipLetters[s.clip];
			steps += AI_IsInterruptable() ? static_cast<char>(std::toupper(letter)) : letter;
		}
	}
};

//! Something to use: interaction type 1 plays the talk row.
class Lever : public GameObject
{
public:
	int GetInteractionType() const override { return 1; }
};

class AnimatedCombo : public AnimatedLevel
{
protected:
	//! A fighter of the row at a point, idle, with the recording behaviour. Its attack state also
	//! takes event 28 to idle: an animation event that reached the state machine would end the
	//! attack at its first blow.
	Fighter* Spawn(const char* name, zad::s32 row, float x, float y)
	{
		Fighter* f = SpawnDrawn<Fighter>(name, row, x, y);
		if (!f)
			return nullptr;
		f->SM_RegisterEvent(CharStateMachine::CS_ATTACK, k_clipEvent, CharStateMachine::CS_IDLE);
		f->Brain().SetScript(std::make_unique<Recorder>());
		return f;
	}
	static Recorder& ScriptOf(Fighter* f) { return *static_cast<Recorder*>(f->Brain().GetScript()); }
	//! Where the fighter's drawn scene faces: its "nose" marker seen from the scene's origin.
	static Point3D<float> NodeFacing(Fighter* f)
	{
		zad::scene::ISceneNode* node = f->GetRenderObject()->GetNode();
		node->updateAbsolutePosition(true);
		const zad::core::vector3df d =
			f->GetRenderObject()->GetSpecificNode("nose")->getAbsolutePosition() - node->getAbsolutePosition();
		return Point3D<float>(d.X, d.Y, 0.0f);
	}

	void FillTables() override
	{
		Structs::AnimTpl* rows = rulestest::MakeRows<Arrays::AnimTable>(R_COUNT);
		FillRow(rows[R_IDLE], -1, 0, {{C_IDLE, false}});
		FillRow(rows[R_COMBO], 0, 1, {{R_SLASH, true}, {R_BACKHAND, true}, {R_SLASH, true}});
		FillRow(rows[R_SLASH], 0, 1, {{C_WINDUP, false}, {C_SLASH, false}, {C_RECOVER, false}});
		FillRow(rows[R_BACKHAND], 0, 1, {{C_WINDUP, false}, {C_BACKHAND, false}, {C_RECOVER, false}});
		FillRow(rows[R_SWING], 0, 0, {{C_SLASH, false}});
		FillRow(rows[R_TALK], 0, 0, {{C_TALK, false}});

		Structs::CharAnim* anims = rulestest::MakeRows<Arrays::CharAnimTable>(2);
		for (zad::s32 i : {k_comboAnims, k_swingAnims})
		{
			Structs::CharAnim& a = anims[i];
			NoAnimations none;
			a.visit(none);
			a.idleUnarmed = a.idleOneHanded = a.idleTwoHanded = a.idleDualWield = a.idleSneaking = a.idleStaff =
				R_IDLE;
			a.walkUnarmed = a.walkOneHanded = a.walkTwoHanded = a.walkDualWield = a.walkSneaking = a.walkStaff = R_IDLE;
			const zad::s32 attack = i == k_comboAnims ? R_COMBO : R_SWING;
			a.attackUnarmed = a.attackOneHanded = a.attackTwoHanded = a.attackDualWield = a.attackStaff = attack;
			rulestest::FillList(a.interactions, 2, [](zad::s32& e, zad::u32) { e = R_TALK; });
		}

		Structs::CharacterProperties* chars = rulestest::MakeRows<Arrays::CharacterTable>(5);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			chars[1].properties[id] = CharProperties::k_ruleSum;
		const struct
		{
			zad::s32 row, faction, anims;
		} people[] = {{k_fighterRow, k_monsters, k_comboAnims},
					  {k_foeRow, k_heroes, k_comboAnims},
					  {k_swingerRow, k_monsters, k_swingAnims}};
		for (const auto& p : people)
		{
			zad::s32* v = chars[p.row].properties;
			v[0] = p.faction;
			v[1] = k_aiRow;
			v[2] = p.anims;
			v[3] = -1;
			v[8] = -1;
			v[11] = v[12] = v[13] = 100;
		}

		Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(8);
		ai[k_aiRow].attackDelay = 500;
		ai[k_aiRow].walkSpeed = 10.0f;
		ai[k_aiRow].walkAnimSpeed = 1.0f;
		ai[k_aiRow].attackAnimSpeed = 1.0f;
		ai[k_aiRow].bodyRadius = 40.0f;
		ai[k_aiRow].maxAttackRange = 150.0f;
		ai[k_aiRow].interactionRange = 100.0f;
		Structs::AIFactions* f = rulestest::MakeRows<Arrays::AIFactionTable>(5);
		for (const zad::s32 side : {k_monsters, k_heroes})
			rulestest::FillList(f[side].relations, 1, [side](Structs::AIFaction& e, zad::u32) {
				e.faction = side == k_monsters ? k_heroes : k_monsters;
				e.relation = -1;
			});
	}
};
} // namespace

TEST_F(AnimatedCombo, StepEndsLoopTheComboOrEndItAfterTheAttackInHand)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	struct Case
	{
		const char* what;
		zad::s32 row;
		bool withTarget;
		bool sticky;
		//! The player taps attack again once this attack has begun; -1 never.
		int tapInAttack;
		//! The blow of this attack kills the target; -1 never.
		int killingBlow;
		//! The steps of the attack state (see Fighter), until it ends or a fifth attack begins.
		const char* steps;
		bool ends;
		bool keepsTarget;
		bool comboStepEnds;
	};
	// An attack may be interrupted in its wind-up and its recovery, not in its strike. While the
	// combo goes on, an attack skips its recovery (the step after the strike); the loop goes back
	// to step 0 of the combo and the animator advances from there, to its second attack. A single
	// swing leaves the character as it was: not interruptable, as a character starts.
	const Case cases[] = {
		{"living target: the combo loops", k_fighterRow, true, false, -1, -1, "A0 W s A1 W b A2 W s A1 W b A2 W",
		 false, true, true},
		{"target killed in the second attack: ends after it, the target dropped", k_fighterRow, true, false, -1, 1,
		 "A0 W s A1 W b R", true, false, true},
		{"the same with a target chosen by a tap: it stays", k_fighterRow, true, true, -1, 1, "A0 W s A1 W b R", true,
		 true, true},
		{"no target, a tap in the first attack: one more attack", k_fighterRow, false, false, 0, -1,
		 "A0 W s A1 W b R", true, false, true},
		{"no target, no tap: one attack", k_fighterRow, false, false, -1, -1, "A0 W s R", true, false, true},
		{"a tap, then the target dies: its death cancels the tap", k_fighterRow, true, false, 1, 1, "A0 W s A1 W b R",
		 true, false, true},
		{"a single swing is no combo", k_swingerRow, true, false, -1, -1, "s", true, true, false},
	};
	int n = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const float y = 200.0f + 250.0f * n;
		const std::string tag = std::to_string(n++);
		Fighter* fighter = Spawn(("Fighter" + tag).c_str(), c.row, 1000, y);
		Fighter* foe = Spawn(("Foe" + tag).c_str(), k_foeRow, 1070, y);
		ASSERT_TRUE(fighter && foe);
		ASSERT_NE(fighter->GetRenderObject()->GetAnimNode(), nullptr) << "fighter.bdae did not load";
		m_level->stepFrames(2);
		ScriptOf(fighter).onBlow = [&](int attack) {
			if (attack == c.killingBlow)
				foe->CTRL_Kill(fighter);
		};
		fighter->m_stickyTarget = c.sticky;
		if (c.withTarget)
			fighter->CTRL_Attack(foe);
		else
			fighter->CTRL_Attack(Point3D<float>(1000, y - 100, 0));
		ASSERT_TRUE(fighter->SM_IsAttacking());
		const std::string tapMark = "A" + std::to_string(c.tapInAttack);
		bool tapped = false;
		for (int frame = 0; frame < 150 && fighter->SM_IsAttacking(); ++frame)
		{
			if (!tapped && c.tapInAttack >= 0 && fighter->steps.find(tapMark) != std::string::npos)
			{
				fighter->CTRL_Attack(Point3D<float>(1000, y - 100, 0));
				tapped = true;
			}
			m_level->step();
			if (std::count(fighter->steps.begin(), fighter->steps.end(), 'A') >= 5)
				break;
		}
		EXPECT_EQ(fighter->steps, c.steps);
		EXPECT_EQ(!fighter->SM_IsAttacking(), c.ends);
		if (c.withTarget && c.keepsTarget)
		{
			EXPECT_EQ(fighter->AI_GetTarget(), foe);
		}
		if (c.withTarget && !c.keepsTarget)
		{
			EXPECT_EQ(fighter->AI_GetTarget(), nullptr);
			EXPECT_EQ(fighter->AI_GetLastTarget(), nullptr);
		}
		ASSERT_FALSE(fighter->refreshAtStepEnds.empty());
		for (size_t i = 0; i < fighter->refreshAtStepEnds.size(); ++i)
			EXPECT_EQ(fighter->refreshAtStepEnds[i], c.comboStepEnds) << "step end " << i;
		ScriptOf(fighter).onBlow = nullptr;
	}
}

TEST_F(AnimatedCombo, EachAttackTurnsToTheTargetAnnouncesItsBlowAndTheDrawnFighterFollows)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	Fighter* fighter = Spawn("Fighter", k_fighterRow, 1000, 1000);
	Fighter* foe = Spawn("Foe", k_foeRow, 1070, 1000);
	ASSERT_TRUE(fighter && foe);
	ASSERT_NE(fighter->GetRenderObject()->GetSpecificNode("nose"), nullptr) << "fighter.bdae did not load";
	m_level->stepFrames(2);
	fighter->CTRL_Attack(foe);
	Recorder& script = ScriptOf(fighter);
	for (int frame = 0; frame < 40 && script.log.size() < 2; ++frame)
		m_level->step();
	ASSERT_EQ(script.log.size(), 2u);
	const Point3D<float> before = NodeFacing(fighter);

	// The foe steps round behind the fighter during the first attack: the next attack turns the
	// fighter toward it, and the drawn scene turns with it in that very frame.
	foe->SetPosition(Point3D<float>(930, 1000, 0));
	for (int frame = 0; frame < 40 && script.log.size() < 3; ++frame)
		m_level->step();
	ASSERT_EQ(script.log.size(), 3u);
	const Point3D<float> after = NodeFacing(fighter);
	const float turn = (before.x * after.x + before.y * after.y) / (before.length() * after.length());
	EXPECT_LT(turn, -0.999f) << "the drawn fighter turned round with its character at the step boundary";
	for (int frame = 0; frame < 60 && script.log.size() < 6; ++frame)
		m_level->step();
	EXPECT_EQ(script.log, (std::vector<std::string>{
							  "pre 0, interruptable, facing its target",
							  "blow 0 hit 0 main hand",
							  "pre 1, interruptable, facing its target",
							  "blow 1 hit 0 off hand",
							  "pre 2, interruptable, facing its target",
							  "blow 2 hit 0 main hand",
						  }));
	EXPECT_TRUE(fighter->SM_IsAttacking()) << "the blows' events never reached the state machine";
}

TEST_F(AnimatedCombo, TheInteractEventOfTheClipRaisesOnInteractOnce)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	Fighter* fighter = Spawn("Fighter", k_fighterRow, 1000, 1000);
	ASSERT_NE(fighter, nullptr);
	Lever* lever = new Lever();
	m_level->objects().Add(lever, "Lever", "Decor");
	lever->SetPosition(Point3D<float>(1050, 1000, 0));
	m_level->stepFrames(2);
	Recorder& script = ScriptOf(fighter);

	// The request itself raises OnInteract; the talk clip's "interact" event raises it again,
	// once, 60 ms into the clip; its end takes the fighter back to idle.
	ASSERT_TRUE(fighter->AI_InteractWith(lever));
	ASSERT_TRUE(fighter->SM_IsInteracting());
	EXPECT_EQ(script.log, (std::vector<std::string>{"interact"}));
	m_level->step();
	EXPECT_EQ(script.log.size(), 1u) << "not before the event's time";
	for (int frame = 0; frame < 20 && fighter->SM_IsInteracting(); ++frame)
		m_level->step();
	EXPECT_EQ(script.log, (std::vector<std::string>{"interact", "interact"}));
	EXPECT_TRUE(fighter->SM_IsIdle());
}
