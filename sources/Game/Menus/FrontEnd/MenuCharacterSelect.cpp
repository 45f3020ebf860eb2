/*
 * Runs the class selection screen: a 3D scene drawn inside the "class_select" pane, with decor
 * objects and one hero per class placed at the scene's dummy nodes. Show builds the scene, camera,
 * decor and heroes, tearing down any earlier build first. Update starts a transition clip whenever
 * the selected class differs from the shown one, then loops the class's resting clip, and advances
 * the scene animation by time. OnEvent changes the selection through the arrow buttons or a
 * horizontal swipe, and only while no transition plays. Hide, or a repeated Show, releases the
 * scene and flushes every spawned object.
 */
#include "MenuCharacterSelect.h"

#include "AnimManager.h"
#include "Arrays.h"
#include "CColladaDatabase.h"
#include "CSceneNode.h"
#include "ColladaSceneNodeAnimator.h"
#include "Character.h"
#include "GameShell.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "ITimelineController.h"
#include "IVideoDriver.h"
#include "MenuManager.h"
#include "ObjectManager.h"
#include "RenderObject.h"
#include "SceneNodeUtils.h"
#include "StringManager.h"
#include "zadString.h"

#include <cstdio>
#include <cstring>
#include <iostream>

const char* const MenuCharacterSelect::k_sceneFile = "data/3D/OptimizedMaxFiles/CLASS_SELECTION.bdae";
const char* const MenuCharacterSelect::k_heroFile = "data/3D/characters/vavozi/vavozi_modular.bdae";
const char* const MenuCharacterSelect::k_decorPrefix = "dummy_gameobject_";
// Rows of the character table in class order; the same index selects the entry in k_classDummies
// and in k_looks.
const char* const MenuCharacterSelect::k_classRows[k_classCount] = {"KnightPlayerBase", "RoguePlayerBase",
																	 "MagePlayerBase"};
const char* const MenuCharacterSelect::k_classDummies[k_classCount] = {"dummy_Warrior", "dummy_Rogue",
																		"dummy_Mage"};

namespace
{
// Per class: title and description string ids, arrows shown, resting clip.
struct ClassLook
{
	int title;
	int description;
	bool rightArrow;
	bool leftArrow;
	const char* idleClip;
};
// Class 0 shows only the right arrow and class 2 only the left, so the arrows never lead past
// either end.
const ClassLook k_looks[MenuCharacterSelect::k_classCount] = {
	{24757, 24861, true, false, "lol_1_idle"},
	{24758, 24862, true, true, "lol_2_idle"},
	{24759, 24863, false, true, "lol_3_idle"},
};

void logClassSelect(const char* what, const char* name)
{
	// A null name prints nothing after the message.
	std::cerr << "Class selection: " << what << (name ? name : "") << std::endl;
}

int soundRow(const char* name)
{
	return Arrays::GetMemberIDByString<Arrays::Sounds>(name);
}

int characterRow(const char* name)
{
	return Arrays::GetMemberIDByString<Arrays::CharacterTable>(name);
}

zad::scene::ISceneManager* sceneManager()
{
	return RenderObject::GetSceneManager();
}

const char* localisedText(int id)
{
	IGameShell* shell = GetGameShell();
	StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	const char* text = strings ? strings->getString(id) : nullptr;
	// Never returns null: a missing shell, string manager or string gives SetText an empty text.
	return text ? text : "";
}

//! The game object of a fresh spawn whose post-initialisation is the caller's; null (logged)
//! when the object cannot be made.
GameObject* spawn(const char* gameType, const char* name)
{
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!objects)
		return nullptr;
	ObjectHandle handle = objects->Spawn(gameType, name, true);
	GameObject* object = handle;
	if (!object)
		logClassSelect("cannot spawn ", name);
	return object;
}
} // namespace

MenuCharacterSelect* MenuCharacterSelect::GetInstance()
{
	static MenuCharacterSelect* instance = new MenuCharacterSelect();
	return instance;
}

MenuCharacterSelect::MenuCharacterSelect()
	: MenuBase("menu_SelectClass"), m_scene(nullptr), m_camera(nullptr), m_animator(nullptr), m_timeline(nullptr),
	  m_classCharacters{nullptr, nullptr, nullptr}, m_projection(zad::core::matrix4::EM4CONST_IDENTITY),
	  m_animTime(0), m_clipStart(0), m_clipEnd(0), m_selectedClass(0), m_shownClass(0), m_dragging(false),
	  m_dragStartX(0), m_ready(false), m_btnRight(nullptr), m_btnLeft(nullptr), m_classRow(0), m_titleText(nullptr),
	  m_descriptionText(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
	// This does nothing while the menu is not valid; Show calls it again once it is.
	_CacheClips();
}

