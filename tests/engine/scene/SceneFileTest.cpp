// Scene files: written, checked by xmllint after conversion with iconv, read back into a fresh
// manager and compared node by node.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "AllocationTally.h"
#include "CAttributes.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "ISceneUserDataSerializer.h"
#include "SceneTestFactories.h"
#include "SceneTestHelpers.h"
#include "TestFiles.h"

using namespace zad;
using namespace scenetest;

namespace
{
// Records what the loader reports through its hooks. It keeps the name of each created node, the
// value of the "COLLADA_CreateSceneInstances" parameter at that moment, and a "name=Owner" entry
// for each user-data block it reads. On save it supplies user data for the node named "group" and
// no other.
class RecordingSerializer : public scene::ISceneUserDataSerializer
{
public:
	// The manager is only queried, for its parameters while nodes are being created. This object
	// never grabs or drops it.
	explicit RecordingSerializer(scene::ISceneManager* manager) : m_manager(manager) {}
	void OnCreateNode(scene::ISceneNode* node) override
	{
		created.push_back(node->getName());
		// The value is read at creation time so the test can check what the parameter holds while
		// a file is loading, not only after the load returns.
		instancesWhileLoading.push_back(m_manager->getParameters()->getAttributeAsBool("COLLADA_CreateSceneInstances"));
	}
	void OnReadUserData(scene::ISceneNode* node, io::IAttributes* userData) override
	{
		// For the saved scene this yields exactly "group=quest-7", because only "group" was given
		// user data on save.
		userDataRead.push_back(std::string(node->getName()) + "=" + userData->getAttributeAsString("Owner").c_str());
	}
	io::IAttributes* createUserData(scene::ISceneNode* node) override
	{
		// Every other node gets nullptr, which is why the written file holds exactly one
		// userData/attributes block, under node[1].
		if (std::string(node->getName()) != "group")
			return nullptr;
		io::CAttributes* data = new io::CAttributes();
		data->addString("Owner", "quest-7");
		return data;
	}

	std::vector<std::string> created;
	std::vector<bool> instancesWhileLoading;
	std::vector<std::string> userDataRead;

private:
	scene::ISceneManager* m_manager;
};

// Each test gets a fresh file system and recording driver. Members are built in declaration order,
// so the temporary directory exists before AppFolderScope points the application folder at it.
// That lets relative names such as "scene.xml" land inside it.
class SceneFileTest : public testing::Test
{
protected:
	void SetUp() override
	{
		fs = io::createFileSystem();
		driver = new RecordingDriver();
	}
	void TearDown() override
	{
		// TearDown runs after each test body, and every body drops its own managers first. So by
		// this point the driver and file system have only these references left.
		driver->drop();
		fs->drop();
	}

	scene::CSceneManager* newManager()
	{
		// Every manager here shares the fixture's driver and file system. TestNodeFactory and
		// SpinAnimatorFactory are registered so the custom "testMesh" nodes and spin animators
		// written by one manager can be rebuilt by another.
		scene::CSceneManager* manager = new scene::CSceneManager(driver, fs, nullptr);
		TestNodeFactory* nodes = new TestNodeFactory(manager);
		SpinAnimatorFactory* animators = new SpinAnimatorFactory();
		manager->registerSceneNodeFactory(nodes);
		manager->registerSceneNodeAnimatorFactory(animators);
		// The manager keeps the factories registered after these drops, so the local references
		// can go at once.
		nodes->drop();
		animators->drop();
		return manager;
	}

	//! The written file is UTF-32LE; xmllint reads it after conversion to UTF-8.
	std::string xpath(const std::string& utf8File, const std::string& expression)
	{
		// The expression is wrapped in single quotes for the shell, so callers write attribute
		// strings with double quotes inside it. Error output is discarded, and a failed query
		// leaves an empty string. Trailing newlines and spaces are trimmed so results compare
		// directly, e.g. a count comes back as "3".
		const std::string out = dir.file("xpath.txt");
		zadtest::runCommand("xmllint --xpath '" + expression + "' " + utf8File + " > " + out + " 2>/dev/null");
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(out);
		std::string text(bytes.begin(), bytes.end());
		while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
			text.pop_back();
		return text;
	}

