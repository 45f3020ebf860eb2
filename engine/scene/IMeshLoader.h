#pragma once
// A reader of one mesh file format.
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{
class IReadFile;
}
namespace scene
{
class IAnimatedMesh;
class ISceneNode;

class IMeshLoader : public virtual IReferenceCounted
{
public:
	~IMeshLoader() override {}
	//! True when the (lower-cased) name contains one of the loader's texts.
	virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
	//! A new mesh for the caller, or null.
	virtual IAnimatedMesh* createMesh(io::IReadFile* file) = 0;
	virtual ISceneNode* createScene(io::IReadFile* file)
	{
		(void)file;
		return nullptr;
	}
};

} // namespace scene
} // namespace zad
