/*
 * Declares the scene manager class, which implements the manager interface and is also the scene
 * graph's root node. It holds the services it was built with, the collision manager, and ordered
 * lists of mesh loaders and node and animator factories that its look-ups walk through. Nodes
 * registered for drawing go into one list per render pass. Cameras, sky boxes and shadows use
 * CRenderPassList, while lights, solid and transparent nodes use sorted arrays, and the entry
 * structs carry the node, a caller value and the sort data. Stats is one static shared by every
 * instance.
 */
#pragma once
// The engine's scene manager, which is also the root node of the scene graph.
#include "CAttributes.h"
#include "CRenderPassList.h"
#include "sortedarray.h"
#include "ISceneManager.h"
#include "ISceneNode.h"

namespace zad
{
namespace io
{
class IFileSystem;
class IXMLWriter;
} // namespace io
namespace scene
{
struct SSceneNodeArgs;

// Derives from both the manager interface and ISceneNode, so the manager is its own root node and
// overrides the node's box, serialization and removal too.
class CSceneManager : public ISceneManager, public ISceneNode
{
public:
	// With no cache argument the manager makes and owns its own; the GUI environment is stored
	// without being grabbed.
	CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cursorControl,
				  IMeshCache* cache = nullptr, gui::IGUIEnvironment* guiEnvironment = nullptr);
	// Drops every reference the constructor took, including the collision manager, loaders and
	// factories, and removes all child nodes.
	~CSceneManager() override;

	// Meshes and Collada scenes
	IAnimatedMesh* getMesh(const c8* filename) override;
	// Uses the file's own name as the cache key and leaves the file to the caller.
	IAnimatedMesh* getMesh(io::IReadFile* file) override;
	// Opens the file through the file system and hands it to the IReadFile overload, where only
	// names containing .bdae have a loader to try.
	ISceneNode* loadColladaScene(const c8* filename) override;
	ISceneNode* loadColladaScene(io::IReadFile* file) override;
	// Either the shared cache passed to the constructor or the one the manager made; in both cases
	// the manager holds one reference.
	IMeshCache* getMeshCache() override { return MeshCache; }
	video::IVideoDriver* getVideoDriver() override { return Driver; }
	// Stored as given, with no reference taken; the constructor's default argument leaves it null.
	gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }

