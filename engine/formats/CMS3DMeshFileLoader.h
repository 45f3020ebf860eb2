#pragma once
// The loader of Milkshape3D ".ms3d" files (versions 3 and 4) into skinned meshes: one buffer
// per material, joints with their bind transforms and keys, and vertex weights. The file's
// right-handed coordinates become the engine's left-handed ones: z is negated and every
// triangle's winding reversed.
#include "IMeshLoader.h"
#include "zadString.h"

namespace zad
{
namespace video
{
class IVideoDriver;
}
namespace scene
{
class CSkinnedMesh;

class CMS3DMeshFileLoader : public IMeshLoader
{
public:
	//! The driver (not grabbed) fetches the textures; without one none are loaded.
	explicit CMS3DMeshFileLoader(video::IVideoDriver* driver);

	//! True when the name contains ".ms3d".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new finalised skinned mesh for the caller, or null with a log line.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	//! With returnPath the text up to and including its last '/' or '\\' (empty without one);
	//! else the text after it (the whole text without one).
	static core::stringc stripPathFromString(const core::stringc& text, bool returnPath);

private:
	bool load(io::IReadFile* file);

	video::IVideoDriver* Driver;
	CSkinnedMesh* AnimatedMesh;
};

} // namespace scene
} // namespace zad
