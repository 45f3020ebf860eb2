/*
 * Lets scene code run without a real device. It stores whatever 3-D orientation is set, appends
 * each transform it receives to Transforms and counts each vertex-list draw, then forwards both
 * calls to the null driver. The fields are public and the driver never clears them, so tests read
 * them after the scene code has run.
 */
#pragma once
// A null driver that keeps the 3-D screen orientation and records the transforms and draws the
// camera and billboard hand it.
#include <vector>

#include "CNullDriver.h"

namespace scenetest
{
using namespace zad;

class SceneTestDriver : public video::CNullDriver
{
public:
	explicit SceneTestDriver(s32 width = 320, s32 height = 480)
		: CNullDriver(nullptr, core::dimension2d<s32>(width, height))
	{
	}

	void setOrientation3D(video::E_ORTHO_ORIENTATION orientation) override { Orientation = orientation; }
	video::E_ORTHO_ORIENTATION getOrientation3D() const override { return Orientation; }

	void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat) override
	{
		// Logged before forwarding, in call order; repeated calls for the same state each get an
		// entry.
		Transforms.push_back(std::make_pair(state, mat));
		CNullDriver::setTransform(state, mat);
	}

	void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
								 u32 primitiveCount, video::E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
								 video::E_INDEX_TYPE iType, video::IDriverBinding** binding = nullptr) override
	{
		++Draws;
		LastPrimitiveCount = primitiveCount;
		LastPrimitiveType = pType;
		CNullDriver::drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd, primitiveCount, vType, pType,
											 iType, binding);
	}

	video::E_ORTHO_ORIENTATION Orientation = video::EOO_0;
	std::vector<std::pair<video::E_TRANSFORMATION_STATE, core::matrix4>> Transforms;
	int Draws = 0;
	u32 LastPrimitiveCount = 0;
	scene::E_PRIMITIVE_TYPE LastPrimitiveType = scene::EPT_POINTS;
};

} // namespace scenetest
