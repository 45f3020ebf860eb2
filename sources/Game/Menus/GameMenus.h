#pragma once
// Every screen the menu manager builds during start-up, for the code that reaches them all (the
// manager's loading steps and the movie commands). Each screen is built once by its GetInstance,
// which registers it with the manager.
#include "MenuAbout.h"
#include "MenuBase.h"
#include "MenuConfirm.h"
#include "MenuDialogText.h"
#include "MenuHUDPlaylist.h"
#include "MenuMainMenu.h"
#include "MenuIGM.h"
#include "MenuDebugDisplay.h"
#include "MenuFlash2DCamera.h"
#include "MenuLoading.h"
#include "MenuCharacterSelect.h"
#include "MenuEnterName.h"
#include "MenuWorldMap.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_InvDetails.h"
#include "MenuCharMenu_InvMain.h"
#include "MenuCharMenu_QuestLogSheet.h"
#include "MenuCharMenu_SkillTreeSheet.h"
#include "MenuMerchant.h"
#include "MenuHUD.h"
