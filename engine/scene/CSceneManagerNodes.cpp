// Node creation through the registered node kinds, procedural meshes, animators, selectors and
// the searches of the node tree.
#include "CSceneManager.h"

#include "CEmptySceneNode.h"
#include "CLightSceneNode.h"
#include "CMetaTriangleSelector.h"
#include "COctTreeTriangleSelector.h"
#include "CTriangleSelector.h"
#include "IAnimatedMesh.h"
#include "IBillboardSceneNode.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IMeshCache.h"
#include "IReadFile.h"
#include "ISceneNodeAnimator.h"
#include "SAnimatedMesh.h"
#include "SceneKindRegistry.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
//! A unit quaternion from Euler radians, normalised when its squared length is not exactly 1.
core::quaternion unitQuaternion(const core::vector3df& euler)
{
	core::quaternion q(euler);
	return q.normalize();
}

//! The arguments every add operation fills: the parent (null for the root) and the id.
SSceneNodeArgs nodeArgs(ISceneNode* parent, s32 id)
{
	// Every other field keeps its SSceneNodeArgs default, so each add method sets only the fields
	// its kind reads.
	SSceneNodeArgs args;
	args.Parent = parent;
	args.Id = id;
	return args;
}

SSceneNodeArgs transformArgs(ISceneNode* parent, s32 id, const core::vector3df& position,
							 const core::vector3df& rotation, const core::vector3df& scale)
{
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Position = position;
	args.RotationEuler = rotation;
	// Both forms of the rotation travel in the arguments: the Euler angles as given, and a unit
	// quaternion made from them.
	args.Rotation = unitQuaternion(rotation);
	args.Scale = scale;
	return args;
}

// Depth first, parent before children, in child-list order: start itself is tested first, and with
// duplicate ids the node earliest in that order is returned. A tree n levels deep nests n calls.
ISceneNode* findById(ISceneNode* node, s32 id)
{
	if (node->getID() == id)
		return node;
	for (core::list<ISceneNode*>::ConstIterator it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
	{
		ISceneNode* found = findById(*it, id);
		if (found)
			return found;
	}
	return nullptr;
}

//! Hangs a freshly made node under parent (the root when null) and gives up the creation
//! reference: the parent keeps the node alive.
template <class T> T* attachNew(T* node, ISceneNode* parent, ISceneNode* root)
{
	(parent ? parent : root)->addChild(node);
	node->drop();
	return node;
}

// Shared by both terrain overloads: the file-name one logs it with the name, the file one without.
const c8* const kTerrainNotOpened = "Could not load terrain, because file could not be opened.";
} // namespace

ISceneNode* CSceneManager::addStockNode(s32 kind, SSceneNodeArgs& args)
{
	// A kind with no registered maker gives null and leaves args untouched.
	const SceneNodeMaker maker = getSceneNodeMaker(static_cast<E_STOCK_SCENE_NODE>(kind));
	if (!maker)
		return nullptr;
	// args is changed in place: a null parent becomes the manager, and the manager, file system
	// and collision manager are filled in, so the caller sees these values afterwards.
	if (!args.Parent)
		args.Parent = this;
	args.Manager = this;
	args.FileSystem = FileSystem;
	args.CollisionManager = CollisionManager;
	// The node comes back holding its creation reference, which is given up below once a parent
	// holds the node.
	ISceneNode* node = maker(args);
	if (!node)
		return nullptr;
	// The water surface and the shader node attach themselves in their constructors; every
	// other kind is attached here (the sphere too, although its constructor took the parent).
	if (kind != ESSN_WATER_SURFACE && kind != ESSN_QUAKE3_SHADER)
		args.Parent->addChild(node);
	node->drop();
	const SceneNodeFinisher finisher = getSceneNodeFinisher(static_cast<E_STOCK_SCENE_NODE>(kind));
	// A finisher is optional; when it returns false the node is detached again and null is
	// returned, so the caller never receives a node whose finishing failed.
	if (finisher && !finisher(node, args))
	{
		node->remove();
		return nullptr;
	}
	return node;
}

