/*
 * Wires the Application into the lower game layers and removes it again. InstallApplicationHosts
 * sets each layer's host and registers the creation-table rows. LinkApplicationManagers then
 * points the scene-node utilities, the Collada loader, the physical world and the item drop world
 * at the application's managers. UninstallApplicationHosts undoes both, the hosts in reverse order
 * of installing. The Collada loader that was in place before the first link is saved only once, so
 * repeated links keep the earliest loader and an uninstall restores it.
 */
#include "ApplicationHosts.h"

#include "Application.h"
#include "ApplicationAI.h"
#include "ApplicationCharacterHost.h"
#include "ApplicationGameRules.h"
#include "ApplicationInteractivesHost.h"
#include "ApplicationItemDropWorld.h"
#include "ApplicationLevelHost.h"
#include "ApplicationObjectHost.h"
#include "AssetManager.h"
#include "Character.h"
#include "DozazeviDevice.h"
#include "Interactives.h"
#include "ItemManager.h"
#include "ItemObject.h"
#include "PhysicalWorld.h"
#include "RenderObject.h"
#include "SceneNodeUtils.h"
#include "Zone.h"
#include "os.h"

namespace
{
// Sends Collada scene loads through the asset manager's cache; a null file name gives no node
// without asking the manager.
zad::scene::ISceneNode* loadThroughAssetCache(const char* fileName, const char* nodeName)
{
	if (!fileName)
		return nullptr;
	return AssetManager::GetAssetManager().loadSceneNode(fileName, nodeName, false, 0);
}

//! The loader the object layer had before the application put the asset cache in place.
ColladaRenderObject::SceneLoader s_previousLoader = nullptr;
// Set on the first link, so a second link doesn't save the cache loader itself as the loader to
// restore.
bool s_loaderReplaced = false;
//! A plain pointer: it stays readable while other statics are destroyed at exit.
Application* s_owner = nullptr;
} // namespace

Application* GetApplicationHostsOwner()
{
	return s_owner;
}

void InstallApplicationHosts(Application* app)
{
	s_owner = app;
	SetObjectHost(GetApplicationObjectHost(app));
	SetLevelHost(GetApplicationLevelHost(app));
	SetGameRules(GetApplicationGameRules(app));
	SetCharacterHost(GetApplicationCharacterHost(app));
	SetInteractivesHost(GetApplicationInteractivesHost(app));

	// The creation-table rows of the layers above the object manager.
	if (!ItemManager::InstallFactory())
		zad::os::Printer::print("Application: the \"Item\" creation row is missing.");
	// Runs before InstallApplicationAI so that the AI's rows are the ones left in the table.
	Character::InstallFactories();
	// The AI's rows replace the plain character rows; the AI's music plays through the app.
	InstallApplicationAI(app);
	if (!Interactives::InstallFactories())
		zad::os::Printer::print("Application: an interactive object's creation row is missing.");
	if (!RoomZone::RegisterFactory())
		zad::os::Printer::print("Application: the \"RoomZone\" creation row is missing.");
}

void LinkApplicationManagers(Application* app)
{
	// Without an application or a device, every link below is made with a null scene manager.
	zad::scene::ISceneManager* scene = app && app->m_device ? app->m_device->getSceneManager() : nullptr;
	SetSceneNodeUtilsSceneManager(scene);
	if (!s_loaderReplaced)
	{
		s_previousLoader = ColladaRenderObject::s_loader;
		s_loaderReplaced = true;
	}
	ColladaRenderObject::s_loader = &loadThroughAssetCache;
	PhysicalWorld* world = app ? app->m_physicalWorld : nullptr;
	if (world)
		world->setSceneManager(scene);
	// Each link builds a new drop world and frees the previous one; with no physical world the
	// items get none.
	ItemObject::s_dropWorld = world ? GetApplicationItemDropWorld(world) : nullptr;
}

void UninstallApplicationHosts()
{
	s_owner = nullptr;
	UninstallApplicationAI();
	ItemObject::s_dropWorld = nullptr;
	// A null world frees the drop world still held for the application.
	GetApplicationItemDropWorld(nullptr);
	if (s_loaderReplaced)
	{
		ColladaRenderObject::s_loader = s_previousLoader;
		s_loaderReplaced = false;
	}
	SetSceneNodeUtilsSceneManager(nullptr);
	SetInteractivesHost(nullptr);
	SetCharacterHost(nullptr);
	SetGameRules(nullptr);
	SetLevelHost(nullptr);
	SetObjectHost(nullptr);
	// The getters called with null unbind the file-local host objects. The level host's getter
	// ignores null, so it is unbound through Bind instead.
	GetApplicationObjectHost(nullptr);
	GetApplicationGameRules(nullptr);
	GetApplicationCharacterHost(nullptr);
	GetApplicationInteractivesHost(nullptr);
	GetApplicationLevelHost(nullptr)->Bind(nullptr);
}
