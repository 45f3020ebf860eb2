// The node tree: references, parents and managers, animators, traversals, look-ups, material
// forwarding, attributes and cloning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAttributes.h"
#include "CEmptySceneNode.h"
#include "CSceneManager.h"
#include "ISceneNodeAnimator.h"
#include "SceneTestHelpers.h"

using namespace zad;

namespace
{
// Shared event log that RecordingAnimator and NotifyingNode append to. It lives across tests, so
// each test clears it right before the steps whose events it compares.
std::vector<std::string> g_events;

// Turns every animator callback into one string, such as "a1.animate(root,40)" or "a2.time(50)",
// so a test can compare the exact order of bind, animate, time and unbind calls as a plain vector.
class RecordingAnimator : public scene::ISceneNodeAnimator
{
public:
	explicit RecordingAnimator(const char* name, bool clonable = true) : m_name(name), m_clonable(clonable) {}
	void animateNode(scene::ISceneNode* node, u32 timeMs) override
	{
		g_events.push_back(m_name + ".animate(" + node->getName() + "," + std::to_string(timeMs) + ")");
	}
	void updateTime(u32 timeMs) override { g_events.push_back(m_name + ".time(" + std::to_string(timeMs) + ")"); }
	scene::ISceneNodeAnimator* createClone() override
	{
		// The copy is named with an apostrophe added, so "k" becomes "k'", and it is always
		// clonable itself. Built with clonable false, the animator returns null instead, which
		// lets the clone test see what a node does with an animator that will not copy.
		return m_clonable ? new RecordingAnimator((m_name + "'").c_str()) : nullptr;
	}
	void onBind(scene::ISceneNode* node) override { g_events.push_back(m_name + ".bind(" + node->getName() + ")"); }
	void onUnbind(scene::ISceneNode* node) override
	{
		g_events.push_back(m_name + ".unbind(" + node->getName() + ")");
	}

private:
	std::string m_name;
	bool m_clonable;
};

//! An empty node that reports when its manager changes and clones itself.
class NotifyingNode : public scene::CEmptySceneNode
{
public:
	// Starts with id 0 and no parent or manager, so a manager arrives only when the node is
	// attached under a managed tree.
	explicit NotifyingNode(const char* name) : scene::CEmptySceneNode(0) { setName(name); }
	// Logs "manager:<name>", which makes the order of manager-change notifications across a
	// subtree visible.
	void onChangedSceneManager() override { g_events.push_back(std::string("manager:") + getName()); }
	scene::ISceneNode* clone() override
	{
		// The empty name is not kept: cloneMembers copies the source's state, and the clone test
		// expects the copied child to be named "kid".
		NotifyingNode* copy = new NotifyingNode("");
		copy->cloneMembers(this);
		return copy;
	}
};

// Returns a detached node holding one reference. The caller either drops it or drops it right
// after handing it to a parent, which then holds the only reference.
scene::CEmptySceneNode* makeNode(const char* name, s32 id = 0)
{
	scene::CEmptySceneNode* node = new scene::CEmptySceneNode(id);
	node->setName(name);
	return node;
}

} // namespace

TEST(SceneNodeTree, AddChildMovesTheNodeAndKeepsItsReferenceCount)
{
	scene::CEmptySceneNode* a = makeNode("a");
	scene::CEmptySceneNode* b = makeNode("b");
	scene::CEmptySceneNode* c = makeNode("c");
	// addChild takes a reference of its own, so dropping the creator's reference leaves c owned by
	// a alone, with a count of 1.
	a->addChild(c);
	c->drop();
	EXPECT_EQ(1, c->getReferenceCount());
	// Moving c from a to b keeps the count at 1 throughout, so the node survives being detached
	// from its old parent.
	b->addChild(c);
	EXPECT_EQ(1, c->getReferenceCount());
	EXPECT_EQ(b, c->getParent());
	EXPECT_TRUE(a->getChildren().empty());
	EXPECT_EQ(1u, b->getChildren().size());
	// Adding a node to itself is refused and leaves its child list unchanged.
	a->addChild(a);
	EXPECT_TRUE(a->getChildren().empty()) << "a node is not its own child";
	a->drop();
	b->drop();
}