ICameraSceneNode* CSceneManager::addStockCamera(s32 kind, SSceneNodeArgs& args)
{
	// A failed creation leaves the active camera as it was; every created camera becomes the
	// active one.
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(addStockNode(kind, args));
	if (camera)
		setActiveCamera(camera);
	return camera;
}

ICameraSceneNode* CSceneManager::addAnimatedCamera(ISceneNode* parent, s32 id, s32 animatorKind,
												   SAnimatorArgs& animatorArgs)
{
	// The camera starts at the origin looking towards +Z at (0, 0, 100); the animator moves it
	// from there.
	ICameraSceneNode* camera = addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
	if (!camera)
		return nullptr;
	// When the animator kind has no maker, the camera is still returned, only without an animator.
	ISceneNodeAnimator* animator = createStockAnimator(animatorKind, animatorArgs);
	if (animator)
	{
		camera->addAnimator(animator);
		// The creation reference is given up once the camera has been handed the animator.
		animator->drop();
	}
	return camera;
}

ISceneNode* CSceneManager::addVolumeLightSceneNode(ISceneNode* parent, s32 id, u32 subdivU, u32 subdivV,
												   video::SColor foot, video::SColor tail,
												   const core::vector3df& position, const core::vector3df& rotation,
												   const core::vector3df& scale)
{
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.SubdivU = subdivU;
	args.SubdivV = subdivV;
	args.ColorBottom = foot;
	args.ColorTop = tail;
	return addStockNode(ESSN_VOLUME_LIGHT, args);
}

ISceneNode* CSceneManager::addCubeSceneNode(f32 size, ISceneNode* parent, s32 id, const core::vector3df& position,
											const core::vector3df& rotation, const core::vector3df& scale)
{
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.Size = size;
	return addStockNode(ESSN_CUBE, args);
}

ISceneNode* CSceneManager::addSphereSceneNode(f32 radius, s32 polyCount, ISceneNode* parent, s32 id,
											  const core::vector3df& position, const core::vector3df& rotation,
											  const core::vector3df& scale)
{
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.Size = radius;
	args.PolyCount = polyCount;
	return addStockNode(ESSN_SPHERE, args);
}

ISceneNode* CSceneManager::addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id,
													const core::vector3df& position, const core::vector3df& rotation,
													const core::vector3df& scale, bool alsoAddIfMeshPointerZero)
{
	// With the flag a node without a mesh is made; without it a null mesh returns null before any
	// arguments are built.
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.AnimatedMesh = mesh;
	return addStockNode(ESSN_ANIMATED_MESH, args);
}

ISceneNode* CSceneManager::addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id, const core::vector3df& position,
											const core::vector3df& rotation, const core::vector3df& scale,
											bool alsoAddIfMeshPointerZero)
{
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.Mesh = mesh;
	return addStockNode(ESSN_MESH, args);
}

ISceneNode* CSceneManager::addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight, f32 waveSpeed, f32 waveLength,
													ISceneNode* parent, s32 id, const core::vector3df& position,
													const core::vector3df& rotation, const core::vector3df& scale)
{
	if (!mesh)
		return nullptr;
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.Mesh = mesh;
	args.WaveHeight = waveHeight;
	args.WaveSpeed = waveSpeed;
	args.WaveLength = waveLength;
	return addStockNode(ESSN_WATER_SURFACE, args);
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id,
											   s32 minimalPolysPerNode, bool alsoAddIfMeshPointerZero)
{
	// With the flag, frame 0 at detail 255 is taken from the mesh, or a null mesh is passed on,
	// and the IMesh overload builds the node either way; without the flag, a null mesh or one with
	// no frames gives null.
	if (alsoAddIfMeshPointerZero)
		return addOctTreeSceneNode(mesh ? mesh->getMesh(0, 255, -1, -1) : static_cast<IMesh*>(nullptr), parent, id,
								   minimalPolysPerNode, true);
	if (!mesh || mesh->getFrameCount() == 0)
		return nullptr;
	return addOctTreeSceneNode(mesh->getMesh(0, 255, -1, -1), parent, id, minimalPolysPerNode, false);
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent, s32 id, s32 minimalPolysPerNode,
											   bool alsoAddIfMeshPointerZero)
{
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	// The oct tree node takes no transform: only parent, id, mesh and the polygon limit.
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Mesh = mesh;
	args.MinimalPolysPerNode = minimalPolysPerNode;
	return addStockNode(ESSN_OCT_TREE, args);
}

