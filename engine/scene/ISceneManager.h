/*
 * Declares the abstract scene manager through which nodes, meshes, animators, selectors and
 * services are reached. Nodes are created under a parent, or the root when the parent is null, and
 * the parent holds them. Procedural meshes go into the mesh cache, while create* results belong to
 * the caller. Every frame, drawAll collects nodes through registerNodeForRendering into passes and
 * layers, and update advances the clocks that animators read.
 */
#pragma once
// The scene manager: loads meshes and Collada scenes, creates nodes, animators and selectors,
// keeps the active camera and draws the scene each frame in sorted render passes.
#include "ESceneNodeTypes.h"
#include "IMeshWriter.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "SEvent.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "dimension2d.h"
#include "quaternion.h"
#include "zadArray.h"
#include "zadString.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{
// The three namespaces are only forward-declared: the interface takes and returns these types only
// by pointer or reference, so their headers are not needed here.
class IAttributes;
class IReadFile;
class IWriteFile;
} // namespace io
namespace gui
{
class ICursorControl;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace video
{
class IImage;
class ITexture;
class IVideoDriver;
} // namespace video
namespace scene
{
class IAnimatedMesh;
class IBillboardSceneNode;
class ICameraSceneNode;
class ILightSceneNode;
class IMesh;
class IMeshBuffer;
class IMeshCache;
class IMeshLoader;
class IMeshManipulator;
class ISceneCollisionManager;
class ISceneNode;
class ISceneNodeAnimator;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ISceneUserDataSerializer;
class ITriangleSelector;
struct SKeyMap;

//! The layer argument that means "take the node's own rendering layer".
const s32 NODE_RENDERING_LAYER = 0x7FFFFFFF;

//! The deepest nesting of scene and node elements a scene file may have; far beyond any real
//! scene, and shallow enough that reading it recursively cannot exhaust the stack.
const u32 MAX_SCENE_FILE_DEPTH = 256;

// Derives virtually from IReferenceCounted, like the cache, loader, writer and collision
// interfaces it hands out, so an object reached along several inheritance paths keeps a single
// count.
class ISceneManager : public virtual IReferenceCounted
{
public:
	// Virtual, so dropping the last reference through an ISceneManager pointer destroys the
	// concrete manager.
	~ISceneManager() override {}

	// Meshes and Collada scenes
	//! Held by the mesh cache; null when it cannot be loaded.
	virtual IAnimatedMesh* getMesh(const c8* filename) = 0;
	// Loads from an already opened file rather than from a path.
	virtual IAnimatedMesh* getMesh(io::IReadFile* file) = 0;
	//! The root of the built scene, owned by the caller; null on failure.
	virtual ISceneNode* loadColladaScene(const c8* filename) = 0;
	// Reads the Collada scene from an already opened file rather than from a path.
	virtual ISceneNode* loadColladaScene(io::IReadFile* file) = 0;
	// The cache is where getMesh and the procedural add*Mesh methods keep their results, so
	// IMeshCache::isMeshLoaded and removeMesh decide whether a later call reloads.
	virtual IMeshCache* getMeshCache() = 0;
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;

