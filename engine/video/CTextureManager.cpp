/*
 * Keeps the driver's textures in an array sorted by name so that findTexture can bisect. Each
 * stored texture holds one reference, taken by addTexture and released by removeTexture or
 * deleteAllTextures. getTexture resolves the name, checks the cache, and then opens and loads the
 * file through loadTextureFromFile before adopting the result. The loader reads a four-byte tag
 * and either passes native texture files to the driver or decodes the file as an image.
 */
#include "CTextureManager.h"

#include "CNullDriver.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "IReadFile.h"
#include "heapsort.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace video
{

namespace
{
const c8 NativeTextureTag[4] = {'B', 'T', 'E', 'X'};
} // namespace

// Plain c8 comparison; when one name is a prefix of the other, the shorter sorts first, e.g.
// "wall" before "wall2".
bool CTextureManager::SSurface::operator<(const SSurface& other) const
{
	const core::stringc& a = Surface->getName();
	const core::stringc& b = other.Surface->getName();
	const c8* x = a.c_str();
	const c8* y = b.c_str();
	for (; *x && *y; ++x, ++y)
		if (*x != *y)
			return *x < *y;
	return a.size() < b.size();
}

CTextureManager::CTextureManager(CNullDriver* driver) : Sorted(true), Driver(driver), UseAbsolutePaths(true)
{
	Textures.setAllocationGranularity(1);
}

CTextureManager::~CTextureManager()
{
	deleteAllTextures();
}

void CTextureManager::sortTextures()
{
	if (Textures.size() > 1)
		core::heapsort(Textures.pointer(), static_cast<s32>(Textures.size()));
	// Set even for zero or one texture, which are trivially ordered.
	Sorted = true;
}

ITexture* CTextureManager::findTexture(const c8* filename)
{
	if (Textures.empty())
		return nullptr;
	if (!Sorted)
		sortTextures();

	// A null name searches for the empty name; the dummy wraps the key so the same operator< as
	// the stored entries applies.
	SDummyTexture key(filename ? filename : "");
	SSurface probe;
	probe.Surface = &key;

	// Bisection over the sorted names; the key is lower-cased like the stored names.
	s32 left = 0;
	s32 right = static_cast<s32>(Textures.size()) - 1;
	s32 middle = 0;
	// Runs at least once because the array is non-empty. Example: names {a, b, c}, key "c": middle
	// 1, "c" < "b" fails, left 2; then middle 2 matches and the loop stops.
	do
	{
		middle = (left + right) >> 1;
		if (probe < Textures[middle])
			right = middle - 1;
		else
			left = middle + 1;
	} while ((probe < Textures[middle] || Textures[middle] < probe) && left <= right);

	// After a miss, middle is the last probed entry, fails this equality test and gives null.
	if (!(probe < Textures[middle]) && !(Textures[middle] < probe))
		return Textures[middle].Surface;
	return nullptr;
}

ITexture* CTextureManager::getTexture(const c8* filename)
{
	if (!filename)
		filename = "";
	core::stringc name(filename);
	io::IFileSystem* fileSystem = Driver->getFileSystem();
	// The cache key is the resolved name, so relative and absolute spellings of one file share one
	// entry.
	if (UseAbsolutePaths && fileSystem)
		name = fileSystem->getAbsolutePath(name);

	ITexture* texture = findTexture(name.c_str());
	if (texture)
		return texture;

	io::IReadFile* file = fileSystem ? fileSystem->createAndOpenFile(name.c_str()) : nullptr;
	if (!file)
	{
		os::Printer::log("Could not open file of texture", name.c_str(), ELL_WARNING);
		return nullptr;
	}
	// The file is dropped whether or not loading succeeded.
	texture = loadTextureFromFile(file, name.c_str(), false);
	file->drop();
	if (!texture)
	{
		os::Printer::log("Could not load texture", name.c_str(), ELL_ERROR);
		return nullptr;
	}
	return adoptNewTexture(texture);
}

ITexture* CTextureManager::getTexture(const core::stringc& filename)
{
	return getTexture(filename.c_str());
}

ITexture* CTextureManager::getTexture(io::IReadFile* file, bool flag)
{
	if (!file)
		return nullptr;
	// Looked up by the file's own name, not made absolute.
	ITexture* texture = findTexture(file->getFileName());
	if (texture)
		return texture;
	texture = loadTextureFromFile(file, nullptr, flag);
	if (!texture)
	{
		os::Printer::log("Could not load texture", file->getFileName(), ELL_WARNING);
		return nullptr;
	}
	return adoptNewTexture(texture);
}

ITexture* CTextureManager::loadTextureFromFile(io::IReadFile* file, const c8* name, bool flag)
{
	if (!file)
		return nullptr;
	// Remembered so that both branches read from where the caller left the file, not from offset
	// 0.
	const s32 start = file->getPos();
	c8 tag[4] = {0, 0, 0, 0};
	const s32 got = file->read(tag, sizeof(tag));
	const c8* textureName = name ? name : file->getFileName();

	// Native only when all four bytes were read, they match the tag and the rewind succeeds; a
	// failed rewind is retried below and then returns null.
	if (got == static_cast<s32>(sizeof(tag)) && std::memcmp(tag, NativeTextureTag, sizeof(tag)) == 0 &&
		file->seek(start))
		return Driver->createDeviceDependentNativeTextureFromFile(file, textureName, flag);

	if (!file->seek(start))
		return nullptr;
	IImage* image = Driver->createImageFromFile(file);
	if (!image)
		return nullptr;
	ITexture* texture = Driver->createDeviceDependentTexture(image, textureName);
	if (texture)
		os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
	// The texture has been built by now, so the image is released in every case.
	image->drop();
	return texture;
}

ITexture* CTextureManager::adoptNewTexture(ITexture* texture)
{
	if (!texture)
		return nullptr;
	addTexture(texture);
	texture->drop(); // the cache's reference remains
	return texture;
}

void CTextureManager::addTexture(ITexture* texture)
{
	if (!texture)
		return;
	texture->addReference();
	SSurface surface;
	surface.Surface = texture;
	Textures.push_back(surface);
	// Sorting after every addition keeps the array ordered between adds.
	sortTextures();
}

ITexture* CTextureManager::addTexture(const c8* name, IImage* image)
{
	if (!name || !image)
		return nullptr;
	return adoptNewTexture(Driver->createDeviceDependentTexture(image, name));
}

ITexture* CTextureManager::addTexture(const core::dimension2d<s32>& size, const c8* name, ECOLOR_FORMAT format)
{
	if (!name)
		return nullptr;
	if (size.Width <= 0 || size.Height <= 0)
	{
		os::Printer::log("Refused texture of an empty or negative size", name, ELL_ERROR);
		return nullptr;
	}
	IImage* image = Driver->createImage(format, size);
	if (!image)
		return nullptr;
	ITexture* texture = Driver->createDeviceDependentTexture(image, name);
	image->drop();
	return adoptNewTexture(texture);
}

void CTextureManager::removeTexture(ITexture* texture)
{
	if (!texture)
		return;
	// Linear search by pointer; only the first match is released. erase keeps the order, so no
	// re-sort is needed.
	for (u32 i = 0; i < Textures.size(); ++i)
	{
		if (Textures[i].Surface == texture)
		{
			texture->drop();
			Textures.erase(i);
			return;
		}
	}
}

void CTextureManager::removeAllTextures()
{
	deleteAllTextures();
}

void CTextureManager::deleteAllTextures()
{
	for (u32 i = 0; i < Textures.size(); ++i)
		Textures[i].Surface->drop();
	Textures.clear();
	Sorted = true;
}

void CTextureManager::renameTexture(ITexture* texture, const c8* newName)
{
	if (!texture)
		return;
	// The new name can move the texture's position, so the array is sorted again.
	texture->setName(newName);
	sortTextures();
}

ITexture* CTextureManager::getTextureByIndex(u32 index)
{
	if (index >= Textures.size())
		return nullptr;
	if (!Sorted)
		sortTextures();
	return Textures[index].Surface;
}

u32 CTextureManager::getTextureCount() const
{
	return Textures.size();
}

} // namespace video
} // namespace zad