ICameraSceneNode* CSceneManager::addCameraSceneNode(ISceneNode* parent, const core::vector3df& position,
													const core::vector3df& lookat, s32 id)
{
	// A camera takes a position and a look-at point but no rotation or scale.
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Position = position;
	args.LookAt = lookat;
	return addStockCamera(ESSN_CAMERA, args);
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeTargetTraker(ISceneNode* parent, const core::vector3df& position,
																ISceneNode* target, s32 id)
{
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Position = position;
	// The tracker gets the same +Z look-at point as a plain camera, alongside its target.
	args.LookAt = core::vector3df(0, 0, 100);
	args.Target = target;
	return addStockCamera(ESSN_CAMERA_TARGET_TRACKER, args);
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed, f32 zoomSpeed,
														f32 translationSpeed, s32 id)
{
	SAnimatorArgs args;
	args.RotateSpeed = rotateSpeed;
	args.ZoomSpeed = zoomSpeed;
	args.TranslationSpeed = translationSpeed;
	return addAnimatedCamera(parent, id, ESA_CAMERA_MAYA, args);
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed, f32 moveSpeed, s32 id,
													   SKeyMap* keyMapArray, s32 keyMapSize, bool noVerticalMovement,
													   f32 jumpSpeed)
{
	SAnimatorArgs args;
	args.RotateSpeed = rotateSpeed;
	args.MoveSpeed = moveSpeed;
	args.JumpSpeed = jumpSpeed;
	args.KeyMap = keyMapArray;
	args.KeyMapSize = keyMapSize;
	args.NoVerticalMovement = noVerticalMovement;
	return addAnimatedCamera(parent, id, ESA_CAMERA_FPS, args);
}

ILightSceneNode* CSceneManager::addLightSceneNode(ISceneNode* parent, const core::vector3df& position,
												  video::SColorf color, f32 radius, s32 id)
{
	// The light is built directly rather than through a registered maker, so no finisher runs;
	// attachNew hangs it under the manager when parent is null.
	return attachNew(new CLightSceneNode(id, position, color, radius), parent, this);
}

IBillboardSceneNode* CSceneManager::addBillboardSceneNode(ISceneNode* parent, const core::dimension2df& size,
														  const core::vector3df& position, s32 id,
														  video::SColor colorTop, video::SColor colorBottom)
{
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Position = position;
	args.Size2D = size;
	args.ColorTop = colorTop;
	args.ColorBottom = colorBottom;
	// The billboard kind's maker makes an IBillboardSceneNode.
	return static_cast<IBillboardSceneNode*>(addStockNode(ESSN_BILLBOARD, args));
}

ISceneNode* CSceneManager::addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
											  video::ITexture* right, video::ITexture* front, video::ITexture* back,
											  ISceneNode* parent, s32 id)
{
	SSceneNodeArgs args = nodeArgs(parent, id);
	// The faces go into slots 0 to 5 in parameter order: top, bottom, left, right, front, back.
	video::ITexture* const textures[6] = {top, bottom, left, right, front, back};
	for (u32 i = 0; i < 6; ++i)
		args.Textures[i] = textures[i];
	return addStockNode(ESSN_SKY_BOX, args);
}