TEST(SceneNodeTree, ConstructorWithParentLeavesTheParentASecondReference)
{
	scene::CEmptySceneNode* parent = makeNode("p");
	// Built with a parent, the node holds two references: the creator's and the parent's. After
	// the drop below, only the parent's is left.
	scene::CEmptySceneNode* child = new scene::CEmptySceneNode(parent, nullptr, 3);
	EXPECT_EQ(2, child->getReferenceCount());
	EXPECT_EQ(parent, child->getParent());
	child->drop();
	// A null child is never found, so removeChild reports false.
	EXPECT_TRUE(child->removeChild(nullptr) == false);
	EXPECT_TRUE(parent->removeChild(child));
	// The first removal succeeded, so the second finds nothing and returns false. Here child is
	// used only as a value to compare against.
	EXPECT_FALSE(parent->removeChild(child));
	parent->drop();
}

TEST(SceneNodeTree, ManagerChangeIsNotifiedDeepestFirst)
{
	scenetest::RecordingDriver* driver = new scenetest::RecordingDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	NotifyingNode* top = new NotifyingNode("top");
	NotifyingNode* mid = new NotifyingNode("mid");
	NotifyingNode* leaf = new NotifyingNode("leaf");
	top->addChild(mid);
	mid->addChild(leaf);
	mid->drop();
	leaf->drop();
	// Events logged while the detached tree was built are discarded, so only the notifications
	// caused by attaching to the managed root are compared.
	g_events.clear();
	// Attaching top reaches the whole subtree. The expected order is children before parents:
	// leaf, then mid, then top.
	smgr->getRootSceneNode()->addChild(top);
	const std::vector<std::string> expected = {"manager:leaf", "manager:mid", "manager:top"};
	EXPECT_EQ(expected, g_events);
	EXPECT_EQ(smgr, leaf->getSceneManager());
	top->drop();
	smgr->drop();
	driver->drop();
}

TEST(SceneNodeTree, AnimatorsRunInOrderAndInvisibleSubtreesAreSkipped)
{
	scene::CEmptySceneNode* root = makeNode("root");
	scene::CEmptySceneNode* shown = makeNode("shown");
	scene::CEmptySceneNode* hidden = makeNode("hidden");
	root->addChild(shown);
	root->addChild(hidden);
	shown->drop();
	hidden->drop();
	hidden->setVisible(false);
	RecordingAnimator* a1 = new RecordingAnimator("a1");
	RecordingAnimator* a2 = new RecordingAnimator("a2");
	// Cleared before the animators are added, so the bind events are part of the comparison.
	g_events.clear();
	root->addAnimator(a1);
	shown->addAnimator(a2);
	// The same animator on two nodes is bound to each, giving a1.bind(root) and a1.bind(hidden).
	hidden->addAnimator(a1);
	// hidden is invisible, so neither its animate call nor its subtree runs. Only root and shown
	// animate at 40.
	root->OnAnimate(40);
	// The time update also skips the invisible node. a1 therefore logs time once, from root, even
	// though it sits on two nodes.
	root->OnUpdateTime(50);
	const std::vector<std::string> expected = {"a1.bind(root)",      "a2.bind(shown)", "a1.bind(hidden)",
											   "a1.animate(root,40)", "a2.animate(shown,40)", "a1.time(50)",
											   "a2.time(50)"};
	EXPECT_EQ(expected, g_events);
	g_events.clear();
	// With EOF_STATIC set on root, OnAnimate(60) logs nothing for root or any descendant.
	root->SetOption(scene::EOF_STATIC, true);
	root->OnAnimate(60);
	EXPECT_TRUE(g_events.empty()) << "a static node skips its whole subtree";
	// These drop only the test's own references; the nodes still hold theirs.
	a1->drop();
	a2->drop();
	g_events.clear();
	// Three bindings exist (a1 on root, a2 on shown, a1 on hidden), so destroying the tree is
	// expected to log exactly three events.
	root->drop();
	// Dropping the tree unbinds every animator of every node.
	EXPECT_EQ(3u, g_events.size());
}

TEST(SceneNodeTree, BoundAnimatorIsHeldOnceAndUnboundOnDeath)
{
	scene::CEmptySceneNode* node = makeNode("n");
	RecordingAnimator* animator = new RecordingAnimator("b");
	g_events.clear();
	// A second bind of the same animator adds no reference: the count goes from 1 to 2, not 3.
	node->addBindedAnimator(animator);
	node->addBindedAnimator(animator);
	EXPECT_EQ(2, animator->getReferenceCount());
	EXPECT_TRUE(g_events.empty()) << "binding does not call onBind";
	// Unlike binding, each addAnimator takes a reference even for a repeated animator. The count
	// rises from 2 to 4, and the node's list holds the animator twice.
	node->addAnimator(animator);
	node->addAnimator(animator);
	EXPECT_EQ(4, animator->getReferenceCount());
	// Destroying the node releases all three of its references, leaving only the test's. No
	// animation runs, so all five events are bind and unbind calls.
	node->drop();
	EXPECT_EQ(1, animator->getReferenceCount());
	EXPECT_EQ(5u, g_events.size());
	animator->drop();
}

