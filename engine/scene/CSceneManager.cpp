/*
 * Builds and tears down the scene manager, which is also the scene's root node, and implements its
 * mesh loading, Collada scene loading, writer creation and registries. The constructor grabs the
 * driver, file system, cursor control and a given mesh cache (or makes its own cache). It then
 * creates the collision manager, the stock mesh loaders and the default node and animator
 * factories, and the destructor drops each of them. Meshes are looked up in the cache first and
 * otherwise offered to the loaders from the last registered back to the first, and each success is
 * stored in the cache. Node-type names and node creation also go last-first, while animator type
 * names go first-first.
 */
#include "CSceneManager.h"
#include "ICursorControl.h"

#include <cstring>

#include "CDefaultSceneNodeAnimatorFactory.h"
#include "CDefaultSceneNodeFactory.h"
#include "CMeshCache.h"
#include "CMeshManipulator.h"
#include "CSceneCollisionManager.h"
#include "IAnimatedMesh.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IMeshCache.h"
#include "IMeshLoader.h"
#include "IReadFile.h"
#include "ISceneCollisionManager.h"
#include "ISceneNodeAnimatorFactory.h"
#include "ISceneNodeFactory.h"
#include "IVideoDriver.h"
#include "SceneGraphStockKinds.h"
#include "SceneKindRegistry.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
const s32 kUnsortedCapacity = 16;
const s32 kLightCapacity = 32;
const s32 kSortedCapacity = 4096;

core::stringc lowerCasedName(const c8* name)
{
	core::stringc lower(name ? name : "");
	lower.lowerCaseAscii();
	return lower;
}

//! The video layer cannot build the manipulator (it lives in this layer): drivers are handed
//! this process-wide instance, which holds no state and is never dropped.
IMeshManipulator* processMeshManipulator()
{
	static CMeshManipulator s_manipulator;
	return &s_manipulator;
}
} // namespace

// The base node is built with no parent, no manager, id -1 and an identity transform; its manager
// pointer is set to this object in the body.
CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cursorControl,
							 IMeshCache* cache, gui::IGUIEnvironment* guiEnvironment)
	: ISceneNode(nullptr, nullptr, -1, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
				 core::vector3df(1, 1, 1)),
	  Driver(driver), FileSystem(fs), GUIEnvironment(guiEnvironment), CursorControl(cursorControl),
	  CollisionManager(nullptr), CameraList(kUnsortedCapacity), LightList(kLightCapacity),
	  SkyBoxList(kUnsortedCapacity), SolidNodeList(kSortedCapacity), ShadowNodeList(kUnsortedCapacity),
	  TransparentNodeList(kSortedCapacity), ActiveCamera(nullptr), ShadowColor(150, 0, 0, 0),
	  AmbientLight(0.0f, 0.0f, 0.0f, 0.0f), Parameters(nullptr), MeshCache(cache), CurrentRendertime(ESNRP_NONE),
	  ZadSceneElementName(L"zad_scene"), NodeElementName(L"node"), TypeAttributeName(L"type"), CullingEnabled(true),
	  SceneTime(0.0f), TransparentAsSolid(false), RootBox(0, 0, 0, 0, 0, 0)
{
	SceneManager = this;
	CurrentRendered.Node = NextRendered.Node = nullptr;
	CurrentRendered.Value = NextRendered.Value = nullptr;
	CurrentRendered.Layer = NextRendered.Layer = 0;

	if (Driver)
	{
		// The driver is grabbed for the manager's whole lifetime and dropped last in the
		// destructor.
		Driver->addReference();
		// Code written to the driver's interface asks it for the manipulator.
		if (!Driver->getMeshManipulator())
			Driver->setMeshManipulator(processMeshManipulator());
	}
	if (FileSystem)
		FileSystem->addReference();
	// The GUI environment is always null here.
	if (CursorControl)
		CursorControl->addReference();
	registerSceneGraphStockKinds();
	// The collision manager is owned here and dropped in the destructor.
	CollisionManager = new CSceneCollisionManager(this, Driver);
	// A shared cache is grabbed; with none given, a new cache is made and its creation reference
	// is held, so the destructor's single drop fits both cases.
	if (MeshCache)
		MeshCache->addReference();
	else
		MeshCache = new CMeshCache();
	// The stock loaders receive FileSystem, Driver and Parameters, so they are made after those
	// are set.
	registerStockMeshLoaders();

	// Registering grabs the factory, so the drop right after leaves the list as its only owner;
	// this default is registered first and so sits at index 0, as does the animator factory below.
	ISceneNodeFactory* factory = new CDefaultSceneNodeFactory(this);
	registerSceneNodeFactory(factory);
	factory->drop();
	ISceneNodeAnimatorFactory* animatorFactory = new CDefaultSceneNodeAnimatorFactory(this, CursorControl);
	registerSceneNodeAnimatorFactory(animatorFactory);
	animatorFactory->drop();
}

