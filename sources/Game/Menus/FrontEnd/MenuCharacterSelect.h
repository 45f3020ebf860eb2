#pragma once
// The class selection of a new game ("menu_SelectClass"): the three hero classes posed in a
// live 3-D scene that the movie draws inside its clip "class_select". Arrows and horizontal
// drags move between the classes; each move plays a clip of the scene's own camera and set
// and swaps the class title and description. The class row chosen here is the one a new
// save receives.
#include "MenuBase.h"
#include "matrix4.h"
#include "zadTypes.h"

#include <cstddef>

class Character;
namespace gameswf
{
class character;
struct render_state;
} // namespace gameswf
namespace zad
{
namespace scene
{
class ICameraSceneNode;
class ISceneManager;
class ISceneNode;
class ISceneNodeAnimator;
class ITimelineController;
} // namespace scene
} // namespace zad

class MenuCharacterSelect : public MenuBase
{
public:
	static constexpr int k_classCount = 3;
	//! Longest decor name a dummy may carry, its end not counted.
	static constexpr size_t k_decorNameSize = 28;
	//! A drag must move this far (twips of the clip) to change the class.
	static constexpr int k_dragThreshold = 100;
	static const char* const k_sceneFile;
	static const char* const k_heroFile;
	static const char* const k_decorPrefix;
	static const char* const k_classRows[k_classCount];
	static const char* const k_classDummies[k_classCount];

	static MenuCharacterSelect* GetInstance();

	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;

	//! The movie's display callback of "class_select": draws the whole scene.
	static void RenderClassSelectPane(const gameswf::render_state& state, void* user);
	//! Starts a clip of the scene's timeline by name, not looping.
	void SetAnim(const char* clip);
	bool IsAnimOver() const { return m_animTime >= m_clipEnd; }
	//! One animation step of the scene, as the update makes it.
	void UpdateAnim();

	//! The decor name of a decor dummy: the text after "dummy_gameobject_" up to the first
	//! '0', less the character before that '0' ("torch_01" gives "torch"). False, with out
	//! emptied, when the name lacks the prefix or the '0', when nothing would remain, or when
	//! the decor name would be longer than k_decorNameSize; out must hold k_decorNameSize + 1.
	static bool ExtractDecorName(const char* dummyName, char* out, size_t outSize);
	//! The quarter turn about Z that turns the scene's picture to the display's orientation.
	static zad::core::matrix4 ScreenRotation();

	//! The CharacterTable row of the chosen class (-1 when the table lacks it); read by the
	//! start of a new game.
	zad::s32 GetClassRow() const { return m_classRow; }
	zad::s32 GetSelectedClass() const { return m_selectedClass; }
	zad::s32 GetShownClass() const { return m_shownClass; }
	bool IsReady() const { return m_ready; }
	float GetAnimTime() const { return m_animTime; }
	float GetClipStart() const { return m_clipStart; }
	float GetClipEnd() const { return m_clipEnd; }
	zad::scene::ISceneNode* GetScene() const { return m_scene; }
	zad::scene::ICameraSceneNode* GetCamera() const { return m_camera; }
	const zad::core::matrix4& GetProjection() const { return m_projection; }
	Character* GetClassCharacter(int i) const { return (i >= 0 && i < k_classCount) ? m_classCharacters[i] : nullptr; }

private:
	MenuCharacterSelect();

	void _CacheClips();
	void _BuildScene(zad::scene::ISceneManager* scenes);
	void _SetUpCamera(zad::scene::ISceneManager* scenes);
	void _SpawnDecor();
	void _SpawnHeroes();
	void _MoveTo(int newClass);
	void _Select(int newClass, bool withSound);
	void _ReleaseScene();
	//! Takes the scene, its camera, the heroes and the decor down.
	void _TearDown();

	zad::scene::ISceneNode* m_scene;
	zad::scene::ICameraSceneNode* m_camera;
	zad::scene::ISceneNodeAnimator* m_animator;
	zad::scene::ITimelineController* m_timeline;
	Character* m_classCharacters[k_classCount];
	zad::core::matrix4 m_projection;
	float m_animTime;
	float m_clipStart;
	float m_clipEnd;
	zad::s32 m_selectedClass;
	zad::s32 m_shownClass;
	bool m_dragging;
	float m_dragStartX;
	bool m_ready;
	gameswf::character* m_btnRight;
	gameswf::character* m_btnLeft;
	zad::s32 m_classRow;
	gameswf::character* m_titleText;
	gameswf::character* m_descriptionText;
};
