// Empty and light nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "CAttributes.h"
#include "CEmptySceneNode.h"
#include "CLightSceneNode.h"
#include "CSceneManager.h"
#include "SceneTestHelpers.h"

using namespace zad;

namespace
{
// Records each debug box and its colour, and writes 'b' for a box and 'l' for a dynamic light into
// order, so tests can check both what was drawn and in which sequence.
class LightDriver : public scenetest::RecordingDriver
{
public:
	LightDriver() : scenetest::RecordingDriver(8) {}
	void draw3DBox(const core::aabbox3df& box, video::SColor color) override
	{
		boxes.push_back(box);
		colors.push_back(color);
		order.push_back('b');
	}
	void addDynamicLight(const video::SLight& light) override
	{
		order.push_back('l');
		// Still forwards to the base, which keeps the lights that getDynamicLightCount and
		// getDynamicLight read.
		scenetest::RecordingDriver::addDynamicLight(light);
	}
	std::vector<core::aabbox3df> boxes;
	std::vector<video::SColor> colors;
	std::string order;
};
} // namespace

TEST(LightSceneNode, PointLightBoxIsHalfTheSquaredRadius)
{
	LightDriver* driver = new LightDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	// Radius 10 gives a box of half of 10 squared, 50, on each side of the origin; only the
	// minimum corner is compared.
	scene::ILightSceneNode* light =
		smgr->addLightSceneNode(nullptr, core::vector3df(1, 2, 3), video::SColorf(1, 0.5f, 0, 1), 10.0f, 4);
	// Set to off here, yet after drawAll the node reports EAC_BOX.
	light->setAutomaticCulling(scene::EAC_OFF);
	smgr->drawAll();
	EXPECT_EQ(core::aabbox3df(-50, -50, -50, 50, 50, 50).MinEdge, light->getBoundingBox().MinEdge);
	EXPECT_EQ(scene::EAC_BOX, light->getAutomaticCulling());
	ASSERT_EQ(1u, driver->getDynamicLightCount());
	EXPECT_EQ(core::vector3df(1, 2, 3), driver->getDynamicLight(0)->Position);
	const video::SLight& data = light->getLightData();
	// The expected specular fits 0.7 times the diffuse plus 0.3 in each channel: 1 gives 1, 0.5
	// gives 0.65 and 0 gives 0.3.
	EXPECT_FLOAT_EQ(1.0f, data.SpecularColor.r);
	EXPECT_FLOAT_EQ(0.65f, data.SpecularColor.g);
	EXPECT_FLOAT_EQ(0.3f, data.SpecularColor.b);
	EXPECT_EQ(45.0f, data.OuterCone);
	EXPECT_TRUE(data.CastShadows);
	smgr->drop();
	driver->drop();
}