CSceneManager::~CSceneManager()
{
	// Queued nodes are removed first, while the driver, file system and cache are still held.
	clearDeletionList();
	if (FileSystem)
		FileSystem->drop();
	if (CollisionManager)
		CollisionManager->drop();
	for (u32 i = 0; i < MeshLoaderList.size(); ++i)
		MeshLoaderList[i]->drop();
	// ActiveCamera is dropped and nulled here, so the setActiveCamera(nullptr) inside removeAll
	// finds nothing to drop.
	if (ActiveCamera)
		ActiveCamera->drop();
	ActiveCamera = nullptr;
	if (MeshCache)
		MeshCache->drop();
	for (u32 i = 0; i < SceneNodeFactoryList.size(); ++i)
		SceneNodeFactoryList[i]->drop();
	for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
		SceneNodeAnimatorFactoryList[i]->drop();
	// Children and animators are detached after the loaders, cache and factories are dropped but
	// before the cursor control and driver are.
	removeAll();
	removeAnimators();
	if (CursorControl)
		CursorControl->drop();
	if (Driver)
		Driver->drop();
}

// Kinds without a maker, and makers that return null, are skipped; MeshLoaderList keeps the
// reference each maker returns, and the destructor drops it. Loaders are pushed in kind order, so
// later kinds are tried first.
void CSceneManager::registerStockMeshLoaders()
{
	for (s32 kind = 0; kind < ESML_COUNT; ++kind)
	{
		const MeshLoaderMaker maker = getMeshLoaderMaker(static_cast<E_STOCK_MESH_LOADER>(kind));
		if (!maker)
			continue;
		IMeshLoader* loader = maker(this, FileSystem, Driver, &Parameters);
		if (loader)
			MeshLoaderList.push_back(loader);
	}
}

// ---------------------------------------------------------------------------------------------
// Meshes and Collada scenes

IAnimatedMesh* CSceneManager::loadMeshFromFile(io::IReadFile* file, const c8* name)
{
	// The loaders test a lower-cased copy; the cache keeps the name as given.
	const core::stringc lower = lowerCasedName(name);
	IAnimatedMesh* mesh = nullptr;
	// Loaders are tried from the last added back to the first and the loop stops at the first
	// mesh, so loaders added later win over the stock ones.
	for (s32 i = static_cast<s32>(MeshLoaderList.size()) - 1; i >= 0 && !mesh; --i)
	{
		if (!MeshLoaderList[i]->isALoadableFileExtension(lower.c_str()))
			continue;
		// The file is rewound before each try, since a loader that gave no mesh may have moved the
		// read position.
		file->seek(0);
		mesh = MeshLoaderList[i]->createMesh(file);
	}
	// Once the mesh is cached, the loader's reference is dropped and the returned mesh is held by
	// the cache; without a cache the caller receives the loader's reference.
	if (mesh && MeshCache)
	{
		MeshCache->addMesh(name, mesh);
		mesh->drop();
	}
	return mesh;
}

void CSceneManager::logMeshLoad(const IAnimatedMesh* mesh, const c8* name)
{
	if (mesh)
		os::Printer::log("Loaded mesh", name, ELL_INFORMATION);
	else
		os::Printer::log("Could not load mesh, file format seems to be unsupported", name, ELL_ERROR);
}

