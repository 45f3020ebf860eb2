// Faery spells cast by a hero of a level of the harness: binding the shapes of the spell rows,
// starting a cast (the faery takes the target, the caster the cast state, mana and cooldown),
// single and area spells, and channelled spells through the real animator playing the rows of
// the animation table: one tick per pass of the channel loop (with the real clips of a drawn
// hero), an end that stops the loop, the ground point chosen by a click.
#include "AIAnimatedTestSupport.h"
#include "AICharacter.h"
#include "AILevelTestSupport.h"
#include "AISDefault.h"
#include "AIShapeScripts.h"
#include "CharacterHostStub.h"
#include "LevelHarness.h"
#include "RenderObject.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const zad::s32 k_monsters = aitest::k_monsterFaction, k_heroes = aitest::k_heroFaction;
const zad::s32 k_aiRow = 2;
// Properties: faction, AI row, animation row, faery list, hit and mana points, the spell's
// mana cost and level (8.8).
const zad::s32 k_faction = 0, k_aiProp = 1, k_animProp = 2, k_faeryListProp = 21;
const zad::s32 k_hp = 25, k_maxHp = 26, k_mp = 29, k_snsLevel = 116, k_snsManaCost = 117;
// Faery slots of the hero's list, one per spell row.
const int k_single = 0, k_area = 1, k_channelled = 2, k_cone = 3;
// Rows of the animation table: one clip; a sequence (start, channel loop, end); the loop; the
// faery's own animation.
const zad::s32 k_oneClip = 0, k_channelRow = 1, k_loopRow = 2, k_faeryAnim = 3;
// The character row of a drawn hero (row 1 holds the property rules).
const zad::s32 k_heroRow = 2;
// Effect ids of every spell row: aim, target, caster start/cast/post, faery start/cast/post, hit.
const zad::s32 k_fxAim = 10, k_fxTarget = 11, k_fxCasterStart = 12, k_fxCasterCast = 13, k_fxCasterPost = 14;
const zad::s32 k_fxFaeryStart = 15, k_fxFaeryCast = 16, k_fxFaeryPost = 17, k_fxHit = 18;
const float k_radius = 300.0f;

//! Effects played on objects ("12 Hero") and at points ("10 at 1500,1000").
class SpellFXHost : public CharacterHostStub
{
public:
	void PlayAnimatedFX(int effect, GameObject* object, bool) override
	{
		fx.push_back(std::to_string(effect) + " " + (object ? object->GetName() : std::string("?")));
	}
	void PlayAnimatedFXAt(int effect, const Point3D<float>& p) override
	{
		fx.push_back(std::to_string(effect) + " at " + std::to_string(static_cast<int>(p.x)) + "," +
					 std::to_string(static_cast<int>(p.y)));
	}
	//! The effects of one id, in order.
	std::vector<std::string> Of(zad::s32 effect) const
	{
		std::vector<std::string> out;
		const std::string prefix = std::to_string(effect) + " ";
		for (const std::string& f : fx)
			if (f.compare(0, prefix.size(), prefix) == 0)
				out.push_back(f.substr(prefix.size()));
		return out;
	}

	std::vector<std::string> fx;
};

//! A character that notes every combat result shown on it: each spell roll shows one (a miss
//! or damage, which is at least 1 for a spell that hits).
class Victim : public AICharacter
{
public:
	void ShowScrollingCombatText(const char*, int, int, zad::u32) override { ++rolledOn; }
	int rolledOn = 0;
};

