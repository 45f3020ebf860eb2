/*
 * Keeps one fixed table of maker functions per family, indexed by that family's enum, plus a
 * single terrain-selector maker. Each register function writes a slot and each get function reads
 * it. A kind outside 0..COUNT-1 is dropped on store and answers null on lookup. A slot never
 * written stays null because the tables are zero-initialised statics. A later registration of the
 * same kind replaces the earlier one. The three argument constructors set every pointer to null
 * and most numbers to zero, with Id -1 and Scale one, so a maker reading a field its caller left
 * unset sees a defined value.
 */
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
// Plain process-wide tables: registration happens on the main thread before any manager is
// built, and nothing is ever unregistered.
MeshLoaderMaker s_meshLoaders[ESML_COUNT];
MeshWriterMaker s_meshWriters[ESMW_COUNT];
SceneNodeMaker s_nodeMakers[ESSN_COUNT];
SceneNodeFinisher s_nodeFinishers[ESSN_COUNT];
AnimatorMaker s_animators[ESA_COUNT];
GeometryMaker s_geometry[ESG_COUNT];
// There is only one terrain selector, so this is a single pointer rather than a table; registering
// again overwrites it.
TerrainSelectorMaker s_terrainSelector = nullptr;

// Both ends are checked, which also covers a negative value cast into the enum; for example, kind
// ESSN_COUNT answers null rather than reading past the table.
template <class T, s32 N>
T lookUp(T (&table)[N], s32 kind)
{
	return kind >= 0 && kind < N ? table[kind] : nullptr;
}

// Writes for an out-of-range kind are dropped without any report.
template <class T, s32 N>
void store(T (&table)[N], s32 kind, T value)
{
	if (kind >= 0 && kind < N)
		table[kind] = value;
}
} // namespace

SSceneNodeArgs::SSceneNodeArgs()
	: Manager(nullptr), FileSystem(nullptr), CollisionManager(nullptr), Parent(nullptr), Id(-1),
	  Scale(1.0f, 1.0f, 1.0f), Size(0.0f), PolyCount(0), AnimatedMesh(nullptr), Mesh(nullptr), MeshBuffer(nullptr),
	  Shader(nullptr), WaveHeight(0.0f), WaveSpeed(0.0f), WaveLength(0.0f), MinimalPolysPerNode(0), Target(nullptr),
	  HoriRes(0), VertRes(0), TexturePercentage(0.0), SpherePercentage(0.0), WithDefaultEmitter(false),
	  HeightMap(nullptr), MaxLOD(0), PatchSize(0), SmoothFactor(0), Font(nullptr), Text(nullptr), SubdivU(0), SubdivV(0)
{
	// Arrays are not covered by the initialiser list, so the six texture slots are cleared here.
	for (u32 i = 0; i < 6; ++i)
		Textures[i] = nullptr;
}

SAnimatorArgs::SAnimatorArgs()
	: Manager(nullptr), CursorControl(nullptr), StartTime(0), Radius(0.0f), Speed(0.0f), TimeForWay(0), Loop(false),
	  Textures(nullptr), TimePerFrame(0), DeleteTime(0), World(nullptr), Node(nullptr), SlidingValue(0.0f),
	  Points(nullptr), Tightness(0.0f), RotateSpeed(0.0f), MoveSpeed(0.0f), JumpSpeed(0.0f), ZoomSpeed(0.0f),
	  TranslationSpeed(0.0f), KeyMap(nullptr), KeyMapSize(0), NoVerticalMovement(false)
{
}

SGeometryArgs::SGeometryArgs()
	: Driver(nullptr), Material(nullptr), HillHeight(0.0f), Texture(nullptr), HeightMap(nullptr), MaxHeight(0.0f),
	  TesselationCylinder(0), TesselationCone(0), Height(0.0f), CylinderHeight(0.0f), Width0(0.0f), Width1(0.0f),
	  Radius(0.0f), PolyCountX(0), PolyCountY(0)
{
}

void registerMeshLoaderKind(E_STOCK_MESH_LOADER kind, MeshLoaderMaker maker) { store(s_meshLoaders, kind, maker); }
MeshLoaderMaker getMeshLoaderMaker(E_STOCK_MESH_LOADER kind) { return lookUp(s_meshLoaders, kind); }

void registerMeshWriterKind(E_STOCK_MESH_WRITER kind, MeshWriterMaker maker) { store(s_meshWriters, kind, maker); }
MeshWriterMaker getMeshWriterMaker(E_STOCK_MESH_WRITER kind) { return lookUp(s_meshWriters, kind); }

// Maker and finisher are stored together, so registering a kind without a finisher clears any
// finisher registered before for that kind.
void registerSceneNodeKind(E_STOCK_SCENE_NODE kind, SceneNodeMaker maker, SceneNodeFinisher finisher)
{
	store(s_nodeMakers, kind, maker);
	store(s_nodeFinishers, kind, finisher);
}
SceneNodeMaker getSceneNodeMaker(E_STOCK_SCENE_NODE kind) { return lookUp(s_nodeMakers, kind); }
SceneNodeFinisher getSceneNodeFinisher(E_STOCK_SCENE_NODE kind) { return lookUp(s_nodeFinishers, kind); }

void registerTerrainSelectorKind(TerrainSelectorMaker maker) { s_terrainSelector = maker; }
TerrainSelectorMaker getTerrainSelectorMaker() { return s_terrainSelector; }

void registerAnimatorKind(E_STOCK_ANIMATOR kind, AnimatorMaker maker) { store(s_animators, kind, maker); }
AnimatorMaker getAnimatorMaker(E_STOCK_ANIMATOR kind) { return lookUp(s_animators, kind); }

void registerGeometryKind(E_STOCK_GEOMETRY kind, GeometryMaker maker) { store(s_geometry, kind, maker); }
GeometryMaker getGeometryMaker(E_STOCK_GEOMETRY kind) { return lookUp(s_geometry, kind); }

} // namespace scene
} // namespace zad
