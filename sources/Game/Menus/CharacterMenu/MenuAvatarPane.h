#pragma once
// The avatar pane: the player's figure drawn live inside a clip named "avatarpane" of any menu
// that installs the display callback (the inventory sheets and the merchant lists). One static
// camera serves every pane; it exists from the Show of a pane user to the next Hide of any of
// them, and a pane without it draws nothing.
#include "gameswf_character.h"

namespace zad
{
namespace scene
{
class ICameraSceneNode;
}
} // namespace zad

class MenuBase;

namespace MenuAvatarPane
{
//! Creates the pane camera once (a second call does nothing) and puts a living player into its
//! idle pose.
void CreateAvatarCamera();
//! Removes the pane camera from the scene and drops it; nothing without one.
void DestroyAvatarCamera();
//! Drops the holder's reference on the camera without touching the scene (the program is
//! ending); nothing without one.
void ReleaseAvatarCamera();
//! The camera; null when none exists.
zad::scene::ICameraSceneNode* GetCamera();
//! The display callback of "avatarpane"; the user data is the MenuBase that installed it.
void RenderCharacterPane(const gameswf::render_state& state, void* menu);
} // namespace MenuAvatarPane
