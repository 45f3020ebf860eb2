#pragma once
// The loader of ".md2" key-frame models.
#include "IMeshLoader.h"

namespace zad
{
namespace scene
{

class CMD2MeshFileLoader : public IMeshLoader
{
public:
	//! True when the name contains ".md2".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new MD2 mesh for the caller, or null.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;
};

} // namespace scene
} // namespace zad