	zadtest::TempDir dir;
	AppFolderScope folder{dir.path()};
	io::IFileSystem* fs;
	RecordingDriver* driver;
};

const c8* childName(const scene::ISceneNode* node, u32 index)
{
	// Steps index times along the child list with no bound check. Callers first assert that enough
	// children exist, as the test does with the size check of 2.
	core::list<scene::ISceneNode*>::ConstIterator it = node->getChildren().begin();
	for (u32 i = 0; i < index; ++i)
		++it;
	return (*it)->getName();
}
} // namespace

TEST_F(SceneFileTest, SavedSceneIsValidXmlAndLoadsBackTheSameTree)
{
	// Both tools run through the shell, so the test skips instead of failing where they are not
	// installed.
	if (!zadtest::haveProgram("xmllint") || !zadtest::haveProgram("iconv"))
		GTEST_SKIP() << "xmllint and iconv are needed";
	scene::CSceneManager* source = newManager();
	source->setName("world");
	source->setAmbientLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
	scene::ISceneNode* group = source->addEmptySceneNode(nullptr, 3);
	group->setName("group");
	group->setPosition(core::vector3df(1, 2, 3));
	// The quaternion (0, 0.6, 0, 0.8) is of unit length, since 0.36 + 0.64 = 1. That lets it
	// survive the round trip exactly.
	group->setRotation(core::quaternion(0, 0.6f, 0, 0.8f));
	SpinAnimator* spin = new SpinAnimator();
	spin->Speed = 2.5f;
	group->addAnimator(spin);
	spin->drop();
	scene::ILightSceneNode* lamp =
		source->addLightSceneNode(group, core::vector3df(0, 5, 0), video::SColorf(1, 0.5f, 0.25f, 1), 50.0f, 4);
	lamp->setName("lamp");
	// The crate comes from TestNodeFactory's "testMesh" kind and goes under the root.
	scene::ISceneNode* mesh = source->addSceneNode("testMesh");
	mesh->setName("crate");
	mesh->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	mesh->setMaterialFlag(video::EMF_WIREFRAME, true);
	// A debug object and its child must both be left out of the file. Nothing under a debug node
	// is written.
	scene::ISceneNode* debug = source->addEmptySceneNode(nullptr, 9);
	debug->setName("debugOnly");
	debug->setIsDebugObject(true);
	source->addEmptySceneNode(debug, 10)->setName("underDebug");

	RecordingSerializer writeSerializer(source);
	ASSERT_TRUE(source->saveScene("scene.xml", &writeSerializer));
	// The source is released before reading back, so every node found later must have been rebuilt
	// from the file.
	source->drop();

	const std::string utf8 = dir.file("scene-utf8.xml");
	// The file is written as UTF-32LE, as the helper's comment says. xmllint is given the UTF-8
	// copy.
	ASSERT_EQ(0, zadtest::runCommand("iconv -f UTF-32LE -t UTF-8 " + dir.file("scene.xml") + " > " + utf8));
	ASSERT_EQ(0, zadtest::runCommand("xmllint --noout " + utf8));
	// Three node elements: group, lamp and crate. Neither debug node appears.
	EXPECT_EQ("3", xpath(utf8, "count(//node)"));
	EXPECT_EQ("empty", xpath(utf8, "string(/zad_scene/node[1]/@type)"));
	EXPECT_EQ("testMesh", xpath(utf8, "string(/zad_scene/node[2]/@type)"));
	EXPECT_EQ("light", xpath(utf8, "string(/zad_scene/node[1]/node/@type)"));
	EXPECT_EQ("1", xpath(utf8, "count(/zad_scene/node[1]/animators/attributes)"));
	EXPECT_EQ("1", xpath(utf8, "count(/zad_scene/node[2]/materials/attributes)"));
	EXPECT_EQ("1", xpath(utf8, "count(/zad_scene/node[1]/userData/attributes)"));
	// No attribute anywhere carries the debug node's name, so it was not written under any form.
	EXPECT_EQ("0", xpath(utf8, "count(//*[@value=\"debugOnly\"])"));
	EXPECT_EQ("world", xpath(utf8, "string(/zad_scene/attributes/*[@name=\"Name\"]/@value)"));

	scene::CSceneManager* loaded = newManager();
	// Set to true before the load so the test can tell the load forcing it off from a default that
	// was already false.
	loaded->getParameters()->setAttribute("COLLADA_CreateSceneInstances", true);
	RecordingSerializer readSerializer(loaded);
	ASSERT_TRUE(loaded->loadScene("scene.xml", &readSerializer));
	EXPECT_TRUE(loaded->getParameters()->getAttributeAsBool("COLLADA_CreateSceneInstances"));
	for (const bool value : readSerializer.instancesWhileLoading)
		EXPECT_FALSE(value) << "the instances parameter reads false while a scene file loads";
	// The expected order shows a node reported after its children: lamp before group. The manager
	// itself, named "world", comes last.
	const std::vector<std::string> created = {"lamp", "group", "crate", "world"};
	EXPECT_EQ(created, readSerializer.created);
	EXPECT_EQ(std::vector<std::string>{"group=quest-7"}, readSerializer.userDataRead);

	EXPECT_STREQ("world", loaded->getName());
	EXPECT_FLOAT_EQ(0.75f, loaded->getAmbientLight().b);
	// Only group and crate sit under the root, in the order they were saved. The lamp stays under
	// group.
	ASSERT_EQ(2u, loaded->getChildren().size());
	scene::ISceneNode* group2 = loaded->getSceneNodeFromName("group");
	ASSERT_NE(nullptr, group2);
	EXPECT_STREQ("group", childName(loaded, 0));
	EXPECT_STREQ("crate", childName(loaded, 1));
	EXPECT_EQ(3, group2->getID());
	EXPECT_EQ(core::vector3df(1, 2, 3), group2->getPosition());
	EXPECT_EQ(core::quaternion(0, 0.6f, 0, 0.8f), group2->getRotation());
	ASSERT_EQ(1u, group2->getAnimators().size());
	// The cast holds because the only animator factory that can make this type is the
	// SpinAnimatorFactory registered in newManager.
	EXPECT_EQ(2.5f, static_cast<SpinAnimator*>(*group2->getAnimators().begin())->Speed);
	scene::ISceneNode* lamp2 = loaded->getSceneNodeFromName("lamp");
	ASSERT_NE(nullptr, lamp2);
	EXPECT_EQ(group2, lamp2->getParent());
	EXPECT_EQ(50.0f, static_cast<scene::ILightSceneNode*>(lamp2)->getLightData().Radius);
	EXPECT_FLOAT_EQ(0.25f, static_cast<scene::ILightSceneNode*>(lamp2)->getLightData().DiffuseColor.b);
	scene::ISceneNode* crate = loaded->getSceneNodeFromName("crate");
	ASSERT_NE(nullptr, crate);
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, crate->getMaterial(0).MaterialType);
	EXPECT_TRUE(crate->getMaterial(0).getFlag(video::EMF_WIREFRAME));
	// The debug nodes were never written, so the fresh manager has neither of them.
	EXPECT_EQ(nullptr, loaded->getSceneNodeFromName("debugOnly"));
	EXPECT_EQ(nullptr, loaded->getSceneNodeFromName("underDebug"));
	loaded->drop();
}