IAnimatedMesh* CSceneManager::getMesh(const c8* filename)
{
	if (!filename)
		return nullptr;
	// A cached mesh is returned without opening the file or logging.
	if (MeshCache)
	{
		IAnimatedMesh* cached = MeshCache->getMeshByFilename(filename);
		if (cached)
			return cached;
	}
	// A null file system is treated the same as a file that cannot be opened.
	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
	if (!file)
	{
		os::Printer::log("Could not load mesh, because file could not be opened.", filename, ELL_ERROR);
		return nullptr;
	}
	IAnimatedMesh* mesh = loadMeshFromFile(file, filename);
	// The file opened here is dropped once loading is done.
	file->drop();
	logMeshLoad(mesh, filename);
	return mesh;
}

IAnimatedMesh* CSceneManager::getMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// The file's own name is the cache key, and the file is not dropped because the caller owns
	// it.
	const c8* name = file->getFileName();
	if (MeshCache)
	{
		IAnimatedMesh* cached = MeshCache->getMeshByFilename(name);
		if (cached)
			return cached;
	}
	IAnimatedMesh* mesh = loadMeshFromFile(file, name);
	logMeshLoad(mesh, name);
	return mesh;
}

ISceneNode* CSceneManager::loadColladaScene(const c8* filename)
{
	// A null file system or a null name leads to the error log, with an empty name in place of a
	// null string.
	io::IReadFile* file = (FileSystem && filename) ? FileSystem->createAndOpenFile(filename) : nullptr;
	if (!file)
	{
		os::Printer::log("Could not load mesh, because file could not be opened.", filename ? filename : "",
						 ELL_ERROR);
		return nullptr;
	}
	ISceneNode* root = loadColladaScene(file);
	file->drop();
	return root;
}

ISceneNode* CSceneManager::loadColladaScene(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// The instances parameter is forced on for this load and restored before every return that
	// follows, so the caller's setting survives.
	const bool oldInstances = Parameters.getAttributeAsBool("COLLADA_CreateSceneInstances");
	Parameters.setAttribute("COLLADA_CreateSceneInstances", true);
	ISceneNode* root = nullptr;
	const core::stringc lower = lowerCasedName(file->getFileName());
	// Only names whose lower-cased form contains .bdae anywhere are tried; every other file is
	// reported as unsupported.
	if (std::strstr(lower.c_str(), ".bdae"))
	{
		// The binary Collada database registers its scene builder as the ".bdae" loader's
		// createScene; without it the scene cannot be built.
		for (s32 i = static_cast<s32>(MeshLoaderList.size()) - 1; i >= 0 && !root; --i)
		{
			if (!MeshLoaderList[i]->isALoadableFileExtension(lower.c_str()))
				continue;
			file->seek(0);
			root = MeshLoaderList[i]->createScene(file);
		}
		if (root)
			os::Printer::log("Loaded mesh", file->getFileName(), ELL_INFORMATION);
	}
	if (!root)
		os::Printer::log("Could not load mesh, file format seems to be unsupported", file->getFileName(), ELL_ERROR);
	Parameters.setAttribute("COLLADA_CreateSceneInstances", oldInstances);
	return root;
}

IMeshWriter* CSceneManager::createMeshWriter(EMESH_WRITER_TYPE type)
{
	E_STOCK_MESH_WRITER kind;
	// Only these three writer types map to a stock writer kind; any other type, or a kind whose
	// maker is not registered, yields null.
	switch (static_cast<u32>(type))
	{
	case EMWT_ZAD_MESH:
		kind = ESMW_ZAD_MESH;
		break;
	case EMWT_COLLADA:
		kind = ESMW_COLLADA;
		break;
	case EMWT_STL:
		kind = ESMW_STL;
		break;
	default:
		return nullptr;
	}
	const MeshWriterMaker maker = getMeshWriterMaker(kind);
	return maker ? maker(this, FileSystem, Driver) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Services and registries

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
	// Grab first: making the active camera active again keeps it alive.
	if (camera)
		camera->addReference();
	if (ActiveCamera)
		ActiveCamera->drop();
	ActiveCamera = camera;
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
	// Only the active camera receives user events; with no camera the event is reported as not
	// handled.
	return ActiveCamera ? ActiveCamera->OnEvent(event) : false;
}