TEST(SceneNodeTree, ParentMoveReachesChildrenInTheSameAnimationPass)
{
	scene::CEmptySceneNode* parent = makeNode("p");
	scene::CEmptySceneNode* child = makeNode("c");
	parent->addChild(child);
	child->drop();
	child->setPosition(core::vector3df(1, 0, 0));
	// The first pass settles the absolute positions, so the second pass shows only the effect of
	// the parent's move.
	parent->OnAnimate(0);
	parent->setPosition(core::vector3df(0, 10, 0));
	// The parent's move reaches the child in the same pass: (1,0,0) + (0,10,0) gives (1,10,0). The
	// parent's absolute-changed flag is expected to be clear afterwards.
	parent->OnAnimate(1);
	EXPECT_EQ(core::vector3df(1, 10, 0), child->getAbsolutePosition());
	EXPECT_EQ(0, parent->getNodeFlags() & scene::ESNF_ABSOLUTE_CHANGED);
	parent->drop();
}

TEST(SceneNodeTree, LookUpsFoldAsciiCaseAndNeedEqualLengths)
{
	scene::CEmptySceneNode* root = makeNode("Root", 1);
	scene::CEmptySceneNode* a = makeNode("Arm_Left", 2);
	scene::CEmptySceneNode* b = makeNode("hand", 3);
	root->addChild(a);
	a->addChild(b);
	a->drop();
	b->drop();
	// Name matching ignores ASCII case, so "ARM_left" finds "Arm_Left". "Arm" finds nothing,
	// because a shorter prefix is not a match.
	EXPECT_EQ(a, root->getSceneNodeFromName("ARM_left"));
	EXPECT_EQ(nullptr, root->getSceneNodeFromName("Arm"));
	// The search covers the whole subtree, so the grandchild "hand" is found from root.
	EXPECT_EQ(b, root->getSceneNodeFromName("HAND"));
	EXPECT_EQ(root, root->getSceneNodeFromUID("")) << "the base UID is empty";
	EXPECT_EQ(root, root->getSceneNodeFromType(scene::ESNT_ANY));
	core::array<scene::ISceneNode*> all;
	// The pre-filled null entry is kept. Results are appended after it in depth-first order (root,
	// a, b), which brings the size to 4.
	all.push_back(nullptr);
	root->getSceneNodesFromType(scene::ESNT_EMPTY, all);
	ASSERT_EQ(4u, all.size());
	EXPECT_EQ(root, all[1]);
	EXPECT_EQ(a, all[2]);
	EXPECT_EQ(b, all[3]);
	root->drop();
}

TEST(SceneNodeTree, AttributesRoundTripWithAndWithoutEditorOption)
{
	scene::CEmptySceneNode source(7);
	source.setName("crate");
	source.setPosition(core::vector3df(1, 2, 3));
	// (0, 0.6, 0, 0.8) has unit length, since 0.36 + 0.64 = 1, so the rotation can be compared
	// exactly after the round trip.
	source.setRotation(core::quaternion(0, 0.6f, 0, 0.8f));
	source.setScale(core::vector3df(2, 2, 2));
	source.setVisible(false);
	source.setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
	source.setDebugDataVisible(5);
	source.setIsDebugObject(true);
	source.setCameraOffset(12.5f);
	source.setRenderingLayer(3);

	for (const bool editor : {false, true})
	{
		// Flags come first: EARWF_FOR_EDITOR in the editor pass, otherwise 0. The second member is
		// null.
		io::SAttributeReadWriteOptions options = {editor ? io::EARWF_FOR_EDITOR : 0, nullptr};
		io::CAttributes attributes;
		source.serializeAttributes(&attributes, &options);
		// Camera offset and rendering layer are written only in the editor pass. Without it, the
		// copy keeps its defaults of 0, as the checks further down expect.
		EXPECT_EQ(editor, attributes.existsAttribute("Camera Offset"));
		EXPECT_EQ(editor, attributes.existsAttribute("Rendering Layer"));
		scene::CEmptySceneNode copy(0);
		copy.deserializeAttributes(&attributes, &options);
		EXPECT_STREQ("crate", copy.getName());
		EXPECT_EQ(7, copy.getID());
		EXPECT_EQ(core::vector3df(1, 2, 3), copy.getPosition());
		EXPECT_EQ(core::quaternion(0, 0.6f, 0, 0.8f), copy.getRotation());
		EXPECT_EQ(core::vector3df(2, 2, 2), copy.getScale());
		EXPECT_FALSE(copy.isVisible());
		EXPECT_EQ(scene::EAC_FRUSTUM_BOX, copy.getAutomaticCulling());
		EXPECT_EQ(5, copy.isDebugDataVisible());
		EXPECT_TRUE(copy.isDebugObject());
		EXPECT_EQ(editor ? 12.5f : 0.0f, copy.getCameraOffset());
		EXPECT_EQ(editor ? 3 : 0, copy.getRenderingLayer());
	}
}

