// Scene construction: a scene written as COLLADA XML (read by assimp) and as ".bdae" (by the
// fixture writer) builds the same hierarchy, names and placements; the node builder's order,
// kinds, registrations, material bindings, external files and the ".bdae" loader.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CColladaBinaryFileLoader.h"
#include "CColladaDatabase.h"
#include "CColladaMeshSceneNode.h"
#include "CRootSceneNode.h"
#include "CSceneManager.h"
#include "ColladaDeformableMeshes.h"
#include "ColladaParticleNodes.h"
#include "ColladaSpecialNodes.h"
#include "ColladaTestSupport.h"
#include "IReadFile.h"

using namespace zad;
using namespace colladatest;
using collada::CColladaDatabase;

namespace
{
// One node of the hierarchy as read from assimp's text output; fields default to zero translation,
// zero rotation and unit scale, so a node without T, R or S lines is compared against those
// values.
struct SAssimpNode
{
	std::string name;
	// Tree level computed in parseHierarchy from the column of the branch stub; 0 for a line
	// without a stub, which makes the node a root.
	int depth = 0;
	f32 t[3] = {0, 0, 0};
	// Euler angles that fromEuler treats as radians, since it takes the sine and cosine of half of
	// each value.
	f32 r[3] = {0, 0, 0};
	f32 s[3] = {1, 1, 1};
	// Non-owning pointers into the vector parseHierarchy returns; they stay valid only while that
	// vector lives.
	std::vector<SAssimpNode*> children;
};

// Runs a shell command through popen and returns everything it wrote to standard output, read in
// 4096-byte chunks until fread returns 0. A pipe that cannot open gives an empty string, and
// pclose's exit status is discarded, so failures show only through the text. Callers must add 2>&1
// to capture standard error.
std::string runCommand(const std::string& command)
{
	std::string out;
	FILE* const pipe = popen(command.c_str(), "r");
	if (!pipe)
		return out;
	char buffer[4096];
	size_t n;
	while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		out.append(buffer, n);
	pclose(pipe);
	return out;
}

// Counts UTF-8 code points in the first end bytes by skipping continuation bytes (top bits 10).
// For example, the bytes 61 E2 95 B4 with end 4 give 2, so a three-byte box-drawing character
// counts as one column.
size_t codePoints(const std::string& text, size_t end)
{
	size_t n = 0;
	for (size_t i = 0; i < end; ++i)
		n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
	return n;
}

//! The node tree of `assimp info -v -r`: names with tree prefixes, then T/R/S lines per node.
std::vector<std::unique_ptr<SAssimpNode> > parseHierarchy(const std::string& out)
{
	// nodes owns every parsed node; path holds the chain from the root to the latest node, one
	// entry per depth, so its last entry is the parent of the next deeper line.
	std::vector<std::unique_ptr<SAssimpNode> > nodes;
	std::vector<SAssimpNode*> path;
	// Output before the hierarchy heading is skipped; without the heading the empty result makes
	// the caller's ASSERT fail and print the whole output.
	const size_t start = out.find("Node hierarchy:");
	if (start == std::string::npos)
		return nodes;
	std::istringstream lines(out.substr(start));
	std::string line;
	// Drops the heading line itself.
	std::getline(lines, line);
	const std::string branch = "\xe2\x95\xb4";  // the box-drawing stub before each child's name
	while (std::getline(lines, line))
	{
		// A blank line ends the hierarchy section, so later sections of the output are never read
		// as nodes.
		if (line.empty())
			break;
		// Transform lines belong to the node parsed just before them; one that arrives before any
		// node is ignored. sscanf starts three characters past the key, just after "T:[", and
		// leaves any component it cannot parse at its previous value.
		for (const char* key : {"T:[", "R:[", "S:["})
		{
			const size_t at = line.find(key);
			if (at == std::string::npos || nodes.empty())
				continue;
			f32* const target = key[0] == 'T' ? nodes.back()->t : key[0] == 'R' ? nodes.back()->r : nodes.back()->s;
			std::sscanf(line.c_str() + at + 3, "%f %f %f", &target[0], &target[1], &target[2]);
		}
		// Any line holding ":[" is treated as a transform line and never becomes a node.
		if (line.find(":[") != std::string::npos)
			continue;
		std::unique_ptr<SAssimpNode> node(new SAssimpNode());
		const size_t stub = line.find(branch);
		// The name is whatever follows the stub; a line without a stub is taken whole as a root's
		// name.
		node->name = stub == std::string::npos ? line : line.substr(stub + branch.size());
		// Cuts the name at " (mesh" so only the remaining text is compared with the built node's
		// name.
		const size_t mesh = node->name.find(" (mesh");
		if (mesh != std::string::npos)
			node->name.resize(mesh);
		// Depth is half the stub's column, rounded up: a stub after 1 code point gives (1+1)/2 =
		// 1, and after 3 it gives 2. Counting code points rather than bytes keeps multi-byte tree
		// characters from inflating the column.
		node->depth = stub == std::string::npos ? 0 : static_cast<int>((codePoints(line, stub) + 1) / 2);
		// Shortening path to depth drops the branch of the previous sibling or cousin, leaving the
		// new node's parent last. At depth 0 path empties and the node gets no parent.
		path.resize(node->depth);
		if (!path.empty())
			path.back()->children.push_back(node.get());
		// The new node becomes the parent candidate for the deeper lines that follow.
		path.push_back(node.get());
		nodes.push_back(std::move(node));
	}
	return nodes;
}

//! Hamilton product.
core::quaternion multiply(const core::quaternion& a, const core::quaternion& b)
{
	// Returns a times b with components in the X, Y, Z, W constructor order used here; rotating by
	// the product applies b first, then a.
	return core::quaternion(a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y, a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X,
							a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W, a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z);
}

//! Rotation of Euler angles about x, then y, then z.
core::quaternion fromEuler(const f32 r[3])
{
	// Each axis rotation uses half its angle; for r[0] = pi/2, qx is about (0.7071, 0, 0, 0.7071).
	const core::quaternion qx(std::sin(r[0] / 2), 0, 0, std::cos(r[0] / 2));
	const core::quaternion qy(0, std::sin(r[1] / 2), 0, std::cos(r[1] / 2));
	const core::quaternion qz(0, 0, std::sin(r[2] / 2), std::cos(r[2] / 2));
	// The product qz·qy·qx applies x first, then y, then z.
	return multiply(qz, multiply(qy, qx));
}

// Copies a node's child list into a vector so tests can index children in list order.
std::vector<scene::ISceneNode*> children(const scene::ISceneNode* node)
{
	std::vector<scene::ISceneNode*> out;
	for (auto it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
		out.push_back(*it);
	return out;
}

// Recursively checks one built node against one parsed node: name, then position and scale within
// 1e-5 on each axis, then rotation, then the record children in order.
void expectSame(const SAssimpNode& expected, scene::ISceneNode* node)
{
	SCOPED_TRACE(expected.name);
	EXPECT_EQ(expected.name, node->getName());
	const core::vector3df p = node->getPosition();
	const core::vector3df s = node->getScale();
	EXPECT_NEAR(expected.t[0], p.X, 1e-5f);
	EXPECT_NEAR(expected.t[1], p.Y, 1e-5f);
	EXPECT_NEAR(expected.t[2], p.Z, 1e-5f);
	EXPECT_NEAR(expected.s[0], s.X, 1e-5f);
	EXPECT_NEAR(expected.s[1], s.Y, 1e-5f);
	EXPECT_NEAR(expected.s[2], s.Z, 1e-5f);
	const core::quaternion q = fromEuler(expected.r);
	const core::quaternion n = node->getRotation();
	// q and -q give the same rotation, so the absolute dot product of the two unit quaternions is
	// compared with 1 instead of comparing components.
	const f32 dot = q.X * n.X + q.Y * n.Y + q.Z * n.Z + q.W * n.W;
	EXPECT_NEAR(1.0f, std::fabs(dot), 1e-5f);
	// Record nodes come first as the group's children; a mesh instance adds one mesh node.
	std::vector<scene::ISceneNode*> built;
	u32 meshes = 0;
	for (scene::ISceneNode* child : children(node))
	{
		// Mesh nodes are set aside so only record nodes are matched against the parsed children,
		// which come from node lines alone.
		if (dynamic_cast<scene::CColladaMeshSceneNode*>(child))
			++meshes;
		else
			built.push_back(child);
	}
	// On a count mismatch the ASSERT leaves only this call: that subtree is not descended, but the
	// caller goes on with the remaining siblings.
	ASSERT_EQ(expected.children.size(), built.size());
	for (size_t i = 0; i < built.size(); ++i)
		expectSame(*expected.children[i], built[i]);
	(void)meshes;
}
} // namespace

// Alias so tests built on the plain fixture appear under the suite name ColladaScene.
typedef ColladaFixture ColladaScene;

TEST_F(ColladaScene, MatchesTheAssimpReadingOfTheSameScene)
{
	if (!zadtest::haveProgram("assimp"))
		GTEST_SKIP() << "assimp is not installed";
	// assimp reads the scene source; 2>&1 keeps its error text in out, which the ASSERT below
	// prints on failure.
	const std::string out = runCommand("assimp info '" + std::string(ZAD_TEST_SOURCE_DIR) + "/scene.dae' -v -r 2>&1");
	const auto nodes = parseHierarchy(out);
	ASSERT_FALSE(nodes.empty()) << out;
	// The binary file is built and its tree compared with the one assimp reads from scene.dae.
	scene::ISceneNode* const root = CColladaDatabase::constructScene("world.bdae", false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, root);
	// The root's UID is the file name it was built from.
	EXPECT_STREQ("world.bdae", root->getUID());
	const std::vector<scene::ISceneNode*> top = children(root);
	ASSERT_EQ(1u, top.size());
	// Comparing the single top node recurses through the whole tree.
	expectSame(*nodes[0], top[0]);
	// The mesh of "hand": one buffer of one triangle over three vertices, as assimp counts.
	scene::ISceneNode* const hand = root->getSceneNodeFromUID("hand");
	ASSERT_NE(nullptr, hand);
	// The first child of "hand" is taken as its mesh node; if it is another kind the cast gives
	// null and the next ASSERT stops the test.
	scene::CColladaMeshSceneNode* const meshNode = dynamic_cast<scene::CColladaMeshSceneNode*>(children(hand)[0]);
	ASSERT_NE(nullptr, meshNode);
	ASSERT_EQ(1u, meshNode->getMesh()->getMeshBufferCount());
	EXPECT_EQ(3u, meshNode->getMesh()->getMeshBuffer(0)->getIndexCount());
	EXPECT_EQ(3u, meshNode->getMesh()->getMeshBuffer(0)->getVertexCount());
	// These substrings depend on the exact column spacing of assimp's summary lines.
	EXPECT_NE(std::string::npos, out.find("Vertices:           3"));
	EXPECT_NE(std::string::npos, out.find("Faces:              1"));
	root->drop();
}

// Builds full.bdae before each test and exposes the root both as a plain node and as a root node,
// plus the root's first child as the visual-scene group.
class ColladaFullScene : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		root = CColladaDatabase::constructScene("full.bdae", false, &CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, root);
		colladaRoot = dynamic_cast<collada::CRootSceneNode*>(root);
		ASSERT_NE(nullptr, colladaRoot);
		group = children(root)[0];
	}
	void TearDown() override
	{
		// root is null when construction failed, or when a test already dropped the scene and
		// cleared the field.
		if (root)
			root->drop();
		// The base fixture is torn down only after the scene is dropped, so the scene is released
		// while the fixture still stands.
		ColladaFixture::TearDown();
	}
	// Searches the whole tree below root by UID; returns null when no node has it.
	scene::ISceneNode* node(const char* uid) { return root->getSceneNodeFromUID(uid); }

	scene::ISceneNode* root = nullptr;
	collada::CRootSceneNode* colladaRoot = nullptr;
	scene::ISceneNode* group = nullptr;
};