//! The design rows of the spell tests: AI, factions, spells, faeries and the hero's faery list,
//! animation rows (whose clips are the fixture libraries), property rules and a hero row.
void FillSpellRows()
{
	using namespace aianim;
	Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(8);
	ai[k_aiRow].sightRadius = 2000.0f;
	ai[k_aiRow].bodyRadius = 40.0f;
	aitest::MakeHostileFactions();
	Structs::FaerySpell* spells = rulestest::MakeRows<Arrays::FaerySpellTable>(4);
	const char* shapes[] = {"__single__", "__aoe__", "__single__", "__cone__"};
	for (int i = 0; i < 4; ++i)
	{
		Structs::FaerySpell& s = spells[i];
		rulestest::SetText(s.shapeScript, shapes[i]);
		s.spellClass = -1;
		s.cooldown = 1000;
		s.element = -1;
		s.range = k_radius;
		s.targetStartEffect = k_fxAim;
		s.targetFireEffect = k_fxTarget;
		s.casterStartEffect = k_fxCasterStart;
		s.casterFireEffect = k_fxCasterCast;
		s.casterChannelEndEffect = k_fxCasterPost;
		s.faeryStartEffect = k_fxFaeryStart;
		s.faeryFireEffect = k_fxFaeryCast;
		s.faeryChannelEndEffect = k_fxFaeryPost;
		s.hitEffect = k_fxHit;
	}
	spells[k_channelled].castType = 1;
	// Faery i casts spell i at level 0; list 1 holds the four faeries.
	Structs::Faery* faeries = rulestest::MakeRows<Arrays::FaeryTable>(4);
	for (zad::s32 i = 0; i < 4; ++i)
	{
		faeries[i].element = -1;
		rulestest::SetList(faeries[i].spellsByLevel, {i});
	}
	Structs::FaeryList* lists = rulestest::MakeRows<Arrays::FaeryListTable>(2);
	rulestest::SetList(lists[1].faeries, {0, 1, 2, 3});
	// The hero casts slot s with cast row casts[s]; the faery plays its first row.
	Structs::CharAnim* anims = rulestest::MakeRows<Arrays::CharAnimTable>(6);
	NoAnimations none;
	anims[0].visit(none);
	rulestest::SetList(anims[0].casts, {k_oneClip, k_oneClip, k_channelRow, k_oneClip});
	anims[0].attackUnarmed = k_faeryAnim;
	// The channel: a wind-up (100 ms), the loop (220 ms a pass, without end), a recovery (140 ms).
	Structs::AnimTpl* rows = rulestest::MakeRows<Arrays::AnimTable>(4);
	FillRow(rows[k_oneClip], 0, 0, {{C_SLASH, false}});
	FillRow(rows[k_channelRow], 0, 1, {{C_WINDUP, false}, {k_loopRow, true}, {C_RECOVER, false}});
	FillRow(rows[k_loopRow], -1, 0, {{C_IDLE, false}});
	FillRow(rows[k_faeryAnim], 0, 0, {{C_TALK, false}});
	// Property rules: every property fixed to its base, but mana, kept on the total sheet.
	Structs::CharacterProperties* chars = rulestest::MakeRows<Arrays::CharacterTable>(3);
	for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
		chars[1].properties[id] = CharProperties::k_ruleFixed;
	chars[1].properties[k_mp] = CharProperties::k_ruleDirectTotal;
	zad::s32* hero = chars[k_heroRow].properties;
	hero[k_faction] = k_heroes;
	hero[k_aiProp] = k_aiRow;
	hero[k_animProp] = 0;
	hero[3] = -1; // no model of its own: the scene file is given
	hero[8] = -1; // no loot
	hero[11] = hero[12] = hero[13] = 100; // scale in percent
	hero[k_faeryListProp] = 1;
	hero[k_maxHp] = hero[k_hp] = 1000 << 8;
}

void FreeSpellRows()
{
	for (auto free : {&rulestest::FreeRows<Arrays::AITable>, &rulestest::FreeRows<Arrays::AIFactionTable>,
					  &rulestest::FreeRows<Arrays::FaerySpellTable>, &rulestest::FreeRows<Arrays::FaeryTable>,
					  &rulestest::FreeRows<Arrays::FaeryListTable>, &rulestest::FreeRows<Arrays::CharAnimTable>,
					  &rulestest::FreeRows<Arrays::AnimTable>, &rulestest::FreeRows<Arrays::CharacterTable>})
		free();
}