ISceneNode* CSceneManager::addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes,
											   f64 texturePercentage, f64 spherePercentage, ISceneNode* parent, s32 id)
{
	SSceneNodeArgs args = nodeArgs(parent, id);
	// The dome uses only texture slot 0.
	args.Textures[0] = texture;
	args.HoriRes = horiRes;
	args.VertRes = vertRes;
	args.TexturePercentage = texturePercentage;
	args.SpherePercentage = spherePercentage;
	return addStockNode(ESSN_SKY_DOME, args);
}

ISceneNode* CSceneManager::addParticleSystemSceneNode(bool withDefaultEmitter, ISceneNode* parent, s32 id,
													  const core::vector3df& position, const core::vector3df& rotation,
													  const core::vector3df& scale)
{
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.WithDefaultEmitter = withDefaultEmitter;
	return addStockNode(ESSN_PARTICLE_SYSTEM, args);
}

ISceneNode* CSceneManager::addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent, s32 id,
											   const core::vector3df& position, const core::vector3df& rotation,
											   const core::vector3df& scale, video::SColor vertexColor, s32 maxLOD,
											   s32 patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
	// The file opened here is dropped once the other overload returns, so anything that keeps it
	// must hold its own reference.
	io::IReadFile* file = (FileSystem && heightMapFileName) ? FileSystem->createAndOpenFile(heightMapFileName) : nullptr;
	if (file)
	{
		ISceneNode* node = addTerrainSceneNode(file, parent, id, position, rotation, scale, vertexColor, maxLOD,
											   patchSize, smoothFactor, addAlsoIfHeightmapEmpty);
		file->drop();
		return node;
	}
	// With the flag, a file that could not be opened still builds a terrain, with no height map.
	if (addAlsoIfHeightmapEmpty)
		return addTerrainSceneNode(static_cast<io::IReadFile*>(nullptr), parent, id, position, rotation, scale,
								   vertexColor, maxLOD, patchSize, smoothFactor, true);
	os::Printer::log(kTerrainNotOpened, heightMapFileName ? heightMapFileName : "", ELL_ERROR);
	return nullptr;
}

ISceneNode* CSceneManager::addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent, s32 id,
											   const core::vector3df& position, const core::vector3df& rotation,
											   const core::vector3df& scale, video::SColor vertexColor, s32 maxLOD,
											   s32 patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
	if (!heightMapFile && !addAlsoIfHeightmapEmpty)
	{
		os::Printer::log(kTerrainNotOpened, ELL_ERROR);
		return nullptr;
	}
	SSceneNodeArgs args = transformArgs(parent, id, position, rotation, scale);
	args.HeightMap = heightMapFile;
	args.VertexColor = vertexColor;
	args.MaxLOD = maxLOD;
	args.PatchSize = patchSize;
	args.SmoothFactor = smoothFactor;
	// The terrain's finisher loads the height map; a failure counts only without the flag.
	const SceneNodeFinisher loadHeightMap = getSceneNodeFinisher(ESSN_TERRAIN);
	// The maker and finisher are called here rather than through addStockNode, which detaches the
	// node whenever its finisher fails; here the flag can keep the node.
	const SceneNodeMaker maker = getSceneNodeMaker(ESSN_TERRAIN);
	if (!maker)
		return nullptr;
	// As in addStockNode, a null parent becomes the manager, and the filled args also reach the
	// finisher.
	args.Parent = parent ? parent : this;
	args.Manager = this;
	args.FileSystem = FileSystem;
	ISceneNode* node = maker(args);
	if (!node)
		return nullptr;
	// The node is attached before the height map loads, so the finisher already sees it under its
	// parent.
	args.Parent->addChild(node);
	const bool loaded = loadHeightMap ? loadHeightMap(node, args) : true;
	// For example, a failed load with the flag set still keeps and returns the node; a failed load
	// without it falls through to the removal below.
	if (loaded || addAlsoIfHeightmapEmpty)
	{
		node->drop();
		return node;
	}
	// remove comes before drop: the creation reference, still held, keeps the node valid while the
	// parent lets go of it.
	node->remove();
	node->drop();
	return nullptr;
}