TEST_F(ColladaFullScene, RootAndVisualSceneGroup)
{
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'r'), root->getType());
	EXPECT_TRUE(colladaRoot->isLoaded());
	// The root's culling value is compared as a raw number; geometry instances below are expected
	// to differ from it.
	EXPECT_EQ(2, root->getAutomaticCulling());
	// Only the visual-scene entry naming an existing scene builds anything.
	ASSERT_EQ(1u, children(root).size());
	EXPECT_STREQ("Main Scene", group->getName());
	EXPECT_STREQ("", group->getUID());
	// The group holds six nodes built from the scene's top records.
	EXPECT_EQ(6u, children(group).size());
}

TEST_F(ColladaFullScene, InstancesComeBeforeChildNodes)
{
	scene::ISceneNode* const target = node("target");
	ASSERT_NE(nullptr, target);
	EXPECT_STREQ("Target", target->getName());
	EXPECT_STREQ("prop=1", target->getUserPropertyStr());
	const std::vector<scene::ISceneNode*> kids = children(target);
	// Two geometry instances (the unknown kind 5 builds nothing), then three child records.
	ASSERT_EQ(5u, kids.size());
	EXPECT_NE(nullptr, dynamic_cast<scene::CColladaMeshSceneNode*>(kids[0]));
	EXPECT_NE(nullptr, dynamic_cast<scene::CColladaMeshSceneNode*>(kids[1]));
	EXPECT_STREQ("c1", kids[2]->getUID());
	EXPECT_STREQ("c3", kids[4]->getUID());
	// A mesh node reports its mesh's UID; geometry instances keep the node's own culling.
	EXPECT_STREQ("geo", kids[0]->getUID());
	// Unlike the root's value 2, the mesh node keeps the culling of the instance node.
	EXPECT_NE(2, kids[0]->getAutomaticCulling());
	// The record's scale reaches the group node built for "target".
	EXPECT_FLOAT_EQ(2.0f, target->getScale().Y);
}

