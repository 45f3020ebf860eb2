// Stock nodes through the engine's scene file: a particle system with every affector and a
// mesh node are written, loaded into a fresh scene manager by the default factory and come
// back with the same attributes.
#include <gtest/gtest.h>

#include "CParticleSystemSceneNode.h"
#include "NodeTestSupport.h"
#include "TestFiles.h"

using namespace zad;
using namespace nodetest;

namespace
{
TEST(StockSceneFile, ParticleSystemAndMeshNodesComeBackFromTheFile)
{
	zadtest::TempDir dir;
	scenetest::AppFolderScope folder(dir.path());
	const std::string path = "stock.xml";
	std::vector<std::pair<std::string, std::string> > particleAttributes;
	{
		NodeScene s;
		scene::CParticleSystemSceneNode* node =
			static_cast<scene::CParticleSystemSceneNode*>(s.smgr->addParticleSystemSceneNode(false));
		node->setName("sparks");
		scene::IParticleEmitter* emitter = node->createRingEmitter(core::vector3df(1, 2, 3), 4.0f, 0.5f,
																   core::vector3df(0, 0.1f, 0), 7, 9,
																   video::SColor(1, 2, 3, 4), video::SColor(5, 6, 7, 8),
																   300, 600, 15);
		node->setEmitter(emitter);
		emitter->drop();
		addEveryAffector(node);
		s.smgr->addMeshSceneNode(nullptr, nullptr, 5, core::vector3df(1, 2, 3), core::vector3df(0, 0, 0),
								 core::vector3df(1, 1, 1), true)
			->setName("plain");
		particleAttributes = attributesOf(node);
		ASSERT_TRUE(s.smgr->saveScene(path.c_str()));
	}
	NodeScene loaded;
	ASSERT_TRUE(loaded.smgr->loadScene(path.c_str()));
	scene::ISceneNode* sparks = loaded.smgr->getSceneNodeFromName("sparks");
	ASSERT_NE(nullptr, sparks);
	ASSERT_EQ(scene::ESNT_PARTICLE_SYSTEM, sparks->getType());
	EXPECT_EQ(particleAttributes, attributesOf(sparks));
	scene::ISceneNode* plain = loaded.smgr->getSceneNodeFromName("plain");
	ASSERT_NE(nullptr, plain);
	EXPECT_EQ(scene::ESNT_MESH, plain->getType());
	EXPECT_EQ(5, plain->getID());
}
} // namespace