void MenuCharacterSelect::_CacheClips()
{
	if (!IsValidMenu())
		return;
	m_titleText = m_owner->Find("class_title.text", GetCurrentMenuContext());
	m_descriptionText = m_owner->Find("class_description.text", GetCurrentMenuContext());
}

// Worked example: "dummy_gameobject_tree_01" leaves "tree_01" after the prefix, and the first '0'
// is 5 characters in, so 4 characters ("tree") are copied. The first '0' always ends the name, so
// a name containing a '0' of its own is cut there. On any failure after the first check, out is
// left empty.
bool MenuCharacterSelect::ExtractDecorName(const char* dummyName, char* out, size_t outSize)
{
	if (!out || outSize == 0)
		return false;
	out[0] = '\0';
	if (!dummyName)
		return false;
	const char* start = std::strstr(dummyName, k_decorPrefix);
	if (!start)
		return false;
	start += std::strlen(k_decorPrefix);
	const char* zero = std::strchr(start, '0');
	// The character before the '0' (the separator of the two-digit number) is not part of
	// the name; a name needs at least one character of its own.
	if (!zero || zero - start < 2)
		return false;
	const size_t length = static_cast<size_t>(zero - start) - 1;
	// Names that are too long are refused rather than cut, whether the class limit or the caller's
	// buffer is exceeded.
	if (length > k_decorNameSize || length + 1 > outSize)
		return false;
	std::memcpy(out, start, length);
	out[length] = '\0';
	return true;
}

// The result is a quarter turn in the x-y plane: entries 0 and 5 hold c, entries 1 and 4 hold -1
// and 1, entries 10 and 15 hold 1, and all others are zero.
zad::core::matrix4 MenuCharacterSelect::ScreenRotation()
{
	// cos(90 degrees) as single-precision arithmetic gives it, not 0: the product keeps the
	// same rounding as the rest of the pipeline.
	const float c = -4.371139e-8f;
	zad::core::matrix4 r(zad::core::matrix4::EM4CONST_NOTHING);
	for (int i = 0; i < 16; ++i)
		r[i] = 0.0f;
	r[0] = r[5] = c;
	r[1] = -1.0f;
	r[4] = 1.0f;
	r[2] = r[8] = -0.0f;
	r[10] = r[15] = 1.0f;
	return r;
}

void MenuCharacterSelect::Show()
{
	if (!IsValidMenu())
		return;
	// Shown again without a Hide between (a screen above switched back to this one): the
	// earlier scene and its spawned heroes go first, or their names are taken twice.
	if (m_ready || m_scene)
		_TearDown();
	MenuBase::Show();
	// A menu manager made after this screen binds it to a new movie: its clips change too.
	_CacheClips();
	// -1 matches no class, so the first Update calls _MoveTo(0). That fills the title, description
	// and arrows and plays "lol_2_to_1".
	m_shownClass = -1;

	if (gameswf::character* pane = m_owner->Find("class_select"))
	{
		// The pane takes the drags although its name lacks "btn".
		if (gameswf::sprite_instance* sprite = dynamic_cast<gameswf::sprite_instance*>(pane))
			sprite->set_mouse_handler(true);
		m_owner->SetEnabled(pane, true);
		// RenderClassSelectPane draws the 3D scene each time this callback runs for the pane.
		m_owner->RegisterDisplayCallback(pane, &MenuCharacterSelect::RenderClassSelectPane, this);
	}

	zad::scene::ISceneManager* scenes = sceneManager();
	// Without a scene manager there is no scene, so the decor is skipped and the heroes are
	// spawned but not placed.
	if (scenes)
	{
		_BuildScene(scenes);
		_SetUpCamera(scenes);
	}
	SetAnim("lol_1_idle");
	m_selectedClass = 0;
	// This is overridden quickly: the first Update's _MoveTo clears m_ready again until its
	// transition ends.
	m_ready = true;
	_SpawnDecor();
	_SpawnHeroes();

	m_btnRight = m_owner->Find("btn_right", GetCurrentMenuContext());
	m_btnLeft = m_owner->Find("btn_left", GetCurrentMenuContext());
	m_owner->SetVisible("btn_right", true);
	m_owner->SetVisible("btn_left", false);

	if (IGameShell* shell = GetGameShell())
		shell->PlayMusic(soundRow("DavodiBarracksMusic"), true, false);
}