void SetProperty(Character* c, zad::s32 id, zad::s32 value)
{
	c->TotalSheet().properties[id] = value;
	c->BaseSheet().properties[id] = value; // kept when the total sheet is computed again
}

//! Places characters in a level's object manager and gives the hero its faery and mana.
struct SpellCast
{
	template <class T = Victim>
	static T* At(ObjectManager& objects, const std::string& name, zad::s32 faction, float x, float y)
	{
		T* c = new T();
		objects.Add(c, name.c_str(), "Character");
		c->SetVisible(true);
		SetProperty(c, k_faction, faction);
		SetProperty(c, k_aiProp, k_aiRow);
		SetProperty(c, k_animProp, 0);
		SetProperty(c, k_maxHp, 1000 << 8);
		SetProperty(c, k_hp, 1000 << 8);
		c->SetKind(4);
		c->SetPosition(Point3D<float>(x, y, 0));
		c->Brain().SetScript(std::make_unique<AISDefault>());
		c->SM_SetIdleState(false, nullptr);
		return c;
	}
	//! The hero casts from the faery slot with its mana and the spell's cost; its faery stands
	//! beside it.
	static AICharacter* Arm(ObjectManager& objects, AICharacter* h, int slot, zad::s32 mana, zad::s32 cost,
							AICharacter*& faery)
	{
		h->SetKind(Character::k_kindPlayer);
		SetProperty(h, k_faeryListProp, 1);
		h->m_faeries.assign(Character::k_numFaeries, Character::FaeryEntry{1, 0});
		h->m_faeryId = slot;
		h->TotalSheet().properties[k_mp] = mana << 8;
		h->TotalSheet().properties[k_snsManaCost] = cost << 8;
		faery = At<AICharacter>(objects, "Faery", k_heroes, h->GetPosition().x, h->GetPosition().y - 50);
		faery->SetKind(Character::k_kindFaery);
		h->m_faeryCharacter = faery;
		h->AI_SetSpells();
		return h;
	}
};

class SpellLevel : public ::testing::Test
{
protected:
	SpellLevel() : level(false)
	{
		AICharacter::RegisterFactory();
		previousHost = GetCharacterHost();
		SetCharacterHost(&host);
		FillSpellRows();
		level.addFloor(aabb<float>(0, 0, 0, 3000, 3000, 0), 0.0f);
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 3000, 3000, 500);
	}
	~SpellLevel() override
	{
		level.objects().Flush();
		SetCharacterHost(previousHost);
		PropertyMap::DestroyPropertyMaps();
		FreeSpellRows();
	}
	template <class T = Victim>
	T* at(const std::string& name, zad::s32 faction, float x, float y)
	{
		return SpellCast::At<T>(level.objects(), name, faction, x, y);
	}
	//! The hero at (1000, 1000) with its faery beside it, casting from the given faery slot.
	AICharacter* hero(int slot, zad::s32 mana = 100, zad::s32 cost = 10)
	{
		return SpellCast::Arm(level.objects(), at<AICharacter>("Hero", k_heroes, 1000, 1000), slot, mana, cost, faery);
	}
	//! The animator's clip ends, as a render object's timeline reports it, and its next update.
	static void EndClip(Character* c)
	{
		c->ANIM_OnClipEnded();
		c->CharAnimator::Update();
	}
	static std::string NameOf(GameObject* o) { return o ? o->GetName() : std::string("-"); }

	levelharness::LevelHarness level;
	SpellFXHost host;
	ICharacterHost* previousHost = nullptr;
	AICharacter* faery = nullptr;
};
} // namespace