	// Node creation
	ISceneNode* addVolumeLightSceneNode(ISceneNode* parent, s32 id, u32 subdivU, u32 subdivV, video::SColor foot,
										video::SColor tail, const core::vector3df& position,
										const core::vector3df& rotation, const core::vector3df& scale) override;
	ISceneNode* addCubeSceneNode(f32 size, ISceneNode* parent, s32 id, const core::vector3df& position,
								 const core::vector3df& rotation, const core::vector3df& scale) override;
	ISceneNode* addSphereSceneNode(f32 radius, s32 polyCount, ISceneNode* parent, s32 id,
								   const core::vector3df& position, const core::vector3df& rotation,
								   const core::vector3df& scale) override;
	ISceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id,
										 const core::vector3df& position, const core::vector3df& rotation,
										 const core::vector3df& scale, bool alsoAddIfMeshPointerZero) override;
	ISceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id, const core::vector3df& position,
								 const core::vector3df& rotation, const core::vector3df& scale,
								 bool alsoAddIfMeshPointerZero) override;
	ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight, f32 waveSpeed, f32 waveLength,
										 ISceneNode* parent, s32 id, const core::vector3df& position,
										 const core::vector3df& rotation, const core::vector3df& scale) override;
	ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id, s32 minimalPolysPerNode,
									bool alsoAddIfMeshPointerZero) override;
	ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent, s32 id, s32 minimalPolysPerNode,
									bool alsoAddIfMeshPointerZero) override;
	ICameraSceneNode* addCameraSceneNode(ISceneNode* parent, const core::vector3df& position,
										 const core::vector3df& lookat, s32 id) override;
	ICameraSceneNode* addCameraSceneNodeTargetTraker(ISceneNode* parent, const core::vector3df& position,
													 ISceneNode* target, s32 id) override;
	ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed, f32 zoomSpeed,
											 f32 translationSpeed, s32 id) override;
	ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed, f32 moveSpeed, s32 id,
											SKeyMap* keyMapArray, s32 keyMapSize, bool noVerticalMovement,
											f32 jumpSpeed) override;
	ILightSceneNode* addLightSceneNode(ISceneNode* parent, const core::vector3df& position, video::SColorf color,
									   f32 radius, s32 id) override;
	IBillboardSceneNode* addBillboardSceneNode(ISceneNode* parent, const core::dimension2df& size,
											   const core::vector3df& position, s32 id, video::SColor colorTop,
											   video::SColor colorBottom) override;
	ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
								   video::ITexture* right, video::ITexture* front, video::ITexture* back,
								   ISceneNode* parent, s32 id) override;
	ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes, f64 texturePercentage,
									f64 spherePercentage, ISceneNode* parent, s32 id) override;
	ISceneNode* addParticleSystemSceneNode(bool withDefaultEmitter, ISceneNode* parent, s32 id,
										   const core::vector3df& position, const core::vector3df& rotation,
										   const core::vector3df& scale) override;
	ISceneNode* addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent, s32 id,
									const core::vector3df& position, const core::vector3df& rotation,
									const core::vector3df& scale, video::SColor vertexColor, s32 maxLOD,
									s32 patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty) override;
	ISceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent, s32 id,
									const core::vector3df& position, const core::vector3df& rotation,
									const core::vector3df& scale, video::SColor vertexColor, s32 maxLOD,
									s32 patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty) override;
	ISceneNode* addQuake3SceneNode(IMeshBuffer* meshBuffer, const void* shader, ISceneNode* parent,
								   s32 id) override;
	ISceneNode* addEmptySceneNode(ISceneNode* parent, s32 id) override;
	ISceneNode* addDummyTransformationSceneNode(ISceneNode* parent, s32 id) override;
	ISceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text, video::SColor color, ISceneNode* parent,
								 const core::vector3df& position, s32 id) override;
	ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent,
										  const core::dimension2df& size, const core::vector3df& position, s32 id,
										  video::SColor colorTop, video::SColor colorBottom) override;

	// Procedural meshes
	IAnimatedMesh* addHillPlaneMesh(const c8* name, const core::dimension2df& tileSize,
									const core::dimension2du& tileCount, video::SMaterial* material, f32 hillHeight,
									const core::dimension2df& countHills,
									const core::dimension2df& textureRepeatCount) override;
	IAnimatedMesh* addTerrainMesh(const c8* meshname, video::IImage* texture, video::IImage* heightmap,
								  const core::dimension2df& stretchSize, f32 maxHeight,
								  const core::dimension2du& defaultVertexBlockSize) override;
	IAnimatedMesh* addArrowMesh(const c8* name, video::SColor vtxColor0, video::SColor vtxColor1,
								u32 tesselationCylinder, u32 tesselationCone, f32 height, f32 cylinderHeight,
								f32 width0, f32 width1) override;
	IAnimatedMesh* addSphereMesh(const c8* name, f32 radius, u32 polyCountX, u32 polyCountY) override;

	// Look-ups
	ISceneNode* getRootSceneNode() override { return this; }
	// Overriding these look-ups would hide ISceneNode's other overloads of the same names; the
	// using-declarations further down bring those back into scope.
	ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromUID(const c8* uid, ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start = nullptr) override;
	void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
							   ISceneNode* start = nullptr) override;

	// Camera, shadow, drawing
	ICameraSceneNode* getActiveCamera() override { return ActiveCamera; }
	// Holds one reference to the active camera; null releases it.
	void setActiveCamera(ICameraSceneNode* camera) override;
	// The constructor starts the shadow color at SColor(150, 0, 0, 0).
	void setShadowColor(video::SColor color) override { ShadowColor = color; }
	video::SColor getShadowColor() const override { return ShadowColor; }
	// The default layer NODE_RENDERING_LAYER and a null position are the values
	// STransparentNodeEntry reads as the node's own layer and absolute position.
	bool registerNodeForRendering(ISceneNode* node, const video::SMaterial* material, void* value,
								  E_SCENE_NODE_RENDER_PASS pass, const core::vector3df* position = nullptr,
								  s32 layer = NODE_RENDERING_LAYER) override;
	void drawAll(ISceneNode* start = nullptr) override;
	void update(f32 elapsedMs, bool timeOnly) override;
	// Culling starts enabled.
	void enableCulling() override { CullingEnabled = true; }
	void disableCulling() override { CullingEnabled = false; }
	bool isCullingEnabled() const override { return CullingEnabled; }

	// Animators and selectors
	ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) override;
	ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center, f32 radius, f32 speed,
												const core::vector3df& direction) override;
	ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint, const core::vector3df& endPoint,
												  u32 timeForWay, bool loop) override;
	ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures, s32 timePerFrame,
											  bool loop) override;
	ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) override;
	ISceneNodeAnimator* createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* sceneNode,
														const core::vector3df& ellipsoidRadius,
														const core::vector3df& gravityPerSecond,
														const core::vector3df& ellipsoidTranslation,
														f32 slidingValue) override;
	ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
												   f32 speed, f32 tightness) override;
	ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) override;
	ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) override;
	ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node, s32 minimalPolysPerNode) override;
	ITriangleSelector* createMetaTriangleSelector() override;
	ITriangleSelector* createTerrainTriangleSelector(ISceneNode* node, s32 LOD) override;

	// Services and registries
	void addExternalMeshLoader(IMeshLoader* externalLoader) override;
	// Created by the constructor with this manager and the driver, and dropped by the destructor.
	ISceneCollisionManager* getSceneCollisionManager() override { return CollisionManager; }
	// The driver's manipulator, or the process-wide one when there is no driver or it has none.
	IMeshManipulator* getMeshManipulator() override;
	// The destructor empties this queue through clearDeletionList before it drops anything else.
	void addToDeletionQueue(ISceneNode* node) override;
	// Forwards the event only to the active camera and returns false when there is none.
	bool postEventFromUser(const SEvent& event) override;
	// Same as removeAll, so the active camera is released too.
	void clear() override { removeAll(); }
	// Points into the manager itself; each stock loader gets this same object, and
	// loadColladaScene toggles COLLADA_CreateSceneInstances in it.
	io::IAttributes* getParameters() override { return &Parameters; }
	E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const override { return CurrentRendertime; }
	E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) override;
	// Index 0 holds the factory the constructor registers first.
	ISceneNodeFactory* getDefaultSceneNodeFactory() override { return getSceneNodeFactory(0); }
	void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) override;
	u32 getRegisteredSceneNodeFactoryCount() const override { return SceneNodeFactoryList.size(); }
	// Null for an index at or past the count.
	ISceneNodeFactory* getSceneNodeFactory(u32 index) override;
	// Index 0 holds the constructor's default animator factory.
	ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() override { return getSceneNodeAnimatorFactory(0); }
	void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) override;
	u32 getRegisteredSceneNodeAnimatorFactoryCount() const override { return SceneNodeAnimatorFactoryList.size(); }
	ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) override;
	// Asks the factories from the last registered back to the first; null when none knows the
	// type.
	const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) override;
	// Uses the same last-first order and returns the first node a factory makes.
	ISceneNode* addSceneNode(const c8* sceneNodeTypeName, ISceneNode* parent = nullptr) override;
	// Shares the services and cache with this manager; with cloneContent the root's members are
	// copied, and the copy stays its own manager.
	ISceneManager* createNewSceneManager(bool cloneContent) override;

	// Scene files
	bool saveScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	bool loadScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	// Null for types other than EMWT_ZAD_MESH, EMWT_COLLADA and EMWT_STL, or when the mapped
	// writer kind has no maker.
	IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) override;

	// Lighting, culling and the entries being drawn
	void setAmbientLight(const video::SColorf& ambientColor) override { AmbientLight = ambientColor; }
	const video::SColorf& getAmbientLight() const override { return AmbientLight; }
	bool isCulled(ISceneNode* node) override;
	bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) override;
	// value and layer may be left null when only the node is wanted.
	ISceneNode* getCurrentRenderedNode(void** value = nullptr, s32* layer = nullptr) override;
	ISceneNode* getNextRenderedNode(void** value = nullptr, s32* layer = nullptr) override;
	// Starts false.
	bool isTransparentPassRegisteredAsSolid() const override { return TransparentAsSolid; }
	void setRegisterTransparentPassAsSolid(bool value) override { TransparentAsSolid = value; }

	// Root node
	void render(void* value) override { (void)value; }
	//! The root has no geometry: an empty box.
	const core::aabbox3df& getBoundingBox() const override { return RootBox; }
	void OnRegisterSceneNode() override { ISceneNode::OnRegisterSceneNode(); }
	//! Removes every child of the root, then the active camera.
	void removeAll() override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_SCENE_MANAGER; }
	// Writes only Name, Id and AmbientLight.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// Reads those three back and resets transform, visibility, culling and debug flags to fixed
	// defaults.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void onDelete() override { ISceneNode::onDelete(); }
	//! The first factory name for the animator kind, asked from the first factory on.
	virtual const c8* getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type);

	using ISceneNode::getSceneNodeFromName;
	using ISceneNode::getSceneNodeFromUID;
	using ISceneNode::getSceneNodeFromType;
	using ISceneNode::getSceneNodesFromType;

	//! Removes and drops the queued nodes.
	void clearDeletionList();

	// Entry of CameraList, SkyBoxList and ShadowNodeList: the node and the value it registered
	// with.
	struct SUnsortedNodeEntry
	{
		ISceneNode* Node;
		void* Value;
	};
	// Entry of LightList, which SLightPassOrder keeps ordered; Distance is double precision here,
	// unlike the float in the transparent entry.
	struct SDistanceNodeEntry
	{
		ISceneNode* Node;
		void* Value;
		f64 Distance;
	};
	// Entry of SolidNodeList, ordered by SSolidPassOrder; carries the material pointer and layer
	// given at registration.
	struct SDefaultNodeEntry
	{
		ISceneNode* Node;
		void* Value;
		const video::SMaterial* Material;
		s32 Layer;
	};
	// Entry of TransparentNodeList, ordered by STransparentPassOrder; the default constructor
	// zeroes every field.
	struct STransparentNodeEntry
	{
		STransparentNodeEntry() : Node(nullptr), Value(nullptr), Material(nullptr), Layer(0), Distance(0.0f) {}
		//! Layer NODE_RENDERING_LAYER takes the node's; no position takes its absolute one.
		STransparentNodeEntry(ISceneNode* node, const core::vector3df& cameraPosition,
							  const video::SMaterial* material, void* value, const core::vector3df* position,
							  s32 layer);
		ISceneNode* Node;
		void* Value;
		const video::SMaterial* Material;
		s32 Layer;
		f32 Distance;
	};
	// The type of CurrentRendered and NextRendered, which renderedEntryOf builds from a list
	// entry.
	struct SRenderedEntry
	{
		ISceneNode* Node;
		void* Value;
		s32 Layer;
	};

	//! Registration calls and refused registrations of every manager since the last drawAll.
	struct SStats
	{
		u32 Calls;
		u32 Culled;
	};
	// Static, so one counter pair is shared by all managers instead of held per instance.
	static SStats Stats;