ISceneNode* CSceneManager::addQuake3SceneNode(IMeshBuffer* meshBuffer, const void* shader, ISceneNode* parent, s32 id)
{
	// The shader is required; the mesh buffer is passed on even when null.
	if (!shader)
		return nullptr;
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.MeshBuffer = meshBuffer;
	args.Shader = shader;
	return addStockNode(ESSN_QUAKE3_SHADER, args);
}

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, s32 id)
{
	return attachNew(new CEmptySceneNode(id), parent, this);
}

ISceneNode* CSceneManager::addDummyTransformationSceneNode(ISceneNode* parent, s32 id)
{
	SSceneNodeArgs args = nodeArgs(parent, id);
	return addStockNode(ESSN_DUMMY_TRANSFORMATION, args);
}

ISceneNode* CSceneManager::addTextSceneNode(gui::IGUIFont* font, const wchar_t* text, video::SColor color,
											ISceneNode* parent, const core::vector3df& position, s32 id)
{
	// A font is required; the text pointer is passed on as given.
	if (!font)
		return nullptr;
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Font = font;
	args.Text = text;
	args.Color = color;
	args.Position = position;
	return addStockNode(ESSN_TEXT, args);
}

ISceneNode* CSceneManager::addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent,
													 const core::dimension2df& size, const core::vector3df& position,
													 s32 id, video::SColor colorTop, video::SColor colorBottom)
{
	if (!font)
		return nullptr;
	SSceneNodeArgs args = nodeArgs(parent, id);
	args.Font = font;
	args.Text = text;
	args.Size2D = size;
	args.Position = position;
	args.ColorTop = colorTop;
	args.ColorBottom = colorBottom;
	return addStockNode(ESSN_BILLBOARD_TEXT, args);
}

// ---------------------------------------------------------------------------------------------
// Procedural meshes

IAnimatedMesh* CSceneManager::addGeometryMesh(const c8* name, s32 kind, const SGeometryArgs& args)
{
	// A null name gives null, and a name already in the mesh cache returns the cached mesh without
	// calling any maker, so the remaining arguments are ignored.
	if (!name)
		return nullptr;
	if (MeshCache && MeshCache->isMeshLoaded(name))
		return MeshCache->getMeshByFilename(name);
	const GeometryMaker maker = getGeometryMaker(static_cast<E_STOCK_GEOMETRY>(kind));
	// A geometry kind with no registered maker gives null.
	IMesh* mesh = maker ? maker(args) : nullptr;
	if (!mesh)
		return nullptr;
	SAnimatedMesh* animated = new SAnimatedMesh();
	animated->addMesh(mesh);
	mesh->drop();
	// The box is recomputed after the single frame has been added, so it covers that frame.
	animated->recalculateBoundingBox();
	// Without a cache the caller receives the creator's reference.
	if (MeshCache)
	{
		// With a cache, the creator's reference is given up once the mesh is registered under
		// name, so the caller must not drop what it receives.
		MeshCache->addMesh(name, animated);
		animated->drop();
	}
	return animated;
}

IAnimatedMesh* CSceneManager::addHillPlaneMesh(const c8* name, const core::dimension2df& tileSize,
											   const core::dimension2du& tileCount, video::SMaterial* material,
											   f32 hillHeight, const core::dimension2df& countHills,
											   const core::dimension2df& textureRepeatCount)
{
	SGeometryArgs args;
	args.TileSize = tileSize;
	args.TileCount = tileCount;
	args.Material = material;
	args.HillHeight = hillHeight;
	args.CountHills = countHills;
	args.TextureRepeatCount = textureRepeatCount;
	return addGeometryMesh(name, ESG_HILL_PLANE, args);
}