TEST_F(ColladaFullScene, MaterialBindingsAndRangeChecks)
{
	const std::vector<scene::ISceneNode*> kids = children(node("target"));
	scene::IColladaMesh* const first = dynamic_cast<scene::CColladaMeshSceneNode*>(kids[0])->getMesh();
	scene::IColladaMesh* const second = dynamic_cast<scene::CColladaMeshSceneNode*>(kids[1])->getMesh();
	ASSERT_EQ(2u, first->MaterialBindings.size());
	// Bindings keep the record's order.
	EXPECT_STREQ("mat", first->MaterialBindings[0].Material.id());
	EXPECT_STREQ("plainmat", first->MaterialBindings[1].Material.id());
	// Index 99 names no material: that binding is skipped, the other stays.
	EXPECT_STREQ("plainmat", second->MaterialBindings[0].Material.id());
	EXPECT_FALSE(second->MaterialBindings[1].Material);
}

TEST_F(ColladaFullScene, MeshBuffersDescribeTheFileStreams)
{
	scene::IColladaMesh* const mesh = dynamic_cast<scene::CColladaMeshSceneNode*>(children(node("target"))[0])->getMesh();
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	EXPECT_EQ(scene::IColladaMesh::ECMK_STATIC, mesh->getType());
	// The buffer is cast statically, so the test relies on the mesh building CColladaMeshBuffer
	// buffers.
	scene::CColladaMeshBuffer* const strip = static_cast<scene::CColladaMeshBuffer*>(mesh->getMeshBuffer(1));
	EXPECT_EQ(scene::EPT_TRIANGLE_STRIP, strip->getPrimitiveType());
	EXPECT_EQ(4u, strip->getVertexCount());
	// For this strip the index range runs from 1 to 4 while the vertex count is 4.
	EXPECT_EQ(1u, strip->getVertexIndexStart());
	EXPECT_EQ(4u, strip->getVertexIndexEnd());
	EXPECT_FLOAT_EQ(1.0f, strip->getPosition(3).Y);
	// Without a colour stream index the buffer answers opaque white.
	EXPECT_EQ(0xffffffffu, strip->getColor(0).getWord());
	// A separate database opened on the same file builds the "inter" geometry outside any scene.
	const collada::CColladaDatabase db("full.bdae");
	scene::CColladaMesh inter(db, db.getGeometry("inter"));
	const video::S3DVertexComponentArrays* const streams =
		static_cast<const video::S3DVertexComponentArrays*>(inter.getMeshBuffer(0)->getVertices());
	// Both streams step 32 bytes and the texture coordinates start 24 bytes after the position, so
	// all three share one interleaved block.
	EXPECT_EQ(32u, streams->Position.Stride);
	EXPECT_EQ(32u, streams->Normal.Stride);
	EXPECT_EQ(static_cast<u8*>(streams->Position.Pointer) + 24, streams->TexCoord[0].Pointer);
	EXPECT_FLOAT_EQ(1.0f, inter.getMeshBuffer(0)->getPosition(1).X);
}