void MenuCharacterSelect::_BuildScene(zad::scene::ISceneManager* scenes)
{
	// The database lives only for this call; the scene and animator built from it stay in members.
	const zad::collada::CColladaDatabase database(k_sceneFile, &zad::collada::CColladaDatabase::DefaultFactory);
	if (!database.isValid())
	{
		logClassSelect("cannot open the scene ", k_sceneFile);
		return;
	}
	m_scene = database.constructScene();
	if (!m_scene)
	{
		logClassSelect("no scene in ", k_sceneFile);
		return;
	}
	if (scenes->getRootSceneNode())
		scenes->getRootSceneNode()->addChild(m_scene);

	zad::collada::CSceneNodeAnimator* animator = database.constructAnimator();
	if (!animator)
		return;
	// The menu drives the animator by time itself: the controller only looks clips up.
	m_timeline = animator->getTimelineCtrl();
	// The extra reference keeps the controller alive after it is detached from the animator;
	// _ReleaseScene drops it.
	if (m_timeline)
		m_timeline->addReference();
	// Detached so the controller no longer advances the animation by itself; UpdateAnim passes the
	// time to animateNode.
	animator->setTimelineCtrl(nullptr);
	animator->onBind(m_scene);
	m_animator = animator;
}

void MenuCharacterSelect::_SetUpCamera(zad::scene::ISceneManager* scenes)
{
	if (!m_scene)
		return;
	m_camera = static_cast<zad::scene::ICameraSceneNode*>(
		m_scene->getSceneNodeFromType(zad::collada::ESNT_COLLADA_CAMERA));
	if (!m_camera)
	{
		logClassSelect("no camera in ", k_sceneFile);
		return;
	}
	m_camera->setUpVector(zad::core::vector3df(0, 0, 1));
	m_camera->setNearValue(50.0f);
	m_camera->setFarValue(50000.0f);
	// Example: a 40 degree field of view becomes 60.
	m_camera->setFOV(m_camera->getFOV() * 1.5f);
	// Update puts this stored matrix back on the camera every frame.
	m_projection = m_camera->getProjectionMatrix() * ScreenRotation();
	scenes->setActiveCamera(m_camera);
	scenes->setAmbientLight(zad::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f));
}

void MenuCharacterSelect::_SpawnDecor()
{
	if (!m_scene)
		return;
	zad::core::array<zad::scene::ISceneNode*> nodes;
	m_scene->getSceneNodesFromType(SceneNodeType::k_group, nodes);
	for (zad::u32 i = 0; i < nodes.size(); ++i)
	{
		zad::scene::ISceneNode* dummy = nodes[i];
		const char* dummyName = dummy->getName();
		if (!dummyName || !std::strstr(dummyName, k_decorPrefix))
			continue;
		char decor[k_decorNameSize + 1];
		if (!ExtractDecorName(dummyName, decor, sizeof(decor)))
		{
			logClassSelect("decor dummy skipped, its name holds no decor name and number: ", dummyName);
			continue;
		}
		char objectName[k_decorNameSize + 16];
		// The suffix is the node's index among all group nodes, so two dummies of one decor still
		// get distinct names such as "tree_03" and "tree_07".
		std::snprintf(objectName, sizeof(objectName), "%s_%02u", decor, i);
		GameObject* object = spawn("AnimatedDecor", objectName);
		if (!object)
			continue;
		char file[k_decorNameSize + 64];
		std::snprintf(file, sizeof(file), "data/3D/GameObjects/%s.bdae", decor);
		// Worked example: decor "tree" loads data/3D/GameObjects/tree.bdae.
		object->SetRenderObject(file, "", true);
		RenderObject* render = object->GetRenderObject();
		zad::scene::ISceneNode* node = render ? render->GetNode() : nullptr;
		if (!node)
			continue;
		// Decor copies the dummy's local position, while the heroes below take its absolute
		// position.
		node->setPosition(dummy->getPosition());
		node->setRotation(dummy->getRotation());
		node->setScale(dummy->getScale());
		// Only the controller of the first animator is set to loop.
		if (!node->getAnimators().empty())
			if (zad::scene::ITimelineController* timeline = (*node->getAnimators().begin())->getTimelineCtrl())
				timeline->setLoop(true);
	}
}