IAnimatedMesh* CSceneManager::addTerrainMesh(const c8* meshname, video::IImage* texture, video::IImage* heightmap,
											 const core::dimension2df& stretchSize, f32 maxHeight,
											 const core::dimension2du& defaultVertexBlockSize)
{
	SGeometryArgs args;
	// Of the geometry kinds shown, only the terrain mesh is handed the driver.
	args.Driver = Driver;
	args.Texture = texture;
	args.HeightMap = heightmap;
	args.StretchSize = stretchSize;
	args.MaxHeight = maxHeight;
	args.VertexBlockSize = defaultVertexBlockSize;
	return addGeometryMesh(meshname, ESG_TERRAIN, args);
}

IAnimatedMesh* CSceneManager::addArrowMesh(const c8* name, video::SColor vtxColor0, video::SColor vtxColor1,
										   u32 tesselationCylinder, u32 tesselationCone, f32 height,
										   f32 cylinderHeight, f32 width0, f32 width1)
{
	SGeometryArgs args;
	args.Color0 = vtxColor0;
	args.Color1 = vtxColor1;
	args.TesselationCylinder = tesselationCylinder;
	args.TesselationCone = tesselationCone;
	args.Height = height;
	args.CylinderHeight = cylinderHeight;
	args.Width0 = width0;
	args.Width1 = width1;
	return addGeometryMesh(name, ESG_ARROW, args);
}

IAnimatedMesh* CSceneManager::addSphereMesh(const c8* name, f32 radius, u32 polyCountX, u32 polyCountY)
{
	SGeometryArgs args;
	args.Radius = radius;
	args.PolyCountX = polyCountX;
	args.PolyCountY = polyCountY;
	return addGeometryMesh(name, ESG_SPHERE, args);
}

// ---------------------------------------------------------------------------------------------
// Animators and selectors

ISceneNodeAnimator* CSceneManager::createStockAnimator(s32 kind, SAnimatorArgs& args)
{
	const AnimatorMaker maker = getAnimatorMaker(static_cast<E_STOCK_ANIMATOR>(kind));
	if (!maker)
		return nullptr;
	// args is filled in place; the animator comes back with its creation reference, which the
	// caller gives up, as addAnimatedCamera does.
	args.Manager = this;
	args.CursorControl = CursorControl;
	return maker(args);
}

ISceneNodeAnimator* CSceneManager::createRotationAnimator(const core::vector3df& rotationPerSecond)
{
	SAnimatorArgs args;
	// Animators made here take their start time from the clock at creation, not from the scene
	// time that update advances.
	args.StartTime = os::Timer::getTime();
	// The per-second rotation goes through the same conversion from Euler angles to a unit
	// quaternion as node rotations do.
	args.Rotation = unitQuaternion(rotationPerSecond);
	return createStockAnimator(ESA_ROTATION, args);
}

ISceneNodeAnimator* CSceneManager::createFlyCircleAnimator(const core::vector3df& center, f32 radius, f32 speed,
														   const core::vector3df& direction)
{
	SAnimatorArgs args;
	args.StartTime = os::Timer::getTime();
	args.Center = center;
	args.Radius = radius;
	args.Speed = speed;
	args.Direction = direction;
	return createStockAnimator(ESA_FLY_CIRCLE, args);
}

ISceneNodeAnimator* CSceneManager::createFlyStraightAnimator(const core::vector3df& startPoint,
															 const core::vector3df& endPoint, u32 timeForWay, bool loop)
{
	SAnimatorArgs args;
	args.StartTime = os::Timer::getTime();
	args.StartPoint = startPoint;
	args.EndPoint = endPoint;
	args.TimeForWay = timeForWay;
	args.Loop = loop;
	return createStockAnimator(ESA_FLY_STRAIGHT, args);
}