TEST_F(ColladaFullScene, CamerasLightsAndControllers)
{
	ASSERT_EQ(1u, colladaRoot->Cameras.size());
	EXPECT_STREQ("cam", colladaRoot->Cameras[0]->getUID());
	EXPECT_EQ(node("target"), colladaRoot->Cameras[0]->getTargetNode());
	ASSERT_EQ(1u, colladaRoot->Lights.size());
	const video::SColorf color = colladaRoot->Lights[0]->getLightData().DiffuseColor;
	EXPECT_NEAR(0.5f, color.r, 1e-6f);
	// The green channel is the byte 128 scaled to 0..1 and halved: 128 × 0.5 / 255 ≈ 0.25098.
	EXPECT_NEAR(128.0f * 0.5f / 255.0f, color.g, 1e-6f);
	ASSERT_EQ(1u, colladaRoot->SkinnedMeshes.size());
	// Attaching the skin against the scene root answers 2.
	EXPECT_EQ(2u, colladaRoot->SkinnedMeshes[0]->attach(root));
	ASSERT_EQ(1u, colladaRoot->Morphs.size());
	ASSERT_EQ(3u, colladaRoot->Morphs[0]->Targets.size());
	EXPECT_FLOAT_EQ(0.75f, colladaRoot->Morphs[0]->Targets[2].Weight);
	// Rig: camera, light, skin node, morph node, emitter, modular skin (the odd controller builds
	// nothing), then the joint child.
	const std::vector<scene::ISceneNode*> kids = children(node("rig"));
	ASSERT_EQ(7u, kids.size());
	EXPECT_NE(nullptr, dynamic_cast<collada::CSkinnedMeshSceneNode*>(kids[2]));
	// The skin and modular skin nodes carry different rendering layers, 3 and 4, while the morph
	// node shares the skin node's culling value.
	EXPECT_EQ(3, kids[2]->getRenderingLayer());
	EXPECT_EQ(2, kids[2]->getAutomaticCulling());
	EXPECT_EQ(nullptr, dynamic_cast<collada::CSkinnedMeshSceneNode*>(kids[3]));
	EXPECT_EQ(2, kids[3]->getAutomaticCulling());
	EXPECT_NE(nullptr, dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(kids[5]));
	EXPECT_EQ(4, kids[5]->getRenderingLayer());
}