void MenuCharacterSelect::_SpawnHeroes()
{
	for (int i = 0; i < k_classCount; ++i)
	{
		// Cleared first so a failed spawn leaves null, which Update skips.
		m_classCharacters[i] = nullptr;
		char name[16];
		std::snprintf(name, sizeof(name), "chr_%02d", i);
		Character* hero = dynamic_cast<Character*>(spawn("Player", name));
		if (!hero)
			continue;
		m_classCharacters[i] = hero;
		hero->SetRenderObject(k_heroFile, "", true);
		if (RenderObject* render = hero->GetRenderObject())
			render->SetVisible(true);
		hero->LoadPropertiesForClassSelect(characterRow(k_classRows[i]));
		hero->InitEquipment();
		hero->SetAnimationSet();
		if (const Structs::CharAnim* anims = Arrays::CharAnimTable::row(hero->GetCharAnimTableId()))
			hero->ANIM_Set(anims->classSelectPose);

		RenderObject* render = hero->GetRenderObject();
		zad::scene::ISceneNode* node = render ? render->GetNode() : nullptr;
		zad::scene::ISceneNode* dummy = m_scene ? m_scene->getSceneNodeFromName(k_classDummies[i]) : nullptr;
		if (!node || !dummy)
		{
			if (!dummy)
				logClassSelect("no dummy for the hero: ", k_classDummies[i]);
			continue;
		}
		// The absolute position is refreshed before it is read, because the dummy may sit under a
		// parent node.
		dummy->updateAbsolutePosition(false);
		node->setPosition(dummy->getAbsolutePosition());
		node->setRotation(dummy->getRotation());
		node->setScale(dummy->getScale());
	}
}

// The clip plays once: UpdateAnim advances m_animTime from m_clipStart and holds it at m_clipEnd.
void MenuCharacterSelect::SetAnim(const char* clip)
{
	if (!m_timeline)
		return;
	const zad::s32 index = m_timeline->getClipIndex(clip);
	m_timeline->setClip(index);
	m_timeline->setLoop(false);
	m_clipStart = static_cast<float>(m_timeline->getClipStart(index));
	m_clipEnd = static_cast<float>(m_timeline->getClipEnd(index));
	m_animTime = m_clipStart;
	m_timeline->jumpTo(static_cast<zad::s32>(m_clipStart));
}

void MenuCharacterSelect::UpdateAnim()
{
	if (m_animator && m_scene)
		m_animator->animateNode(m_scene, static_cast<zad::u32>(m_animTime));
	IGameShell* shell = GetGameShell();
	const zad::u32 dt = shell ? shell->GetDtMs() : 0;
	// Steps are capped at 40 ms: a 100 ms frame advances the clip by only 40, so a stall slows the
	// clip instead of skipping part of it.
	m_animTime += static_cast<float>(dt < 40 ? dt : 40);
	if (m_animTime > m_clipEnd)
		m_animTime = m_clipEnd;
}

void MenuCharacterSelect::_MoveTo(int newClass)
{
	const ClassLook& look = k_looks[newClass];
	m_owner->SetText(m_titleText, localisedText(look.title), true);
	m_owner->SetText(m_descriptionText, localisedText(look.description), true);
	m_classRow = characterRow(k_classRows[newClass]);
	m_owner->SetVisible("btn_right", look.rightArrow);
	m_owner->SetVisible("btn_left", look.leftArrow);
	// The selection moves one class at a time, so class 0 and class 2 are entered only from class
	// 1; class 1 picks its clip by the class it comes from.
	if (newClass == 0)
		SetAnim("lol_2_to_1");
	else if (newClass == 1)
		SetAnim(m_shownClass == 0 ? "lol_1_to_2" : "lol_3_to_2");
	else
		SetAnim("lol_2_to_3");
	m_shownClass = newClass;
	// Input waits until Update finds this transition over and starts the resting clip.
	m_ready = false;
}

bool MenuCharacterSelect::Update()
{
	if (!IsValidMenu())
		return false;
	// An out-of-range selection falls back to class 0 before it indexes k_looks.
	if (m_selectedClass < 0 || m_selectedClass >= k_classCount)
		m_selectedClass = 0;
	if (m_shownClass == m_selectedClass)
	{
		// Resting clips do not loop by themselves.
		if (IsAnimOver())
		{
			SetAnim(k_looks[m_shownClass].idleClip);
			m_ready = true;
		}
	}
	else
	{
		_MoveTo(m_selectedClass);
	}
	UpdateAnim();
	if (m_camera)
		m_camera->setProjectionMatrix(m_projection, false);
	for (Character* hero : m_classCharacters)
		if (hero)
			hero->CharAnimator::Update();
	return false;
}