ISceneNodeAnimator* CSceneManager::createTextureAnimator(const core::array<video::ITexture*>& textures,
														 s32 timePerFrame, bool loop)
{
	SAnimatorArgs args;
	args.StartTime = os::Timer::getTime();
	// Only the address of the caller's array is passed on, so the array must stay valid while the
	// maker runs.
	args.Textures = &textures;
	args.TimePerFrame = timePerFrame;
	args.Loop = loop;
	return createStockAnimator(ESA_TEXTURE, args);
}

ISceneNodeAnimator* CSceneManager::createDeleteAnimator(u32 timeMs)
{
	SAnimatorArgs args;
	args.StartTime = os::Timer::getTime();
	// The delete time is an absolute clock value: created at 5000 with timeMs 2000, the node goes
	// at 7000.
	args.DeleteTime = args.StartTime + timeMs;
	return createStockAnimator(ESA_DELETE, args);
}

ISceneNodeAnimator* CSceneManager::createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* sceneNode,
																   const core::vector3df& ellipsoidRadius,
																   const core::vector3df& gravityPerSecond,
																   const core::vector3df& ellipsoidTranslation,
																   f32 slidingValue)
{
	SAnimatorArgs args;
	args.World = world;
	args.Node = sceneNode;
	args.EllipsoidRadius = ellipsoidRadius;
	args.Gravity = gravityPerSecond;
	args.EllipsoidTranslation = ellipsoidTranslation;
	args.SlidingValue = slidingValue;
	return createStockAnimator(ESA_COLLISION_RESPONSE, args);
}

ISceneNodeAnimator* CSceneManager::createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
															  f32 speed, f32 tightness)
{
	SAnimatorArgs args;
	// Unlike the other animators, the start time comes from the caller and not from the clock.
	args.StartTime = static_cast<u32>(startTime);
	args.Points = &points;
	args.Speed = speed;
	args.Tightness = tightness;
	return createStockAnimator(ESA_FOLLOW_SPLINE, args);
}

ITriangleSelector* CSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node)
{
	// Both a mesh and a node are required; the caller gets the new selector with its creation
	// reference.
	if (!mesh || !node)
		return nullptr;
	return new CTriangleSelector(mesh, node);
}

ITriangleSelector* CSceneManager::createTriangleSelectorFromBoundingBox(ISceneNode* node)
{
	if (!node)
		return nullptr;
	return new CTriangleBBSelector(node);
}

ITriangleSelector* CSceneManager::createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node, s32 minimalPolysPerNode)
{
	if (!mesh || !node)
		return nullptr;
	return new COctTreeTriangleSelector(mesh, node, minimalPolysPerNode);
}

ITriangleSelector* CSceneManager::createMetaTriangleSelector() { return new CMetaTriangleSelector(); }

ITriangleSelector* CSceneManager::createTerrainTriangleSelector(ISceneNode* node, s32 LOD)
{
	// No registered terrain selector maker, like a null node, gives null.
	const TerrainSelectorMaker maker = getTerrainSelectorMaker();
	if (!node || !maker)
		return nullptr;
	return maker(node, LOD);
}

// ---------------------------------------------------------------------------------------------
// Searches

ISceneNode* CSceneManager::getSceneNodeFromId(s32 id, ISceneNode* start)
{
	// The start node, or the manager when start is null, is itself tested before its descendants.
	return findById(start ? start : this, id);
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const c8* uid, ISceneNode* start)
{
	// The name, type and UID searches hand the work to the start node, with the manager as the
	// default start.
	return (start ? start : static_cast<ISceneNode*>(this))->getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromName(const c8* name, ISceneNode* start)
{
	return (start ? start : static_cast<ISceneNode*>(this))->getSceneNodeFromName(name);
}

ISceneNode* CSceneManager::getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start)
{
	return (start ? start : static_cast<ISceneNode*>(this))->getSceneNodeFromType(type);
}

void CSceneManager::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes, ISceneNode* start)
{
	(start ? start : static_cast<ISceneNode*>(this))->getSceneNodesFromType(type, outNodes);
}

} // namespace scene
} // namespace zad