TEST_F(SceneFileTest, UnknownElementsAndKindsAreLoggedAndSkipped)
{
	// Written by hand in UTF-8, the way another tool would write it.
	const std::string xml =
		"<?xml version=\"1.0\"?>\n"
		"<node type=\"empty\"><attributes><string name=\"Name\" value=\"stray\"/></attributes></node>\n"
		"<zad_scene>\n"
		" <node type=\"empty\">\n"
		"  <bogus/>\n"
		"  <attributes><string name=\"Name\" value=\"after\"/><int name=\"Id\" value=\"42\"/></attributes>\n"
		" </node>\n"
		" <node type=\"teapot\">\n"
		"  <attributes><string name=\"Name\" value=\"ghost\"/></attributes>\n"
		"  <node type=\"empty\"><attributes><string name=\"Name\" value=\"orphan\"/></attributes></node>\n"
		" </node>\n"
		"</zad_scene>\n";
	// The stray node comes before the zad_scene element and is not loaded. The unknown "bogus"
	// element is logged and skipped, while the attributes after it are still read (name "after",
	// Id 42). The "teapot" node is unknown, so neither it nor its child "orphan" is created.
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("hand.xml"), xml));
	scenetest::LogCapture log;
	scene::CSceneManager* manager = newManager();
	// Skipped elements and kinds are logged but do not fail the load.
	ASSERT_TRUE(manager->loadScene("hand.xml"));
	EXPECT_TRUE(log.contains("Found unknown element in dozazevi scene file"));
	EXPECT_TRUE(log.contains("Could not create scene node of unknown type"));
	// Of the two nodes inside the scene element, only the one named "after" is created.
	ASSERT_EQ(1u, manager->getChildren().size());
	scene::ISceneNode* after = manager->getSceneNodeFromId(42);
	ASSERT_NE(nullptr, after);
	EXPECT_STREQ("after", after->getName());
	EXPECT_EQ(nullptr, manager->getSceneNodeFromName("stray"));
	EXPECT_EQ(nullptr, manager->getSceneNodeFromName("orphan"));
	manager->drop();
}