TEST(LightSceneNode, DirectionalLightTakesTheRotatedZAxis)
{
	LightDriver* driver = new LightDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::ISceneNode* parent = smgr->addEmptySceneNode(nullptr, 1);
	// (0, sqrt 0.5, 0, sqrt 0.5) is the quarter turn about Y that the message below names.
	parent->setRotation(core::quaternion(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
	scene::ILightSceneNode* light = smgr->addLightSceneNode(parent, core::vector3df(), video::SColorf(1, 1, 1), 5, 2);
	video::SLight data = light->getLightData();
	data.Type = video::ELT_DIRECTIONAL;
	light->setLightData(data);
	// Both update and drawAll run before the absolute transformation and the direction are read.
	smgr->update(0.0f, false);
	smgr->drawAll();
	const core::matrix4& m = light->getAbsoluteTransformation();
	// The expected direction is the third column of that transformation, scaled to unit length.
	const core::vector3df expected = core::vector3df(m[8], m[9], m[10]) / core::vector3df(m[8], m[9], m[10]).getLength();
	EXPECT_TRUE(expected.equals(light->getLightData().Direction));
	EXPECT_NEAR(1.0f, std::fabs(light->getLightData().Direction.X), 1e-5f) << "90 degrees about Y turns +Z to X";
	// A directional light's box collapses to the origin, and its culling is off.
	EXPECT_EQ(core::vector3df(0, 0, 0), light->getBoundingBox().MinEdge);
	EXPECT_EQ(core::vector3df(0, 0, 0), light->getBoundingBox().MaxEdge);
	EXPECT_EQ(scene::EAC_OFF, light->getAutomaticCulling());
	smgr->drop();
	driver->drop();
}

TEST(LightSceneNode, InvisibleLightAddsNothingAndNeitherDoItsChildren)
{
	LightDriver* driver = new LightDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::ILightSceneNode* light = smgr->addLightSceneNode(nullptr, core::vector3df(), video::SColorf(1, 1, 1), 5, 2);
	// A second light under the hidden one; neither reaches the driver.
	smgr->addLightSceneNode(light, core::vector3df(), video::SColorf(1, 1, 1), 5, 3);
	light->setVisible(false);
	smgr->drawAll();
	EXPECT_EQ(0u, driver->getDynamicLightCount());
	smgr->drop();
	driver->drop();
}

TEST(LightSceneNode, DebugDataDrawsTheBoxInTheDiffuseColourBeforeTheLight)
{
	for (const s32 debug : {0, 1})
	{
		LightDriver* driver = new LightDriver();
		scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		scene::ILightSceneNode* light =
			smgr->addLightSceneNode(nullptr, core::vector3df(), video::SColorf(1, 0.5f, 0.25f, 1), 2, 2);
		light->setDebugDataVisible(debug);
		smgr->drawAll();
		// Debug off records only the light; debug on draws the box first, then adds the light.
		EXPECT_EQ(debug ? "bl" : "l", driver->order);
		if (debug)
		{
			ASSERT_EQ(1u, driver->colors.size());
			// Diffuse (1, 0.5, 0.25, 1) times 255 is 255, 127.5 and 63.75, and the bytes keep 255,
			// 127 and 63.
			EXPECT_EQ(video::SColor(255, 255, 127, 63), driver->colors[0]);
		}
		smgr->drop();
		driver->drop();
	}
}

TEST(LightSceneNode, DebugColourChannelsOutsideTheUnitRangeAreClamped)
{
	// Overbright and negative light colours are legal; their debug box takes the nearest byte.
	const struct
	{
		video::SColorf light;
		video::SColor expected;
	} cases[] = {
		{video::SColorf(2.0f, -0.5f, 1.0f, 300.0f), video::SColor(255, 255, 0, 255)},
		{video::SColorf(-1e30f, 1e30f, 0.5f, -0.0f), video::SColor(0, 0, 255, 127)},
		{video::SColorf(std::nanf(""), 1.0001f, 0.9999f, 1.0f), video::SColor(255, 0, 255, 254)},
	};
	// Channels above 1 become 255 and those below 0 become 0, with NaN as 0; inside the range,
	// 0.9999 gives 254.97, stored as 254. SColor takes alpha first, SColorf last.
	for (const auto& c : cases)
	{
		LightDriver* driver = new LightDriver();
		scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		scene::ILightSceneNode* light = smgr->addLightSceneNode(nullptr, core::vector3df(), c.light, 2, 2);
		light->setDebugDataVisible(1);
		smgr->drawAll();
		ASSERT_EQ(1u, driver->colors.size());
		// The hex word shows all four channels when a case fails.
		EXPECT_EQ(c.expected, driver->colors[0]) << std::hex << driver->colors[0].getWord();
		smgr->drop();
		driver->drop();
	}
}

TEST(LightSceneNode, AttributesKeepOptionalFieldsThatAreMissing)
{
	scene::CLightSceneNode source(1, core::vector3df(), video::SColorf(0.2f, 0.4f, 0.6f, 1), 30);
	video::SLight data = source.getLightData();
	data.Type = video::ELT_SPOT;
	data.OuterCone = 20.0f;
	source.setLightData(data);
	io::CAttributes attributes;
	// The spot light with a cone of 20 is written out; its type is stored under LightType as
	// "Spot".
	source.serializeAttributes(&attributes);
	EXPECT_STREQ("Spot", attributes.getAttributeAsEnumeration("LightType"));

	scene::CLightSceneNode copy(2, core::vector3df(), video::SColorf(1, 1, 1, 1), 1);
	// A copy built with other values takes the cone, radius and spot type from the attributes.
	copy.deserializeAttributes(&attributes);
	EXPECT_EQ(20.0f, copy.getLightData().OuterCone);
	EXPECT_EQ(30.0f, copy.getLightData().Radius);
	EXPECT_EQ(static_cast<u32>(video::ELT_SPOT), copy.getLightData().Type);

	io::CAttributes withoutCone;
	withoutCone.addFloat("Radius", 7.0f);
	// A set holding only Radius replaces the radius and leaves the cone as it was.
	copy.deserializeAttributes(&withoutCone);
	EXPECT_EQ(20.0f, copy.getLightData().OuterCone) << "absent: the previous value stays";
	EXPECT_EQ(7.0f, copy.getLightData().Radius);
}

TEST(LightSceneNode, CloneIsDetachedAndCarriesTheWholeLight)
{
	scene::CLightSceneNode* source = new scene::CLightSceneNode(5, core::vector3df(1, 1, 1), video::SColorf(1, 0, 0), 3);
	video::SLight data = source->getLightData();
	data.Falloff = 9.0f;
	source->setLightData(data);
	// Cloned without a parent or manager, the copy is detached, holds one reference owned by the
	// test and keeps the Falloff set on the source.
	scene::ISceneNode* copy = source->clone(nullptr, nullptr);
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(1, copy->getReferenceCount());
	EXPECT_EQ(9.0f, static_cast<scene::CLightSceneNode*>(copy)->getLightData().Falloff);
	copy->drop();
	source->drop();
}

TEST(EmptySceneNode, CloneWithoutParentBelongsToTheCaller)
{
	scene::CEmptySceneNode* source = new scene::CEmptySceneNode(8);
	scene::ISceneNode* copy = source->clone(nullptr, nullptr);
	EXPECT_EQ(1, copy->getReferenceCount());
	EXPECT_EQ(8, copy->getID());
	EXPECT_EQ(scene::ESNT_EMPTY, copy->getType());
	copy->drop();
	source->drop();

	// A node created with a parent reports culling off; the one without a parent reports box
	// culling.
	scene::CEmptySceneNode parent(1);
	scene::CEmptySceneNode child(&parent, nullptr, 2);
	EXPECT_EQ(scene::EAC_OFF, child.getAutomaticCulling());
	EXPECT_EQ(scene::EAC_BOX, parent.getAutomaticCulling());
	// Detaches the child from its parent before both stack nodes go out of scope.
	child.remove();
}