TEST_F(SpellLevel, SpellsBindTheSharedShapeOfEachSlotsSpellRow)
{
	AICharacter* h = hero(k_single);
	EXPECT_EQ(h->GetSpellScript(k_single), static_cast<CharAISpellScript*>(&AISSSingle::Inst()));
	EXPECT_EQ(h->GetSpellScript(k_area), static_cast<CharAISpellScript*>(&AISSAoe::Inst()));
	EXPECT_EQ(h->GetSpellScript(k_channelled), static_cast<CharAISpellScript*>(&AISSSingle::Inst()));
	EXPECT_EQ(h->GetSpellScript(k_cone), nullptr) << "a cone is no spell shape";
	EXPECT_EQ(h->GetSpellScript(4), nullptr) << "past the list";
}

TEST_F(SpellLevel, SingleSpellHandsTheTargetToTheFaeryAndRollsAtTheAnimationsEnd)
{
	AICharacter* h = hero(k_single, 100, 10);
	Victim* near = at("Near", k_monsters, 1000, 1200);
	Victim* other = at("Other", k_monsters, 1100, 1000);
	h->AI_SetTarget(near);
	h->AI_BeginSpell();
	ASSERT_TRUE(h->SM_IsCasting());
	EXPECT_EQ(faery->AI_GetTarget(), near);
	EXPECT_EQ(h->AI_GetTarget(), near) << "a target within the radius stays the caster's";
	EXPECT_EQ(h->PROPS_GetRaw(k_mp), 90 << 8);
	EXPECT_EQ(h->PROPS_GetRaw(k_snsLevel), 0) << "the faery's level 0";
	EXPECT_EQ(h->AI_GetSpellCooldown(), 1000);
	EXPECT_EQ(faery->SM_GetState(), CharStateMachine::CS_ANIM) << "the faery plays its first animation row";
	EXPECT_EQ(host.Of(k_fxAim), (std::vector<std::string>{"Near"}));
	EXPECT_EQ(host.Of(k_fxCasterStart), (std::vector<std::string>{"Hero"}));
	EXPECT_EQ(host.Of(k_fxFaeryStart), (std::vector<std::string>{"Faery"}));
	EXPECT_EQ(near->rolledOn, 0) << "nothing before the animation says so";

	// The cast row is one clip: its end is the end of the animation.
	EndClip(h);
	EXPECT_EQ(near->rolledOn, 1);
	EXPECT_EQ(other->rolledOn, 0);
	EXPECT_TRUE(h->IsSpellApplied());
	EXPECT_EQ(host.Of(k_fxTarget), (std::vector<std::string>{"Near"}));
	EXPECT_EQ(host.Of(k_fxCasterCast), (std::vector<std::string>{"Hero"}));
	EXPECT_EQ(host.Of(k_fxFaeryCast), (std::vector<std::string>{"Faery"}));
	EXPECT_EQ(faery->AI_GetTarget(), nullptr);
	EXPECT_EQ(faery->AI_GetLastTarget(), nullptr);
	EXPECT_TRUE(h->SM_IsIdle()) << "the cast state ends with its animation";

	// The cooldown holds the next cast until it has run out in the AI's updates.
	h->AI_SetTarget(nullptr);
	h->AI_BeginSpell();
	EXPECT_FALSE(h->SM_IsCasting());
	EXPECT_EQ(h->PROPS_GetRaw(k_mp), 90 << 8);
	for (int frame = 0; frame < 25; ++frame) // 1000 ms
		h->Brain().Update(40);
	EXPECT_LE(h->AI_GetSpellCooldown(), 0);
	h->AI_SetTarget(near);
	h->AI_BeginSpell();
	EXPECT_TRUE(h->SM_IsCasting());
}

