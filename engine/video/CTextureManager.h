#pragma once
// The driver's texture cache: every texture the driver made, kept sorted by (lower-cased) name
// so that a name is found by bisection, and the loader that tells native texture files from
// image files. Owned by the null driver, which forwards its texture entry points here.
#include "EColorFormat.h"
#include "ITexture.h"
#include "zadArray.h"

namespace zad
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CNullDriver;
class IImage;

class CTextureManager
{
public:
	explicit CTextureManager(CNullDriver* driver);
	// Virtual although the driver deletes the manager through its own type: the engine factory
	// may hand out a derived manager.
	virtual ~CTextureManager();

	//! Creates a texture without adding it; the caller receives the creator's reference.
	virtual ITexture* loadTextureFromFile(io::IReadFile* file, const c8* name, bool flag);
	//! Cached by name, loaded on the first request. Borrowed.
	virtual ITexture* getTexture(const c8* filename);
	virtual ITexture* getTexture(const core::stringc& filename);
	virtual ITexture* getTexture(io::IReadFile* file, bool flag);
	//! Textures in name order; null past the end.
	virtual ITexture* getTextureByIndex(u32 index);
	virtual u32 getTextureCount() const;
	//! Stores the new name unchanged (no lower-casing) and sorts again.
	virtual void renameTexture(ITexture* texture, const c8* newName);
	virtual ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name, ECOLOR_FORMAT format);

	//! Never loads.
	ITexture* findTexture(const c8* filename);
	//! Takes a reference; no check for an existing texture of the same name.
	void addTexture(ITexture* texture);
	ITexture* addTexture(const c8* name, IImage* image);
	void removeTexture(ITexture* texture);
	void removeAllTextures();
	void deleteAllTextures();

	void setUseAbsolutePaths(bool value) { UseAbsolutePaths = value; }
	bool getUseAbsolutePaths() const { return UseAbsolutePaths; }

	struct SSurface
	{
		ITexture* Surface;

		//! By name: signed characters while both have some, then the shorter name first.
		bool operator<(const SSurface& other) const;
	};

private:
	void sortTextures();
	//! Adds a texture the driver just created and drops the creator's reference.
	ITexture* adoptNewTexture(ITexture* texture);

	core::array<SSurface> Textures;
	bool Sorted;
	CNullDriver* Driver;
	bool UseAbsolutePaths;
};

//! Search key of the texture manager: a texture with nothing but a name.
class SDummyTexture : public ITexture
{
public:
	explicit SDummyTexture(const c8* name) : ITexture(name), Size(0, 0) {}

	void* lock(bool) override { return nullptr; }
	void unlock() override {}
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override { return Size; }
	E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
	ECOLOR_FORMAT getColorFormat() const override { return ECF_A1R5G5B5; }
	u32 getPitch() const override { return 0; }
	void regenerateMipMapLevels() override {}

private:
	core::dimension2d<s32> Size;
};

} // namespace video
} // namespace zad
