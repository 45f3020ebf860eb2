/*
 * Supplies the shared pieces the scene tests build on. RecordingDriver is a null driver of 320x480
 * with one material renderer per built-in type, marked transparent only inside a fixed type range.
 * It records each mesh-buffer draw with the material type last set, counts material changes, and
 * logs option changes until resetRecords clears them. TestMeshNode registers its one material in a
 * fixed pass and, when rendered, sets that material and draws its buffer through the manager's
 * driver, so the driver's records show the draw order. FakeCamera registers for the camera pass
 * only while it is the active camera and exposes a view volume the test writes directly.
 * AppFolderScope points the global application path at a folder for its lifetime.
 */
#pragma once
// Fixtures of the scene tests: a null driver that records what is drawn, nodes that register
// themselves as told, a camera with a settable view volume, and a log capture.
#include <cstring>
#include <string>
#include <vector>

#include "AppPath.h"

#include "CLogger.h"
#include "EngineLogCapture.h"
#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "ICameraSceneNode.h"
#include "IMaterialRenderer.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "os.h"

namespace scenetest
{
using namespace zad;

//! A renderer that only says whether its material type is transparent.
class FlagRenderer : public video::IMaterialRenderer
{
public:
	explicit FlagRenderer(bool transparent) : m_transparent(transparent) {}
	bool isTransparent() const override { return m_transparent; }
	u32 getVertexAttributeMask() const override { return 0x1; }

private:
	bool m_transparent;
};

// One draw: the buffer drawn and the material type in effect when it was drawn.
struct DrawRecord
{
	const scene::IMeshBuffer* buffer;
	s32 materialType;
};

//! Records every mesh-buffer draw and every change of the batch-keeping option.
class RecordingDriver : public video::CNullDriver
{
public:
	// maxLights is what the driver reports as its dynamic light limit, so a test can cap how many
	// lights the manager uses.
	explicit RecordingDriver(u32 maxLights = 8)
		: video::CNullDriver(nullptr, core::dimension2d<s32>(320, 480)), m_maxLights(maxLights), m_stateChanges(0)
	{
		for (u32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i)
		{
			// The range is inclusive: every built-in type from EMT_TRANSPARENT_ADD_COLOR through
			// EMT_TRANSPARENT_REFLECTION_2_LAYER reports transparent, and all the others report
			// solid.
			const bool transparent = i >= video::EMT_TRANSPARENT_ADD_COLOR && i <= video::EMT_TRANSPARENT_REFLECTION_2_LAYER;
			addAndDropMaterialRenderer(new FlagRenderer(transparent));
		}
	}

	void setMaterial(const video::SMaterial& material) override
	{
		// A change is counted only when the material differs from the last one set, or when none
		// has been set since the last reset. Setting the same material three times in a row
		// therefore counts 1.
		if (!m_hasLast || m_last != material)
			++m_stateChanges;
		m_last = material;
		m_hasLast = true;
		video::CNullDriver::setMaterial(material);
	}

	void drawMeshBuffer(const scene::IMeshBuffer* mb) override
	{
		// Nothing is drawn. The buffer is paired with the type of the material last set, which
		// shows the order in which passes and materials reached the driver.
		draws.push_back(DrawRecord{mb, m_last.MaterialType});
	}

	u32 getMaximalDynamicLightAmount() const override { return m_maxLights; }

	void setOption(u32 option, bool value) override
	{
		// Each call is logged before it is forwarded, including calls that leave the option
		// unchanged.
		optionCalls.push_back(std::make_pair(option, value));
		video::CNullDriver::setOption(option, value);
	}

	u32 stateChanges() const { return m_stateChanges; }
	void resetRecords()
	{
		draws.clear();
		optionCalls.clear();
		m_stateChanges = 0;
		// Clearing m_hasLast makes the first material after a reset count as a change again.
		m_hasLast = false;
	}

	std::vector<DrawRecord> draws;
	std::vector<std::pair<u32, bool> > optionCalls;

private:
	u32 m_maxLights;
	u32 m_stateChanges;
	bool m_hasLast = false;
	video::SMaterial m_last;
};

//! A node with one mesh buffer that registers itself in the given pass with its material and
//! draws the buffer through the driver.
class TestMeshNode : public scene::ISceneNode
{
public:
	// The node has identity rotation and unit scale. vertexCount is returned unchanged by
	// getRenderVertexCount and defaults to -1.
	TestMeshNode(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id, const core::vector3df& position,
				 scene::E_SCENE_NODE_RENDER_PASS pass, s32 materialType = video::EMT_SOLID, s32 vertexCount = -1)
		: scene::ISceneNode(parent, mgr, id, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)),
		  m_pass(pass), m_vertexCount(vertexCount), m_box(-1, -1, -1, 1, 1, 1)
	{
		m_buffer.Material.setMaterialType(materialType);
		// Culling is off, so the box is never used to hide this node.
		setAutomaticCulling(scene::EAC_OFF);
	}