private:
	// Called once by the constructor, after the driver, file system and parameters exist.
	void registerStockMeshLoaders();
	//! Builds, attaches and finishes a node of a registered kind; null when the kind is absent.
	ISceneNode* addStockNode(s32 kind, SSceneNodeArgs& args);
	//! A stock camera node, made the active camera when it could be made.
	ICameraSceneNode* addStockCamera(s32 kind, SSceneNodeArgs& args);
	//! A plain camera at the origin looking along +Z with one stock animator attached.
	ICameraSceneNode* addAnimatedCamera(ISceneNode* parent, s32 id, s32 animatorKind,
										struct SAnimatorArgs& animatorArgs);
	ISceneNodeAnimator* createStockAnimator(s32 kind, struct SAnimatorArgs& args);
	IAnimatedMesh* addGeometryMesh(const c8* name, s32 kind, const struct SGeometryArgs& args);
	//! Offers the file to the loaders (last first) and caches the mesh under the name.
	IAnimatedMesh* loadMeshFromFile(io::IReadFile* file, const c8* name);
	// Logs an information line for a non-null mesh and an error naming the file otherwise.
	static void logMeshLoad(const IAnimatedMesh* mesh, const c8* name);
	bool isTransparentMaterial(const video::SMaterial* material);

	template <class T> void drawList(CRenderPassList<T>& list, E_SCENE_NODE_RENDER_PASS pass);
	template <class T> static SRenderedEntry renderedEntryOf(const T& entry);

	// Scene files
	void writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* userDataSerializer);
	//! False when the element nests deeper than MAX_SCENE_FILE_DEPTH: reading stops there.
	bool readSceneNode(io::IXMLReader* reader, ISceneNode* parent, ISceneUserDataSerializer* userDataSerializer,
					   u32 depth);
	void readMaterials(io::IXMLReader* reader, ISceneNode* node);
	void readAnimators(io::IXMLReader* reader, ISceneNode* node);
	void readUserData(io::IXMLReader* reader, ISceneNode* node, ISceneUserDataSerializer* userDataSerializer);
	io::IAttributes* readAttributesElement(io::IXMLReader* reader);

	// Grabbed when non-null and dropped last by the destructor.
	video::IVideoDriver* Driver;
	// Grabbed when non-null; getMesh and loadColladaScene treat null as a file that cannot be
	// opened.
	io::IFileSystem* FileSystem;
	// Not grabbed; handed on unchanged to managers made by createNewSceneManager.
	gui::IGUIEnvironment* GUIEnvironment;
	//! Not grabbed: its interface lives with the device, above this layer.
	gui::ICursorControl* CursorControl;
	// Owned: created in the constructor with this manager and the driver.
	ISceneCollisionManager* CollisionManager;

	// The constructor sizes these with 16 for cameras, sky boxes and shadows, 32 for lights and
	// 4096 for solid and transparent nodes.
	CRenderPassList<SUnsortedNodeEntry> CameraList;
	core::sortedarray<SDistanceNodeEntry, SLightPassOrder> LightList;
	CRenderPassList<SUnsortedNodeEntry> SkyBoxList;
	core::sortedarray<SDefaultNodeEntry, SSolidPassOrder> SolidNodeList;
	CRenderPassList<SUnsortedNodeEntry> ShadowNodeList;
	core::sortedarray<STransparentNodeEntry, STransparentPassOrder> TransparentNodeList;
	// Both start with a null node, a null value and layer 0.
	SRenderedEntry CurrentRendered;
	SRenderedEntry NextRendered;

	// Each entry holds one reference that the destructor drops; the search runs from the end, so
	// the newest loader is asked first.
	core::array<IMeshLoader*> MeshLoaderList;
	core::array<ISceneNode*> DeletionList;
	// The constructor's defaults sit at index 0 of both factory lists, and every entry holds a
	// reference the destructor drops.
	core::array<ISceneNodeFactory*> SceneNodeFactoryList;
	core::array<ISceneNodeAnimatorFactory*> SceneNodeAnimatorFactoryList;
	// Holds one reference, released by setActiveCamera(nullptr), removeAll or the destructor.
	ICameraSceneNode* ActiveCamera;
	core::vector3df CamWorldPos;
	video::SColor ShadowColor;
	video::SColorf AmbientLight;
	// Each stock loader gets its address; loadColladaScene sets COLLADA_CreateSceneInstances here
	// while a load runs.
	io::CAttributes Parameters;
	// Never null after construction: a given cache is grabbed, otherwise one is created.
	IMeshCache* MeshCache;
	// Starts at ESNRP_NONE.
	E_SCENE_NODE_RENDER_PASS CurrentRendertime;
	// The constructor sets these three names to zad_scene, node and type.
	core::stringw ZadSceneElementName;
	core::stringw NodeElementName;
	core::stringw TypeAttributeName;
	// Starts true; enableCulling and disableCulling switch it.
	bool CullingEnabled;
	f32 SceneTime;
	bool TransparentAsSolid;
	core::aabbox3df RootBox;
};

} // namespace scene
} // namespace zad