TEST_F(SceneFileTest, MissingOrUnreadableFilesFail)
{
	scenetest::LogCapture log;
	scene::CSceneManager* manager = newManager();
	// Each failure path returns false: a missing file (which also logs), a null read or write
	// file, and a save into a folder that does not exist.
	EXPECT_FALSE(manager->loadScene("absent.xml"));
	EXPECT_TRUE(log.contains("Unable to open scene file"));
	EXPECT_FALSE(manager->loadScene(static_cast<io::IReadFile*>(nullptr)));
	EXPECT_FALSE(manager->saveScene(static_cast<io::IWriteFile*>(nullptr)));
	EXPECT_FALSE(manager->saveScene("no-such-folder/out.xml"));
	manager->drop();
}

namespace
{
//! A scene element holding a chain of nested node elements, the innermost named "deepest".
std::string nestedScene(u32 nodes)
{
	// For example, nestedScene(2) gives "<zad_scene>", then two opening empty-node tags, the
	// attributes naming "deepest", then two closing tags, so the name belongs to the innermost
	// node.
	std::string xml = "<?xml version=\"1.0\"?>\n<zad_scene>";
	for (u32 i = 0; i < nodes; ++i)
		xml += "<node type=\"empty\">";
	xml += "<attributes><string name=\"Name\" value=\"deepest\"/></attributes>";
	for (u32 i = 0; i < nodes; ++i)
		xml += "</node>";
	xml += "</zad_scene>\n";
	return xml;
}

u32 chainLength(const scene::ISceneNode* node)
{
	u32 length = 0;
	// Descends while a node has exactly one child, counting the steps. A chain of k nodes under
	// the manager gives k, and it stops at a leaf or a branch.
	while (node->getChildren().size() == 1)
	{
		node = *node->getChildren().begin();
		++length;
	}
	return length;
}
} // namespace

TEST_F(SceneFileTest, NestingUpToTheDepthLimitLoads)
{
	// The scene element and its nodes together make the limit.
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("deep.xml"), nestedScene(scene::MAX_SCENE_FILE_DEPTH - 1)));
	scenetest::LogCapture log;
	scene::CSceneManager* manager = newManager();
	// With MAX_SCENE_FILE_DEPTH - 1 node levels, the scene element brings the depth to exactly the
	// limit. The full chain loads, and nothing about depth is logged.
	ASSERT_TRUE(manager->loadScene("deep.xml"));
	EXPECT_EQ(scene::MAX_SCENE_FILE_DEPTH - 1, chainLength(manager));
	EXPECT_NE(nullptr, manager->getSceneNodeFromName("deepest"));
	EXPECT_FALSE(log.contains("nests nodes too deeply"));
	manager->drop();
}

