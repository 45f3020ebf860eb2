#pragma once
// Reader of stereolithography files, text or binary, into one static mesh of independent
// triangles.
#include "IMeshLoader.h"

namespace zad
{
namespace scene
{

class CSTLMeshFileLoader : public IMeshLoader
{
public:
	//! True when the name contains ".stl".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new one-frame mesh for the caller, or null for a file that is not STL.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;
};

} // namespace scene
} // namespace zad