TEST_F(ColladaFullScene, EmittersAndForces)
{
	ASSERT_EQ(1u, colladaRoot->ParticleSystems.size());
	collada::CParticleSystemSceneNode* const system = colladaRoot->ParticleSystems[0];
	EXPECT_STREQ("em", system->getUID());
	EXPECT_EQ(2, system->getRenderingLayer());
	EXPECT_EQ(2u, system->MaterialRecords.size());
	// Preparing again must neither change the system's material count nor add entries to the
	// root's shared material list.
	const u32 materials = system->getMaterialCount();
	EXPECT_GT(materials, 0u);
	const size_t shared = colladaRoot->Materials.size();
	system->prepareMaterial();
	EXPECT_EQ(materials, system->getMaterialCount()) << "preparing again binds the same materials";
	EXPECT_EQ(shared, colladaRoot->Materials.size());
	// The forces under the node the force URL names: gravity, wind, deflector (kind 9 builds none).
	EXPECT_EQ(3u, system->Forces.size());
	const std::vector<scene::ISceneNode*> forces = children(node("forces"));
	ASSERT_EQ(3u, forces.size());
	auto* const wind = dynamic_cast<collada::particle_system::CWindForceSceneNode*>(forces[1]);
	ASSERT_NE(nullptr, wind);
	EXPECT_FLOAT_EQ(1, wind->strength);
	EXPECT_FLOAT_EQ(2, wind->decay);
	EXPECT_FLOAT_EQ(3, wind->turbulence);
	EXPECT_FLOAT_EQ(4, wind->frequency);
	EXPECT_FLOAT_EQ(5, wind->scale);
	EXPECT_EQ(0x40e00000, wind->type);  // the raw word of 7.0f
	auto* const deflector = dynamic_cast<collada::particle_system::CDeflectorForceSceneNode*>(forces[2]);
	ASSERT_NE(nullptr, deflector);
	EXPECT_FLOAT_EQ(7, deflector->length);
	// The first force node, gravity, has an empty UID.
	EXPECT_STREQ("", forces[0]->getUID());
}