TEST_F(SceneFileTest, NestingBeyondTheDepthLimitIsRefusedAndLogged)
{
	const struct
	{
		const char* name;
		u32 nodes;
	} cases[] = {{"one past the limit", scene::MAX_SCENE_FILE_DEPTH}, {"a hundred thousand levels", 100000}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A hundred thousand levels is 1.5 MB: one call per level would overflow the stack.
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("deeper.xml"), nestedScene(c.nodes)));
		scenetest::LogCapture log;
		scene::CSceneManager* manager = newManager();
		// The load returns false, but the log names the offending file. The nodes built before the
		// limit stay in the manager.
		EXPECT_FALSE(manager->loadScene("deeper.xml"));
		EXPECT_TRUE(log.contains("nests nodes too deeply"));
		EXPECT_TRUE(log.contains("deeper.xml"));
		// Reading stopped at the limit: the nodes above it stay, nothing below.
		EXPECT_EQ(scene::MAX_SCENE_FILE_DEPTH - 1, chainLength(manager));
		EXPECT_EQ(nullptr, manager->getSceneNodeFromName("deepest"));
		manager->drop();
	}
}

namespace
{
using zadtest::AllocationTally;

std::string repeated(const std::string& piece, u32 times)
{
	std::string text;
	// The exact final size is reserved up front, e.g. repeated("<node>", 3) reserves 18 bytes and
	// returns three tags.
	text.reserve(piece.size() * times);
	for (u32 i = 0; i < times; ++i)
		text += piece;
	return text;
}
} // namespace

TEST_F(SceneFileTest, TagTextThatRunsOnForTheWholeFileLoadsWithAllocationLinearInItsSize)
{
	// 18,000 node tags make a 108 KB run of text; converting such a name or value one character
	// per allocation once cost gigabytes here.
	const std::string tags = repeated("<node>", 18000);
	// Each piece lacks its closing bracket, so the run reads as one long name rather than as
	// separate tags.
	const std::string cutTags = repeated("<node", 18000);
	const struct
	{
		const char* name;
		std::string xml;
		const char* logged; // a line that names the whole run of text, or null
		std::string loggedText;
	} cases[] = {
		{"a node type holding the tags", "<zad_scene><node type=\"" + tags + "\"/></zad_scene>",
		 "Could not create scene node of unknown type", tags},
		{"an element name holding the tags", "<zad_scene><x" + cutTags + "/></zad_scene>",
		 "Found unknown element in dozazevi scene file", "x" + cutTags},
		// The cut tag ends the text: nothing is created and nothing is logged.
		{"a node type whose quote is never closed", "<zad_scene><node type=\"" + tags, nullptr, ""},
	};
	// Each case runs on its own manager, so nodes or log lines from one case cannot leak into the
	// next.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("long.xml"), c.xml));
		scene::CSceneManager* manager = newManager();
		scenetest::LogCapture log;
		bool loaded = false;
		u64 allocated = 0;
		bool counted = false;
		{
			// The tally lives only in this block and wraps just the loadScene call. Manager
			// construction, logging checks and assertions are left out of the count.
			const AllocationTally tally;
			loaded = manager->loadScene("long.xml");
			allocated = tally.bytes();
			// When counting is not available, the bound check below is skipped rather than
			// compared against zero.
			counted = tally.available();
		}
		EXPECT_TRUE(loaded);
		// No case creates a node: the first has an unknown type, the second an unknown element,
		// and the third never finishes its tag.
		EXPECT_TRUE(manager->getChildren().empty());
		EXPECT_FALSE(log.contains("nests nodes too deeply"));
		if (c.logged)
		{
			// The whole run of text must appear once, in full, in a single log line.
			EXPECT_EQ(1u, log.count(std::string(c.logged) + ": " + c.loggedText));
		}
		// The wide reader holds four bytes per character and copies a value a few times over;
		// a per-character conversion allocates about the square of the file's size.
		if (counted)
		{
			// Example: the first case's file is 23 + 108,000 + 15 = 108,038 bytes, so it must
			// allocate under about 6.9 MB.
			EXPECT_LT(allocated, 64u * c.xml.size());
		}
		manager->drop();
	}
}