TEST_F(SpellLevel, SingleSpellChoosesWithinItsRadiusFromTheCastersPosition)
{
	struct Case
	{
		const char* what;
		float targetY;	// the caster's target, 0 for none
		float nearestY; // another enemy, 0 for none
		bool casts;
		const char* faeryTarget;
		const char* casterTarget;
	};
	const Case cases[] = {
		{"the caster's target within the radius", 1300, 1100, true, "Target", "Target"},
		{"a target beyond it gives way to the nearest enemy", 1400, 1250, true, "Nearest", "-"},
		{"without a target, the nearest enemy", 0, 1250, true, "Nearest", "-"},
		{"the nearest beyond the radius stays the caster's target", 0, 1301, false, "-", "Nearest"},
		{"no enemy at all", 0, 0, false, "-", "-"},
	};
	for (const Case& c : cases)
	{
		AICharacter* h = hero(k_single);
		if (c.targetY > 0)
			h->AI_SetTarget(at("Target", k_monsters, 1000, c.targetY));
		if (c.nearestY > 0)
			at("Nearest", k_monsters, 1000, c.nearestY);
		h->AI_BeginSpell();
		EXPECT_EQ(h->SM_IsCasting(), c.casts) << c.what;
		EXPECT_EQ(h->PROPS_GetRaw(k_mp), (c.casts ? 90 : 100) << 8) << c.what;
		EXPECT_EQ(h->AI_GetSpellCooldown(), c.casts ? 1000 : 0) << c.what;
		EXPECT_EQ(NameOf(faery->AI_GetTarget()), c.faeryTarget) << c.what;
		EXPECT_EQ(NameOf(h->AI_GetTarget()), c.casterTarget) << c.what;
		level.objects().Flush();
	}
}

TEST_F(SpellLevel, SpellsThatCannotStartLeaveTheCasterAsItWas)
{
	struct Case
	{
		const char* what;
		int slot;
		std::function<void(AICharacter*)> prepare;
	};
	const Case cases[] = {
		{"a slot without a spell shape", k_cone, [](AICharacter*) {}},
		{"too little mana", k_single, [](AICharacter* h) { h->TotalSheet().properties[k_mp] = 5 << 8; }},
		{"dead", k_single, [](AICharacter* h) { h->m_dead = true; }},
		{"without a faery", k_single, [](AICharacter* h) { h->m_faeryCharacter = nullptr; }},
		{"while using a skill", k_single, [](AICharacter* h) { h->_SetMiscState(CharStateMachine::CS_SKILL); }},
	};
	for (const Case& c : cases)
	{
		AICharacter* h = hero(c.slot);
		Victim* enemy = at("Enemy", k_monsters, 1000, 1100);
		h->AI_SetTarget(enemy);
		c.prepare(h);
		const zad::s32 mana = h->PROPS_GetRaw(k_mp);
		h->AI_BeginSpell();
		EXPECT_FALSE(h->SM_IsCasting()) << c.what;
		EXPECT_EQ(h->PROPS_GetRaw(k_mp), mana) << c.what;
		EXPECT_EQ(h->AI_GetSpellCooldown(), 0) << c.what;
		EXPECT_EQ(faery->AI_GetTarget(), nullptr) << c.what;
		EXPECT_TRUE(host.fx.empty()) << c.what;
		h->m_dead = false;
		level.objects().Flush();
		host.fx.clear();
	}
}

TEST_F(SpellLevel, AreaSpellAimsAtAndRollsOnEveryEnemyInReach)
{
	AICharacter* h = hero(k_area);
	// Reach: 40 + 300 + 40 units from the caster.
	Victim* a = at("A", k_monsters, 1000, 1370);
	Victim* b = at("B", k_monsters, 700, 1000);
	Victim* far = at("Far", k_monsters, 1000, 1390);
	Victim* friendly = at("Friend", k_heroes, 1100, 1000);
	h->AI_BeginSpell();
	ASSERT_TRUE(h->SM_IsCasting());
	EXPECT_EQ(host.Of(k_fxAim), (std::vector<std::string>{"A", "B"}));
	EndClip(h);
	EXPECT_EQ(a->rolledOn, 1);
	EXPECT_EQ(b->rolledOn, 1);
	EXPECT_EQ(far->rolledOn, 0);
	EXPECT_EQ(friendly->rolledOn, 0);
	EXPECT_TRUE(h->SM_IsIdle());
}