TEST_F(ColladaFullScene, SingleObjectsByRecordIndexAndId)
{
	// The call is qualified to reach the database through the root-node interface.
	const CColladaDatabase& db = colladaRoot->collada::IRootSceneNode::getDatabase();
	// Nodes: the camera, the light and the forces; null for an unknown id or index.
	struct NodeCase
	{
		const char* what;
		// Builds the object under test; a null result means nothing was built.
		std::function<scene::ISceneNode*()> build;
		bool built;
	};
	using collada::particle_system::CGravityForceSceneNode;
	using collada::particle_system::CWindForceSceneNode;
	// Each case passes no parent, and emitters get no second argument either, so every built node
	// stands alone.
	const NodeCase nodes[] = {
		{"camera by index", [&] { return db.constructCamera(0, nullptr); }, true},
		{"camera by id", [&] { return db.constructCamera("cam2", nullptr); }, true},
		{"camera by unknown id", [&] { return db.constructCamera("nocam", nullptr); }, false},
		{"camera by index past the list", [&] { return db.constructCamera(9, nullptr); }, false},
		{"camera instance", [&] { return db.constructCamera(collada::SInstanceCamera(), nullptr); }, false},
		{"light by index", [&] { return db.constructLight(0, nullptr); }, true},
		{"light by id", [&] { return db.constructLight("lamp", nullptr); }, true},
		{"light by unknown id", [&] { return db.constructLight("sun", nullptr); }, false},
		{"emitter by index", [&] { return db.constructEmitter(0, nullptr, nullptr); }, true},
		{"emitter by id", [&] { return db.constructEmitter("em", nullptr, nullptr); }, true},
		{"emitter by unknown id", [&] { return db.constructEmitter("smoke", nullptr, nullptr); }, false},
		{"gravity by index", [&] { return db.constructForce(0); }, true},
		{"wind by id", [&] { return db.constructForce("wind"); }, true},
		{"force of an unknown kind", [&] { return db.constructForce("weird"); }, false},
		{"force by unknown id", [&] { return db.constructForce("storm"); }, false},
	};
	// Every built node is dropped after the check, releasing the reference the construct call
	// handed out.
	for (const NodeCase& c : nodes)
	{
		scene::ISceneNode* const built = c.build();
		EXPECT_EQ(c.built, built != nullptr) << c.what;
		if (built)
			built->drop();
	}
	// The nodes are built again because the table records only whether something was built, not
	// its kind.
	scene::ISceneNode* const gravity = db.constructForce(0);
	EXPECT_NE(nullptr, dynamic_cast<CGravityForceSceneNode*>(gravity));
	gravity->drop();
	scene::ISceneNode* const wind = db.constructForce("wind");
	EXPECT_NE(nullptr, dynamic_cast<CWindForceSceneNode*>(wind));
	wind->drop();

	// Meshes: a geometry that is only a source builds nothing; controllers by kind.
	struct MeshCase
	{
		const char* what;
		std::function<scene::IColladaMesh*()> build;
		int type; // -1: nothing built
	};
	// Kinds are held as int so the table can mix them with -1.
	const int skinned = scene::IColladaMesh::ECMK_SKINNED;
	const int morph = scene::IColladaMesh::ECMK_MORPHING;
	const int plain = scene::IColladaMesh::ECMK_STATIC;
	const MeshCase meshes[] = {
		{"geometry by index", [&] { return db.constructGeometry(0); }, plain},
		{"geometry by id", [&] { return db.constructGeometry("inter"); }, plain},
		{"source geometry", [&] { return db.constructGeometry("src"); }, -1},
		{"geometry by unknown id", [&] { return db.constructGeometry("none"); }, -1},
		{"controller by index", [&] { return db.constructController(0, nullptr); }, skinned},
		{"controller by id", [&] { return db.constructController("morph", nullptr); }, morph},
		{"controller of another kind", [&] { return db.constructController("odd", nullptr); }, -1},
		{"skin", [&] { return db.constructSkin(db.getController("skin"), nullptr); }, skinned},
		{"morph", [&] { return db.constructMorph(db.getController("morph"), nullptr); }, morph},
		{"skin of no record", [&] { return db.constructSkin(collada::SController(), nullptr); }, -1},
	};
	for (const MeshCase& c : meshes)
	{
		scene::IColladaMesh* const built = c.build();
		// A null result maps to -1, so one comparison covers both built and unbuilt cases.
		EXPECT_EQ(c.type, built ? static_cast<int>(built->getType()) : -1) << c.what;
		if (built)
			built->drop();
	}
}