IMeshManipulator* CSceneManager::getMeshManipulator()
{
	// Falls back to the process-wide manipulator when there is no driver or the driver holds none.
	IMeshManipulator* manipulator = Driver ? Driver->getMeshManipulator() : nullptr;
	return manipulator ? manipulator : processMeshManipulator();
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* externalLoader)
{
	if (!externalLoader)
		return;
	// The loader is grabbed and appended, so it is tried before every loader already in the list.
	externalLoader->addReference();
	MeshLoaderList.push_back(externalLoader);
}

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	// Grabbed and appended; node-type names and node creation search last-first, so a later
	// factory overrides earlier ones for the same type.
	factoryToAdd->addReference();
	SceneNodeFactoryList.push_back(factoryToAdd);
}

ISceneNodeFactory* CSceneManager::getSceneNodeFactory(u32 index)
{
	// An index at or past the count gives null instead of reading past the list.
	return index < SceneNodeFactoryList.size() ? SceneNodeFactoryList[index] : nullptr;
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	factoryToAdd->addReference();
	SceneNodeAnimatorFactoryList.push_back(factoryToAdd);
}

ISceneNodeAnimatorFactory* CSceneManager::getSceneNodeAnimatorFactory(u32 index)
{
	return index < SceneNodeAnimatorFactoryList.size() ? SceneNodeAnimatorFactoryList[index] : nullptr;
}

const c8* CSceneManager::getSceneNodeTypeName(ESCENE_NODE_TYPE type)
{
	// Searched from the most recently registered factory back to the default at index 0.
	for (s32 i = static_cast<s32>(SceneNodeFactoryList.size()) - 1; i >= 0; --i)
	{
		const c8* name = SceneNodeFactoryList[i]->getCreateableSceneNodeTypeName(type);
		if (name)
			return name;
	}
	return nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const c8* sceneNodeTypeName, ISceneNode* parent)
{
	for (s32 i = static_cast<s32>(SceneNodeFactoryList.size()) - 1; i >= 0; --i)
	{
		ISceneNode* node = SceneNodeFactoryList[i]->addSceneNode(sceneNodeTypeName, parent);
		if (node)
			return node;
	}
	return nullptr;
}

const c8* CSceneManager::getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type)
{
	// Unlike the node-type search, this one starts at the first registered factory, so the default
	// factory's name wins.
	for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
	{
		const c8* name = SceneNodeAnimatorFactoryList[i]->getCreateableSceneNodeAnimatorTypeName(type);
		if (name)
			return name;
	}
	return nullptr;
}

ISceneManager* CSceneManager::createNewSceneManager(bool cloneContent)
{
	// The new manager gets this one's driver, file system, cursor control, cache and GUI
	// environment, and its constructor grabs each of them except the GUI environment; the caller
	// owns the returned reference.
	CSceneManager* manager = new CSceneManager(Driver, FileSystem, CursorControl, MeshCache, GUIEnvironment);
	if (cloneContent)
	{
		manager->cloneMembers(this);
		// The copied members clear the manager; the root keeps itself as its manager.
		manager->setSceneManager(manager);
	}
	return manager;
}

void CSceneManager::removeAll()
{
	ISceneNode::removeAll();
	setActiveCamera(nullptr);
}

void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	// Only the name, id and ambient light are written; options are ignored.
	if (!out)
		return;
	out->addString("Name", Name.c_str());
	out->addInt("Id", ID);
	out->addColorf("AmbientLight", AmbientLight);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Name = in->getAttributeAsString("Name");
	setID(in->getAttributeAsInt("Id"));
	AmbientLight = in->getAttributeAsColorf("AmbientLight");
	// Transform and node flags are reset to fixed root defaults whatever the attributes held, and
	// then the absolute transform is rebuilt.
	setPosition(core::vector3df(0, 0, 0));
	setRotation(core::quaternion(0, 0, 0, 1));
	setScale(core::vector3df(1, 1, 1));
	setIsDebugObject(false);
	setDebugDataVisible(0);
	setAutomaticCulling(EAC_BOX);
	setVisible(true);
	updateAbsolutePosition(false);
}

} // namespace scene
} // namespace zad
