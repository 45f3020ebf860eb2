#pragma once
// The loader of ".md3" models.
#include "IMeshLoader.h"

namespace zad
{
namespace scene
{

class CMD3MeshFileLoader : public IMeshLoader
{
public:
	//! True when the name contains ".md3".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new MD3 mesh for the caller, or null.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;
};

} // namespace scene
} // namespace zad