TEST_F(ColladaFullScene, BillboardAndSingleInstanceNodes)
{
	EXPECT_NE(nullptr, dynamic_cast<collada::CBillboardSceneNode*>(node("bill")));
	scene::ISceneNode* const single = node("single");
	ASSERT_NE(nullptr, single);
	// With optimization off, the single geometry instance becomes one child under the group node.
	EXPECT_EQ(1u, children(single).size());
}

TEST_F(ColladaFullScene, ExternalGeometryAndMaterialKeepTheirFileLoaded)
{
	scene::ISceneNode* const ext = node("ext");
	ASSERT_NE(nullptr, ext);
	// The missing geometry and the missing file build nothing.
	const std::vector<scene::ISceneNode*> kids = children(ext);
	ASSERT_EQ(1u, kids.size());
	scene::IColladaMesh* const mesh = dynamic_cast<scene::CColladaMeshSceneNode*>(kids[0])->getMesh();
	EXPECT_STREQ("extgeo", mesh->getUID());
	EXPECT_STREQ("extmat", mesh->MaterialBindings[0].Material.id());
	// The binding keeps the file it came from, which is separate from the scene's own file.
	EXPECT_STREQ("other.bdae", mesh->MaterialBindings[0].Owner.getFileName());
	// Auto-unload is on: the other file stays while the mesh and its binding hold it.
	EXPECT_TRUE(manager->getAutoUnload());
	EXPECT_NE(nullptr, manager->get("other.bdae", false));
	root->drop();
	// Clearing root keeps TearDown from dropping the scene a second time.
	root = nullptr;
	// With the scene gone, no mesh or binding holds either file, so auto-unload has released both.
	EXPECT_EQ(nullptr, manager->get("other.bdae", false));
	EXPECT_EQ(nullptr, manager->get("full.bdae", false));
}

TEST_F(ColladaScene, OptimizedSingleInstanceBecomesTheNode)
{
	// OptimizeSceneNodes is static; it is reset before the ASSERT so a failed construction cannot
	// leave it on for later tests.
	CColladaDatabase::OptimizeSceneNodes = true;
	scene::ISceneNode* const root = CColladaDatabase::constructScene("full.bdae", false, &CColladaDatabase::DefaultFactory);
	CColladaDatabase::OptimizeSceneNodes = false;
	ASSERT_NE(nullptr, root);
	// "single" is built as its mesh node, named and placed from the record.
	scene::ISceneNode* const single = root->getSceneNodeFromName("single");
	ASSERT_NE(nullptr, single);
	EXPECT_NE(nullptr, dynamic_cast<scene::CColladaMeshSceneNode*>(single));
	EXPECT_FLOAT_EQ(8.0f, single->getPosition().Y);
	// Two instances: a group node as usual.
	EXPECT_EQ(nullptr, dynamic_cast<scene::CColladaMeshSceneNode*>(root->getSceneNodeFromUID("target")));
	root->drop();
}

TEST_F(ColladaScene, SingleNodeScenes)
{
	// Builds a root holding only the node with UID "j1n" and its subtree.
	scene::ISceneNode* const root = CColladaDatabase::constructNode("full.bdae", "j1n");
	ASSERT_NE(nullptr, root);
	ASSERT_EQ(1u, children(root).size());
	EXPECT_STREQ("j1n", children(root)[0]->getUID());
	// The scope lookup reaches j2 inside that subtree.
	EXPECT_NE(nullptr, root->getSceneNodeFromScopeID("j2"));
	// The file stays loaded while the scene holds it.
	EXPECT_NE(nullptr, manager->get("full.bdae", false));
	root->drop();
	EXPECT_EQ(nullptr, manager->get("full.bdae", false));
	// An unknown node id and an unknown file both give null.
	EXPECT_EQ(nullptr, CColladaDatabase::constructNode("full.bdae", "absent"));
	EXPECT_EQ(nullptr, CColladaDatabase::constructNode("absent.bdae", "j1n"));
}