TEST(SceneNodeTree, CloneCopiesStateChildrenAndClonableAnimators)
{
	scene::CEmptySceneNode* source = makeNode("src", 4);
	source->setPosition(core::vector3df(3, 0, 0));
	NotifyingNode* child = new NotifyingNode("kid");
	scene::CEmptySceneNode* plainChild = makeNode("plain");
	source->addChild(child);
	child->addChild(plainChild);
	child->drop();
	plainChild->drop();
	RecordingAnimator* keep = new RecordingAnimator("k");
	// This animator refuses to clone, so the copy is expected to carry only one animator, the
	// clone of keep.
	RecordingAnimator* lost = new RecordingAnimator("l", false);
	source->addAnimator(keep);
	source->addAnimator(lost);
	// The source keeps its own references, so both animators stay alive after these drops.
	keep->drop();
	lost->drop();

	// Detached source: the copy is detached too and belongs to the caller.
	scene::ISceneNode* copy = source->clone(nullptr, nullptr);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(1, copy->getReferenceCount());
	EXPECT_STREQ("src", copy->getName());
	EXPECT_EQ(4, copy->getID());
	EXPECT_EQ(core::vector3df(3, 0, 0), copy->getPosition());
	// The child is copied through NotifyingNode::clone, which keeps its name.
	ASSERT_EQ(1u, copy->getChildren().size());
	EXPECT_STREQ("kid", (*copy->getChildren().begin())->getName());
	// The plain empty node keeps the base clone (null), so the copied child has no children.
	EXPECT_TRUE((*copy->getChildren().begin())->getChildren().empty());
	EXPECT_EQ(1u, copy->getAnimators().size());
	copy->drop();
	source->drop();
}

TEST(SceneNodeTree, MaterialTextureForwardingIgnoresLayersAboveThree)
{
	// The node has no parent and no manager; only material forwarding is exercised.
	scenetest::TestMeshNode node(nullptr, nullptr, 0, core::vector3df(), scene::ESNRP_SOLID);
	// The node has one material, so setting the type through the node changes material 0.
	node.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, node.getMaterial(0).MaterialType);
	node.setMaterialFlag(video::EMF_WIREFRAME, true);
	EXPECT_TRUE(node.getMaterial(0).getFlag(video::EMF_WIREFRAME));
	// A snapshot taken before the out-of-range texture call, used to show that the call changed
	// nothing.
	const video::SMaterial before = node.getMaterial(0);
	// Layer 4 is expected to be ignored, so texture 0 stays null and the material still equals the
	// snapshot.
	node.setMaterialTexture(4, reinterpret_cast<video::ITexture*>(0x10));
	EXPECT_EQ(nullptr, node.getMaterial(0).getTexture(0));
	EXPECT_TRUE(before == node.getMaterial(0));
}

TEST(SceneNodeTree, LogTreeIndentsOneBlankPerLevel)
{
	scenetest::LogCapture log;
	scene::CEmptySceneNode* root = makeNode("top");
	scene::CEmptySceneNode* child = makeNode("inner");
	root->addChild(child);
	child->drop();
	// LogTree's output is captured from stdout and also from the log capture, and both are joined.
	// The checks pass whichever channel carries the lines.
	testing::internal::CaptureStdout();
	root->LogTree(0);
	const std::string out = testing::internal::GetCapturedStdout();
	std::string printed = out;
	for (const auto& line : log.lines)
		printed += line.first + "\n";
	// "top" at level 0 is looked for between blanks, and "inner" one level deeper is looked for
	// after two blanks.
	EXPECT_NE(std::string::npos, printed.find(" top "));
	EXPECT_NE(std::string::npos, printed.find("  inner "));
	root->drop();
}