void MenuCharacterSelect::_Select(int newClass, bool withSound)
{
	if (newClass < 0 || newClass >= k_classCount)
		return;
	// Only the selection changes here; Update sees the difference on the next frame and starts the
	// transition.
	m_selectedClass = newClass;
	if (!withSound)
		return;
	if (IGameShell* shell = GetGameShell())
		shell->PlaySoundFX(soundRow("MenuSelect"), false);
}

void MenuCharacterSelect::OnEvent(RenderFX::Event& event)
{
	// During a transition, clicks and drags go straight to MenuBase::OnEvent without changing the
	// class.
	if (m_ready)
	{
		if (event.type == RenderFX::EVENT_CLICKED)
		{
			// Worked example: from class 2 the right arrow does nothing, and the left arrow
			// selects class 1.
			if (event.character && event.character == m_btnRight && m_selectedClass < k_classCount - 1)
				_Select(m_selectedClass + 1, true);
			else if (event.character && event.character == m_btnLeft && m_selectedClass > 0)
				_Select(m_selectedClass - 1, true);
		}
		else if (event.type == RenderFX::EVENT_DRAG)
		{
			if (!m_dragging)
			{
				m_dragging = true;
				// The first drag event only records where the swipe starts.
				m_dragStartX = event.cursor.x;
			}
			else
			{
				const int dx = static_cast<int>(event.cursor.x - m_dragStartX);
				// A swipe to the right selects the previous class and a swipe to the left the
				// next. The start is not moved, so once input is read again, the same swipe still
				// counts from where it began.
				if (dx > k_dragThreshold && m_selectedClass > 0)
					_Select(m_selectedClass - 1, false);
				else if (dx < -k_dragThreshold && m_selectedClass < k_classCount - 1)
					_Select(m_selectedClass + 1, false);
			}
		}
		else
		{
			// Any other event, such as a release, ends the swipe; the next drag starts a new one.
			m_dragging = false;
		}
	}
	MenuBase::OnEvent(event);
}

void MenuCharacterSelect::RenderClassSelectPane(const gameswf::render_state& /*state*/, void* user)
{
	MenuCharacterSelect* menu = static_cast<MenuCharacterSelect*>(user);
	zad::scene::ISceneManager* scenes = sceneManager();
	zad::video::IVideoDriver* driver = scenes ? scenes->getVideoDriver() : nullptr;
	if (!menu || !driver)
		return;
	// The viewport read before drawing is set again afterwards, so the menu's drawing keeps it
	// whatever drawAll leaves.
	const zad::core::rect<zad::s32> viewport = driver->getViewPort();
	scenes->drawAll();
	driver->setViewPort(viewport);
}

void MenuCharacterSelect::_ReleaseScene()
{
	// The animator and controller references were taken in _BuildScene. The camera belongs to the
	// scene, so it is only forgotten, not dropped.
	if (m_animator)
		m_animator->drop();
	if (m_timeline)
		m_timeline->drop();
	if (m_scene)
	{
		m_scene->remove();
		m_scene->drop();
	}
	m_animator = nullptr;
	m_timeline = nullptr;
	m_scene = nullptr;
	m_camera = nullptr;
}

void MenuCharacterSelect::Hide()
{
	if (!IsValidMenu())
		return;
	MenuBase::Hide();
	_TearDown();
}

void MenuCharacterSelect::_TearDown()
{
	zad::scene::ISceneManager* scenes = sceneManager();
	_ReleaseScene();
	if (scenes)
	{
		if (scenes->getActiveCamera())
			scenes->setActiveCamera(nullptr);
		// This clears the whole scene manager, not only the nodes this screen added.
		scenes->clear();
	}
	// The heroes and the decor go with every other object and animation set.
	if (ObjectManager* objects = ObjectManager::GetInstance())
		objects->Flush();
	if (AnimManager* anims = AnimManager::GetCurrent())
		anims->flush();
	// The flushed heroes must not be updated again, so their pointers are cleared.
	for (Character*& hero : m_classCharacters)
		hero = nullptr;
	m_dragging = false;
	// With m_ready false, OnEvent ignores clicks and swipes until Show runs again.
	m_ready = false;
}