namespace
{
//! The hero drawn from the fixture scene: its cast rows play the fixture's clips, which the
//! level's scene time runs frame by frame.
class AnimatedSpell : public aianim::AnimatedLevel
{
protected:
	void SetUp() override
	{
		previousHost = GetCharacterHost();
		SetCharacterHost(&host);
		AnimatedLevel::SetUp();
	}
	void TearDown() override
	{
		AnimatedLevel::TearDown();
		SetCharacterHost(previousHost);
		rulestest::FreeRows<Arrays::FaerySpellTable>();
		rulestest::FreeRows<Arrays::FaeryTable>();
		rulestest::FreeRows<Arrays::FaeryListTable>();
	}
	void FillTables() override { FillSpellRows(); }

	//! The drawn hero at (1000, 1000) with its faery, an enemy 200 units away as its target.
	AICharacter* Hero(zad::s32 mana, zad::s32 cost)
	{
		AICharacter* h = SpawnDrawn<AICharacter>("Hero", k_heroRow, 1000, 1000);
		if (!h || !h->GetRenderObject() || !h->GetRenderObject()->GetAnimNode())
			return nullptr;
		SpellCast::Arm(m_level->objects(), h, k_channelled, mana, cost, faery);
		enemy = SpellCast::At(m_level->objects(), "Enemy", k_monsters, 1000, 1200);
		m_level->stepFrames(2);
		h->AI_SetTarget(enemy);
		return h;
	}
	//! Steps frames until the hero leaves the cast state (at most 100), noting the frames in
	//! which the enemy was rolled on and the frame of the post-channel step; act runs before
	//! each frame.
	void CastOut(AICharacter* h, const std::function<void(int)>& act = {})
	{
		for (int frame = 0; frame < 100 && h->SM_IsCasting(); ++frame)
		{
			if (act)
				act(frame);
			const int rolled = enemy->rolledOn;
			const size_t posts = host.Of(k_fxCasterPost).size();
			m_level->step();
			if (enemy->rolledOn != rolled)
				ticks.push_back(frame);
			if (host.Of(k_fxCasterPost).size() != posts)
				postFrames.push_back(frame);
		}
	}

	SpellFXHost host;
	ICharacterHost* previousHost = nullptr;
	AICharacter* faery = nullptr;
	Victim* enemy = nullptr;
	std::vector<int> ticks;
	std::vector<int> postFrames;
};
} // namespace

TEST_F(AnimatedSpell, ChannelledSpellTicksOncePerLoopPassUntilTheManaRunsOut)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	// 35 mana at 10 a tick: three ticks are paid, the fourth ends the channel.
	AICharacter* h = Hero(35, 10);
	ASSERT_NE(h, nullptr) << "fighter.bdae did not load";
	h->AI_BeginSpell();
	ASSERT_TRUE(h->SM_IsCasting());
	EXPECT_TRUE(h->GetChannel().IsChanneling());
	EXPECT_EQ(h->PROPS_GetRaw(k_mp), 35 << 8) << "a channelled spell pays per tick";
	EXPECT_EQ(h->AI_GetSpellCooldown(), 1000);
	CastOut(h);
	EXPECT_TRUE(h->SM_IsIdle()) << "the cast ends with its animation";
	EXPECT_EQ(h->PROPS_GetRaw(k_mp), 5 << 8);
	ASSERT_EQ(ticks.size(), 3u);
	// The first tick ends the 100 ms wind-up; each later one ends a 220 ms pass of the loop. A
	// clip asked for starts on the next frame, so a pass takes 6 + 1 frames of 40 ms.
	const int pass = 7;
	EXPECT_LE(ticks[0], 3);
	for (size_t i = 1; i < ticks.size(); ++i)
		EXPECT_EQ(ticks[i] - ticks[i - 1], pass) << "tick " << i;
	EXPECT_EQ(host.Of(k_fxTarget), (std::vector<std::string>{"Enemy", "Enemy", "Enemy"}));
	// The unpaid fourth tick ends the channel; the loop stops after the pass it starts, then the
	// post-channel step begins the recovery: two passes after the last paid tick.
	ASSERT_EQ(postFrames.size(), 1u);
	EXPECT_EQ(postFrames[0] - ticks.back(), 2 * pass);
	EXPECT_EQ(host.Of(k_fxFaeryPost), (std::vector<std::string>{"Faery"}));
	EXPECT_EQ(faery->AI_GetTarget(), nullptr);
}