TEST_F(ColladaScene, LoaderAttachesTheSceneAndAnswersNoMesh)
{
	// The test uses a scene manager of its own, so the loader's attachments land on a root it can
	// count.
	scene::CSceneManager* const sceneManager = new scene::CSceneManager(driver, fileSystem, nullptr, nullptr);
	scene::CColladaBinaryFileLoader loader(sceneManager, fileSystem);
	// The extension test is case-sensitive and accepts ".bdae" followed by another suffix, as
	// these two cases show.
	EXPECT_TRUE(loader.isALoadableFileExtension("a/world.bdae.bak"));
	EXPECT_FALSE(loader.isALoadableFileExtension("WORLD.BDAE"));
	io::IReadFile* const file = fileSystem->createAndOpenFile("world.bdae");
	ASSERT_NE(nullptr, file);
	// None of the three calls returns a mesh; afterwards the manager's root holds two children and
	// the database manager counts one file.
	EXPECT_EQ(nullptr, loader.createMesh(file));
	EXPECT_EQ(nullptr, loader.createMesh(file));
	EXPECT_EQ(nullptr, loader.createScene(file));
	file->drop();
	EXPECT_EQ(2u, children(sceneManager->getRootSceneNode()).size());
	EXPECT_EQ(1u, manager->getFileCount());
	// The scene manager reaches the loader through its registered ".bdae" kind.
	EXPECT_EQ(nullptr, sceneManager->getMesh("world.bdae"));
	// Going through getMesh attaches one more child.
	EXPECT_EQ(3u, children(sceneManager->getRootSceneNode()).size());
	sceneManager->drop();
	// Dropping the scene manager releases the last hold on the file.
	EXPECT_EQ(0u, manager->getFileCount());
}

TEST_F(ColladaFullScene, NodeTypeCodes)
{
	struct Case
	{
		scene::ISceneNode* node;
		const char* code;
	};
	const std::vector<scene::ISceneNode*> rig = children(node("rig"));
	// Expected four-character type codes per node kind; the morph node reports the mesh-node code
	// "daem".
	const Case cases[] = {{root, "daer"},
						  {node("target"), "daen"},
						  {node("bill"), "daen"},
						  {children(node("target"))[0], "daem"},
						  {rig[0], "daec"},
						  {rig[1], "lght"},
						  {rig[2], "daes"},
						  {rig[3], "daem"},
						  {rig[4], "daep"},
						  {rig[5], "daeM"},
						  {children(node("forces"))[0], "daef"}};
	for (const Case& c : cases)
	{
		const c8* const k = c.code;
		// getType is cast so both sides compare as u32.
		EXPECT_EQ(ZAD_MAKE_NODE_TYPE(k[0], k[1], k[2], k[3]), static_cast<u32>(c.node->getType())) << c.code;
	}
}

TEST_F(ColladaScene, CyclicHierarchyIsCutOff)
{
	LogCapture log;
	// The file's node records form a cycle; construction still returns a root and logs the depth
	// cutoff.
	scene::ISceneNode* const root = CColladaDatabase::constructScene("cycle.bdae", false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, root);
	EXPECT_TRUE(log.contains("Collada node hierarchy too deep"));
	root->drop();
	const CColladaDatabase db("cycle.bdae");
	EXPECT_FALSE(db.getNode("absent"));
	// Despite the cycle, lookup by id finds an existing node and answers empty for an unknown one.
	EXPECT_STREQ("hand", db.getNode("hand").id());
}

TEST_F(ColladaScene, ControllerSourceLoopIsCutOff)
{
	LogCapture log;
	// The skin's sources loop; construction still completes and logs the nesting cutoff.
	scene::ISceneNode* const root = CColladaDatabase::constructScene("skin_loop.bdae", false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, root);
	EXPECT_TRUE(log.contains("Collada controller sources nest too deep"));
	root->drop();
}
