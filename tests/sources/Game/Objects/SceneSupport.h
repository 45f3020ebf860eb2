#pragma once
// The real device off-screen, one per test program, and small scene pieces for the object
// tests: a camera node of the Collada camera type, rigs and meshes handed to render objects
// through the scene loader, and pixel readback.
#include "CCameraSceneNode.h"
#include "CZadDeviceSDL.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "RenderObject.h"

#include <GLES/gl.h>
#include <map>
#include <string>

namespace scenesupport
{
constexpr int k_width = 320;
constexpr int k_height = 480;

inline zad::DozazeviDevice*& deviceSlot()
{
	static zad::DozazeviDevice* device = nullptr;
	return device;
}

//! Null when the machine has no GL ES context.
inline zad::DozazeviDevice* device()
{
	static bool tried = false;
	if (!tried)
	{
		tried = true;
		deviceSlot() = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(k_width, k_height),
										 16, false, false, false, nullptr);
		static struct Release
		{
			~Release()
			{
				if (deviceSlot())
					deviceSlot()->drop();
			}
		} release;
	}
	return deviceSlot();
}

inline zad::scene::ISceneManager* sceneManager()
{
	return device() ? device()->getSceneManager() : nullptr;
}

//! A camera node that reports the Collada camera type, as a camera rig's node does.
class ColladaCamera : public zad::scene::CCameraSceneNode
{
public:
	ColladaCamera() : zad::scene::CCameraSceneNode(-1, zad::core::vector3df(0, 0, 0), zad::core::vector3df(0, 0, 1)) {}
	zad::scene::ESCENE_NODE_TYPE getType() const override { return NodeTypes::k_colladaCamera; }
};

//! Scenes by file name for ColladaRenderObject: each call builds the scene afresh.
typedef zad::scene::ISceneNode* (*SceneBuilder)();
inline std::map<std::string, SceneBuilder>& scenes()
{
	static std::map<std::string, SceneBuilder> table;
	return table;
}

inline zad::scene::ISceneNode* loadScene(const char* fileName, const char*)
{
	const auto found = scenes().find(fileName ? fileName : "");
	return found == scenes().end() ? nullptr : found->second();
}

//! Puts the scene table in place of the file loader for one test.
class SceneLoaderOverride
{
public:
	SceneLoaderOverride() : m_old(ColladaRenderObject::s_loader) { ColladaRenderObject::s_loader = &loadScene; }
	ColladaRenderObject::SceneLoader original() const { return m_old; }
	~SceneLoaderOverride()
	{
		ColladaRenderObject::s_loader = m_old;
		scenes().clear();
	}

private:
	ColladaRenderObject::SceneLoader m_old;
};

//! A detached empty node with one reference for the caller.
inline zad::scene::ISceneNode* emptyNode()
{
	zad::scene::ISceneManager* smgr = sceneManager();
	zad::scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
	node->addReference();
	node->remove();
	return node;
}

inline zad::video::SColor readPixel(int x, int y)
{
	zad::u8 rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, k_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	return zad::video::SColor(rgba[3], rgba[0], rgba[1], rgba[2]);
}
} // namespace scenesupport