	// Node creation: the parent (null: the root) holds the node.
	virtual ISceneNode* addVolumeLightSceneNode(ISceneNode* parent = nullptr, s32 id = -1, u32 subdivU = 32,
												u32 subdivV = 32,
												video::SColor foot = video::SColor(51, 0, 230, 180),
												video::SColor tail = video::SColor(0, 0, 0, 0),
												const core::vector3df& position = core::vector3df(0, 0, 0),
												const core::vector3df& rotation = core::vector3df(0, 0, 0),
												const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	// The default placement is zero position, zero rotation and unit scale; rotation is passed as
	// a vector here, whereas ISceneNode stores a quaternion.
	virtual ISceneNode* addCubeSceneNode(f32 size = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
										 const core::vector3df& position = core::vector3df(0, 0, 0),
										 const core::vector3df& rotation = core::vector3df(0, 0, 0),
										 const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	// The defaults of radius 5 and 16 polygons match addSphereMesh's radius and per-axis defaults.
	virtual ISceneNode* addSphereSceneNode(f32 radius = 5.0f, s32 polyCount = 16, ISceneNode* parent = nullptr,
										   s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
										   const core::vector3df& rotation = core::vector3df(0, 0, 0),
										   const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	// With the default false, alsoAddIfMeshPointerZero leaves a null mesh without a node; the
	// static-mesh variant below takes the same flag and placement defaults.
	virtual ISceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
												 const core::vector3df& position = core::vector3df(0, 0, 0),
												 const core::vector3df& rotation = core::vector3df(0, 0, 0),
												 const core::vector3df& scale = core::vector3df(1, 1, 1),
												 bool alsoAddIfMeshPointerZero = false) = 0;
	virtual ISceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
										 const core::vector3df& position = core::vector3df(0, 0, 0),
										 const core::vector3df& rotation = core::vector3df(0, 0, 0),
										 const core::vector3df& scale = core::vector3df(1, 1, 1),
										 bool alsoAddIfMeshPointerZero = false) = 0;
	// Takes a plain IMesh, so any static mesh can carry the waves; the defaults are height 2,
	// speed 300 and length 10.
	virtual ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight = 2.0f, f32 waveSpeed = 300.0f,
												 f32 waveLength = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
												 const core::vector3df& position = core::vector3df(0, 0, 0),
												 const core::vector3df& rotation = core::vector3df(0, 0, 0),
												 const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	// The two oct-tree overloads differ in their minimalPolysPerNode default: 512 for an animated
	// mesh and 256 for a static one, while createOctTreeTriangleSelector defaults to 32.
	virtual ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
											s32 minimalPolysPerNode = 512, bool alsoAddIfMeshPointerZero = false) = 0;
	virtual ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
											s32 minimalPolysPerNode = 256, bool alsoAddIfMeshPointerZero = false) = 0;
	// The default camera sits at the origin and looks toward +Z, at a point 100 units ahead.
	virtual ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
												 const core::vector3df& position = core::vector3df(0, 0, 0),
												 const core::vector3df& lookat = core::vector3df(0, 0, 100),
												 s32 id = -1) = 0;
	// Takes a node to aim at instead of a point; ICameraSceneNode::getTargetNode is the accessor
	// that can report such a node.
	virtual ICameraSceneNode* addCameraSceneNodeTargetTraker(ISceneNode* parent = nullptr,
															 const core::vector3df& position = core::vector3df(0, 0, 0),
															 ISceneNode* target = nullptr, s32 id = -1) = 0;
	// The speeds default to -1500 for rotating, 200 for zooming and 1500 for translating; only the
	// rotate default is negative.
	virtual ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = nullptr, f32 rotateSpeed = -1500.0f,
													 f32 zoomSpeed = 200.0f, f32 translationSpeed = 1500.0f,
													 s32 id = -1) = 0;
	// keyMapArray and keyMapSize go together, with null and 0 by default. Cameras react to input
	// through OnEvent, which postEventFromUser reaches while the camera is the active one.
	virtual ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = nullptr, f32 rotateSpeed = 100.0f,
													f32 moveSpeed = 500.0f, s32 id = -1, SKeyMap* keyMapArray = nullptr,
													s32 keyMapSize = 0, bool noVerticalMovement = false,
													f32 jumpSpeed = 0.0f) = 0;
	// The colour is an SColorf of floats, white (1, 1, 1) by default, unlike the SColor taken by
	// the other add methods; the radius defaults to 100.
	virtual ILightSceneNode* addLightSceneNode(ISceneNode* parent = nullptr,
											   const core::vector3df& position = core::vector3df(0, 0, 0),
											   video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f),
											   f32 radius = 100.0f, s32 id = -1) = 0;
	virtual IBillboardSceneNode* addBillboardSceneNode(
		ISceneNode* parent = nullptr, const core::dimension2df& size = core::dimension2df(10.0f, 10.0f),
		const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
		video::SColor colorTop = video::SColor(0xFFFFFFFF), video::SColor colorBottom = video::SColor(0xFFFFFFFF)) = 0;
	virtual ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
										   video::ITexture* right, video::ITexture* front, video::ITexture* back,
										   ISceneNode* parent = nullptr, s32 id = -1) = 0;
	virtual ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes = 16, u32 vertRes = 8,
											f64 texturePercentage = 0.9, f64 spherePercentage = 2.0,
											ISceneNode* parent = nullptr, s32 id = -1) = 0;
	virtual ISceneNode* addParticleSystemSceneNode(bool withDefaultEmitter = true, ISceneNode* parent = nullptr,
												   s32 id = -1,
												   const core::vector3df& position = core::vector3df(0, 0, 0),
												   const core::vector3df& rotation = core::vector3df(0, 0, 0),
												   const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	// The path and open-file overloads share the defaults maxLOD 5, patchSize 17 and smoothFactor
	// 0.
	virtual ISceneNode* addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent = nullptr, s32 id = -1,
											const core::vector3df& position = core::vector3df(0, 0, 0),
											const core::vector3df& rotation = core::vector3df(0, 0, 0),
											const core::vector3df& scale = core::vector3df(1, 1, 1),
											video::SColor vertexColor = video::SColor(0xFFFFFFFF),
											s32 maxLOD = 5, s32 patchSize = 17, s32 smoothFactor = 0,
											bool addAlsoIfHeightmapEmpty = false) = 0;
	virtual ISceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = nullptr, s32 id = -1,
											const core::vector3df& position = core::vector3df(0, 0, 0),
											const core::vector3df& rotation = core::vector3df(0, 0, 0),
											const core::vector3df& scale = core::vector3df(1, 1, 1),
											video::SColor vertexColor = video::SColor(0xFFFFFFFF),
											s32 maxLOD = 5, s32 patchSize = 17, s32 smoothFactor = 0,
											bool addAlsoIfHeightmapEmpty = false) = 0;
	// The shader arrives as an untyped const void*, so the interface itself checks nothing about
	// what it points to.
	virtual ISceneNode* addQuake3SceneNode(IMeshBuffer* meshBuffer, const void* shader, ISceneNode* parent = nullptr,
										   s32 id = -1) = 0;
	virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
	virtual ISceneNode* addDummyTransformationSceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
	virtual ISceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
										 video::SColor color = video::SColor(100, 255, 255, 255),
										 ISceneNode* parent = nullptr,
										 const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1) = 0;
	virtual ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
												  ISceneNode* parent = nullptr,
												  const core::dimension2df& size = core::dimension2df(10.0f, 10.0f),
												  const core::vector3df& position = core::vector3df(0, 0, 0),
												  s32 id = -1, video::SColor colorTop = video::SColor(0xFFFFFFFF),
												  video::SColor colorBottom = video::SColor(0xFFFFFFFF)) = 0;

	// Procedural meshes, held by the mesh cache under their names
	virtual IAnimatedMesh* addHillPlaneMesh(const c8* name, const core::dimension2df& tileSize,
											const core::dimension2du& tileCount, video::SMaterial* material = nullptr,
											f32 hillHeight = 0.0f,
											const core::dimension2df& countHills = core::dimension2df(0.0f, 0.0f),
											const core::dimension2df& textureRepeatCount = core::dimension2df(1.0f, 1.0f)) = 0;
	// Takes both the texture and the height map as IImage, not ITexture; stretchSize 10 by 10 and
	// maxHeight 200 are the defaults.
	virtual IAnimatedMesh* addTerrainMesh(const c8* meshname, video::IImage* texture, video::IImage* heightmap,
										  const core::dimension2df& stretchSize = core::dimension2df(10.0f, 10.0f),
										  f32 maxHeight = 200.0f,
										  const core::dimension2du& defaultVertexBlockSize = core::dimension2du(64, 64)) = 0;
	virtual IAnimatedMesh* addArrowMesh(const c8* name, video::SColor vtxColor0 = video::SColor(0xFFFFFFFF),
										video::SColor vtxColor1 = video::SColor(0xFFFFFFFF), u32 tesselationCylinder = 4,
										u32 tesselationCone = 8, f32 height = 1.0f, f32 cylinderHeight = 0.6f,
										f32 width0 = 0.05f, f32 width1 = 0.3f) = 0;
	virtual IAnimatedMesh* addSphereMesh(const c8* name, f32 radius = 5.0f, u32 polyCountX = 16,
										 u32 polyCountY = 16) = 0;

	// Look-ups (null start: the root)
	virtual ISceneNode* getRootSceneNode() = 0;
	// ISceneNode's own finders search depth-first from a node and return the first match; these
	// manager versions take that start node as a parameter.
	virtual ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromUID(const c8* uid, ISceneNode* start = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = nullptr) = 0;
	// In ISceneNode's version, ESNT_ANY matches the start node itself, so the search returns the
	// start node at once.
	virtual ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start = nullptr) = 0;
	// In ISceneNode's version, outNodes is appended to and never cleared, so a caller reusing the
	// array must empty it first.
	virtual void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
									   ISceneNode* start = nullptr) = 0;

	// Camera, shadow, drawing
	virtual ICameraSceneNode* getActiveCamera() = 0;
	// The camera set here is the one postEventFromUser offers events to, and the one the collision
	// manager's screen functions use when they are given no camera.
	virtual void setActiveCamera(ICameraSceneNode* camera) = 0;
	// Calling it with no argument resets the colour to the default shown here.
	virtual void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) = 0;
	virtual video::SColor getShadowColor() const = 0;
	//! True when accepted (also when then dropped because the list was full).
	virtual bool registerNodeForRendering(ISceneNode* node, const video::SMaterial* material, void* value,
										  E_SCENE_NODE_RENDER_PASS pass, const core::vector3df* position = nullptr,
										  s32 layer = NODE_RENDERING_LAYER) = 0;
	//! Registers and draws the scene from the node (null: the root).
	virtual void drawAll(ISceneNode* start = nullptr) = 0;
	//! Advances the scene time (-123456 reads the clock) and animates, or with timeOnly only
	//! advances the animators' clocks.
	virtual void update(f32 elapsedMs, bool timeOnly) = 0;
	// A switch for the whole manager; each node also keeps its own AutomaticCulling state, which
	// ISceneNode saves and loads.
	virtual void enableCulling() = 0;
	virtual void disableCulling() = 0;
	virtual bool isCullingEnabled() const = 0;

	// Animators and selectors, owned by the caller
	virtual ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) = 0;
	// By default the animator uses centre (0,0,0), radius 100, speed 0.001 and direction (0,1,0).
	virtual ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center = core::vector3df(0, 0, 0),
														f32 radius = 100.0f, f32 speed = 0.001f,
														const core::vector3df& direction = core::vector3df(0, 1, 0)) = 0;
	virtual ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint,
														  const core::vector3df& endPoint, u32 timeForWay,
														  bool loop = false) = 0;
	virtual ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
													  s32 timePerFrame, bool loop = true) = 0;
	virtual ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) = 0;
	// sceneNode is moved against world. The defaults are an ellipsoid of radius (30, 60, 30), a
	// gravity of -10 per second on Y and a sliding value of 0.0005, the same sliding default as
	// ISceneCollisionManager::getCollisionResultPosition.
	virtual ISceneNodeAnimator* createCollisionResponseAnimator(
		ITriangleSelector* world, ISceneNode* sceneNode,
		const core::vector3df& ellipsoidRadius = core::vector3df(30, 60, 30),
		const core::vector3df& gravityPerSecond = core::vector3df(0, -10.0f, 0),
		const core::vector3df& ellipsoidTranslation = core::vector3df(0, 0, 0), f32 slidingValue = 0.0005f) = 0;
	// The spline starts at startTime and runs through points; speed 1 and tightness 0.5 are the
	// defaults.
	virtual ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
														   f32 speed = 1.0f, f32 tightness = 0.5f) = 0;
	// Each selector created here belongs to the caller. ISceneNode::setTriangleSelector takes a
	// reference of its own, so the caller drops the creator's reference after handing the selector
	// over.
	virtual ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) = 0;
	virtual ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) = 0;
	virtual ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
															 s32 minimalPolysPerNode = 32) = 0;
	virtual ITriangleSelector* createMetaTriangleSelector() = 0;
	virtual ITriangleSelector* createTerrainTriangleSelector(ISceneNode* node, s32 LOD = 0) = 0;

	// Services and registries
	virtual void addExternalMeshLoader(IMeshLoader* externalLoader) = 0;
	// The picking service. Its screen and ray functions fall back to this manager's active camera
	// and root node when given null.
	virtual ISceneCollisionManager* getSceneCollisionManager() = 0;
	//! The driver's manipulator; the caller never drops it.
	virtual IMeshManipulator* getMeshManipulator() = 0;
	// ISceneNode's traversals iterate child lists directly, so removing a node in the middle of
	// OnAnimate would erase an entry from a list that is being walked; queuing avoids that.
	virtual void addToDeletionQueue(ISceneNode* node) = 0;
	//! Offers the event to the active camera; false without one.
	virtual bool postEventFromUser(const SEvent& event) = 0;
	virtual void clear() = 0;
	virtual io::IAttributes* getParameters() = 0;
	// The pass currently being registered or drawn, as kept by the manager.
	virtual E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const = 0;
	//! Returns the previous pass.
	virtual E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) = 0;
	// The default factory is reachable on its own, and the registered ones are indexed from 0 to
	// below getRegisteredSceneNodeFactoryCount.
	virtual ISceneNodeFactory* getDefaultSceneNodeFactory() = 0;
	virtual void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) = 0;
	virtual u32 getRegisteredSceneNodeFactoryCount() const = 0;
	virtual ISceneNodeFactory* getSceneNodeFactory(u32 index) = 0;
	// Works like the node factories above: indices run below
	// getRegisteredSceneNodeAnimatorFactoryCount.
	virtual ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() = 0;
	virtual void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) = 0;
	virtual u32 getRegisteredSceneNodeAnimatorFactoryCount() const = 0;
	virtual ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) = 0;
	// The type name and addSceneNode form a pair, so a node kind can be written as text and
	// created again from it.
	virtual const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) = 0;
	virtual ISceneNode* addSceneNode(const c8* sceneNodeTypeName, ISceneNode* parent = nullptr) = 0;
	//! A new manager on the same services, owned by the caller; with cloneContent the scene too.
	virtual ISceneManager* createNewSceneManager(bool cloneContent = false) = 0;

	// Scene files
	virtual bool saveScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	virtual bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	//! Scene files nest at most MAX_SCENE_FILE_DEPTH elements; a deeper file is logged and
	//! reading stops there (the nodes read so far stay), with false.
	virtual bool loadScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	// Reads from an already opened file rather than from a path.
	virtual bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	//! Owned by the caller; null for an unknown kind.
	virtual IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) = 0;

	// Lighting, culling and the entries being drawn
	virtual void setAmbientLight(const video::SColorf& ambientColor) = 0;
	virtual const video::SColorf& getAmbientLight() const = 0;
	// The box overload takes the culling test explicitly, while the node overload is given the
	// node.
	virtual bool isCulled(ISceneNode* node) = 0;
	virtual bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) = 0;
	// value and layer are optional out-pointers that mirror the value and layer arguments of
	// registerNodeForRendering.
	virtual ISceneNode* getCurrentRenderedNode(void** value = nullptr, s32* layer = nullptr) = 0;
	virtual ISceneNode* getNextRenderedNode(void** value = nullptr, s32* layer = nullptr) = 0;
	// A getter and setter pair for one manager-wide switch about how the transparent pass is
	// registered.
	virtual bool isTransparentPassRegisteredAsSolid() const = 0;
	virtual void setRegisterTransparentPassAsSolid(bool value) = 0;
};

} // namespace scene
} // namespace zad