	void OnRegisterSceneNode() override
	{
		// Returning before the base call also keeps an invisible node's children from registering.
		if (!isVisible())
			return;
		if (SceneManager)
			registeredAs = SceneManager->registerNodeForRendering(this, &m_buffer.Material, this, m_pass);
		scene::ISceneNode::OnRegisterSceneNode();
	}

	void render(void* value) override
	{
		// The value and the current pass are logged before the driver check, so a node without a
		// driver still logs them but draws nothing.
		renderValues.push_back(value);
		if (SceneManager)
			renderPasses.push_back(SceneManager->getSceneNodeRenderPass());
		video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
		if (!driver)
			return;
		driver->setMaterial(m_buffer.Material);
		driver->drawMeshBuffer(&m_buffer);
	}

	s32 getRenderVertexCount(void* value) override
	{
		(void)value;
		return m_vertexCount;
	}
	const core::aabbox3df& getBoundingBox() const override { return m_box; }
	void setBox(const core::aabbox3df& box) { m_box = box; }
	u32 getMaterialCount() const override { return 1; }
	// The index is ignored; there is only one material.
	video::SMaterial& getMaterial(u32) override { return m_buffer.Material; }
	const scene::IMeshBuffer* buffer() const { return &m_buffer; }

	std::vector<void*> renderValues;
	std::vector<scene::E_SCENE_NODE_RENDER_PASS> renderPasses;
	bool registeredAs = false;

private:
	scene::E_SCENE_NODE_RENDER_PASS m_pass;
	s32 m_vertexCount;
	core::aabbox3df m_box;
	scene::SMeshBuffer m_buffer;
};

//! A camera whose view volume the test sets; it registers itself as the real cameras do.
class FakeCamera : public scene::ICameraSceneNode
{
public:
	explicit FakeCamera(const core::vector3df& position)
		: scene::ICameraSceneNode(-1, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
	{
		// The box is what getBoundingBox returns. volume is public, so tests can overwrite the box
		// and the planes.
		volume.boundingBox = core::aabbox3df(-1000, -1000, -1000, 1000, 1000, 1000);
		for (u32 i = 0; i < 6; ++i)
			volume.planes[i] = core::plane3df(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0));
		for (u32 i = 0; i < 6; ++i)
			volume.planes[i].D = -10000.0f;
	}

	void OnRegisterSceneNode() override
	{
		if (!isVisible())
			return;
		if (SceneManager && SceneManager->getActiveCamera() == this)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, scene::ESNRP_CAMERA, nullptr, 0x7FFFFFFF);
		scene::ISceneNode::OnRegisterSceneNode();
	}
	void render(void*) override { ++renders; }
	const core::aabbox3df& getBoundingBox() const override { return volume.boundingBox; }
	bool OnEvent(const SEvent&) override
	{
		++events;
		// Counts every event. A test decides through consumeEvents whether the camera reports the
		// event as handled.
		return consumeEvents;
	}
	void setProjectionMatrix(const core::matrix4&, bool) override {}
	const core::matrix4& getProjectionMatrix() const override { return volume.Matrices[2]; }
	const core::matrix4& getViewMatrix() const override { return volume.Matrices[0]; }
	void setTarget(const core::vector3df&) override {}
	const core::vector3df& getTarget() const override { return target; }
	void setUpVector(const core::vector3df&) override {}
	const core::vector3df& getUpVector() const override { return target; }
	f32 getNearValue() const override { return 1.0f; }
	f32 getFarValue() const override { return 3000.0f; }
	f32 getAspectRatio() const override { return 1.0f; }
	f32 getFOV() const override { return 1.0f; }
	void setNearValue(f32) override {}
	void setFarValue(f32) override {}
	void setAspectRatio(f32) override {}
	void setFOV(f32) override {}
	const scene::SViewVolume* getViewFrustum() const override { return &volume; }
	void setInputReceiverEnabled(bool) override {}
	bool isInputReceiverEnabled() const override { return true; }

	scene::SViewVolume volume;
	core::vector3df target;
	s32 renders = 0;
	s32 events = 0;
	bool consumeEvents = true;
};

typedef zadtest::EngineLogCapture LogCapture;

//! Loose files resolve under the folder while it lives (engine file names are relative to the
//! application folder).
class AppFolderScope
{
public:
	// The whole current path is saved, then replaced with the folder plus "/". The copy is cut to
	// the buffer size and always ends with a zero byte.
	explicit AppFolderScope(const std::string& folder)
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = folder + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		g_appPath[sizeof(g_appPath) - 1] = 0;
	}
	// Restoring the saved buffer keeps the path change from reaching later tests. Nested scopes
	// restore in reverse order.
	~AppFolderScope() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }

private:
	char m_saved[sizeof(g_appPath)];
};

} // namespace scenetest