TEST_F(AnimatedSpell, EndingAChannelStopsTheLoopAfterItsPass)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	struct Case
	{
		const char* what;
		//! The player lets the cast go once this many rolls have been made.
		int endAfterTicks;
		size_t ticks;
		size_t postChannel;
	};
	const Case cases[] = {
		// Ended before the loop: the wind-up's end still ticks, the loop then stops after its
		// first pass and no post-channel step follows.
		{"ended before the first tick", 0, 1, 0},
		{"ended inside the loop", 2, 2, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		AICharacter* h = Hero(100, 10);
		ASSERT_NE(h, nullptr) << "fighter.bdae did not load";
		h->CTRL_BeginCast();
		ASSERT_TRUE(h->SM_IsCasting());
		int endedAt = -1;
		CastOut(h, [&](int frame) {
			if (endedAt < 0 && enemy->rolledOn >= c.endAfterTicks)
			{
				h->CTRL_EndCast();
				endedAt = frame;
			}
		});
		EXPECT_FALSE(h->GetChannel().IsChanneling());
		EXPECT_TRUE(h->SM_IsIdle());
		EXPECT_EQ(ticks.size(), c.ticks);
		EXPECT_EQ(postFrames.size(), c.postChannel);
		// Let go inside the loop, the running pass (7 frames) is the last.
		if (c.postChannel == 1)
		{
			EXPECT_LE(postFrames[0] - endedAt, 7);
		}
		m_level->objects().Flush();
		host.fx.clear();
		ticks.clear();
		postFrames.clear();
	}
}

TEST_F(SpellLevel, ChannelledSpellRollsOnTheEnemyNearestTheGroundPointWithinTheRadius)
{
	AICharacter* h = hero(k_channelled, 100, 10);
	Victim* byHero = at("ByHero", k_monsters, 1000, 1100);
	Victim* byPoint = at("ByPoint", k_monsters, 1500, 1200);
	h->AI_SetTarget(byHero);
	h->AI_BeginSpell();
	ASSERT_TRUE(h->SM_IsCasting());
	// A drag while channelling chooses the point; the tick rolls on the enemy nearest to it.
	h->CTRL_Click(Point3D<float>(1500, 1000, 0), false);
	EndClip(h);
	EXPECT_EQ(byPoint->rolledOn, 1);
	EXPECT_EQ(byHero->rolledOn, 0);
	EXPECT_EQ(host.Of(k_fxAim), (std::vector<std::string>{"at 1500,1000"}));
	EXPECT_EQ(host.Of(k_fxTarget), (std::vector<std::string>{"ByPoint"}));
	// A point with no enemy within the radius: the tick goes on without a roll.
	h->CTRL_Click(Point3D<float>(2500, 2500, 0), false);
	EndClip(h);
	EXPECT_EQ(byPoint->rolledOn + byHero->rolledOn, 1);
	EXPECT_EQ(host.Of(k_fxAim).back(), "at 2500,2500");
	EXPECT_TRUE(h->SM_IsCasting());
	EXPECT_EQ(faery->AI_GetTarget(), nullptr);
	// A tap forgets the point: the caster's own target again.
	h->CTRL_Click(Point3D<float>(1500, 1000, 0), true);
	EndClip(h);
	EXPECT_EQ(byHero->rolledOn, 1);
	EXPECT_EQ(byPoint->rolledOn, 1);
}
