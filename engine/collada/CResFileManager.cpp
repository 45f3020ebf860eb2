/*
 * Loads, caches, post-processes and unloads resource files, keyed by absolute path. A file is
 * opened either in place over a read file's memory or streamed into its own image. The cache's
 * single reference keeps the file alive. Every load passes through insertLoaded, which is the only
 * place a new file enters the map. postLoadProcess then checks the records, binds samplers, checks
 * the version once and finds each image's textures. CResFile owns one reference per found texture,
 * and releaseTextures may also remove a texture from the driver when only the driver still holds
 * it and the singleton's auto-unload is on.
 */
#include "CResFileManager.h"

#include "CColladaDatabase.h"
#include "CMemoryReadFile.h"
#include "CResFileReader.h"
#include "ColladaRecordCheck.h"
#include "ColladaStockKinds.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace collada
{

namespace
{
const c8* const k_version = "0,0,0,324";

//! The texture slot of an image record: index into the file's side table.
void logLines(const c8* const* lines, u32 count, ELOG_LEVEL level)
{
	// Each line is logged separately at the same level.
	for (u32 i = 0; i < count; ++i)
		os::Printer::log(lines[i], level);
}
} // namespace

// -----------------------------------------------------------------------------------------------
// CResFile

CResFile::CResFile(const c8* name, io::IReadFile* file, bool inMemory) : ReadFile(nullptr), Name(name)
{
	if (!file)
		return;
	if (inMemory && file->isAllInMemory() && file->getBuffer())
	{
		ReadFile = file;
		// Only this branch keeps the read file; the destructor relies on this to choose between
		// dropping it and freeing a streamed image.
		ReadFile->addReference();
		// The in-place image is the read file's own block: relocation marks it there.
		Container.Image = static_cast<u8*>(const_cast<void*>(file->getBuffer()));
		// A negative reported size is clamped to 0.
		Container.Size = static_cast<u32>(file->getSize() > 0 ? file->getSize() : 0);
		Container.Valid = Container.Init() == 0;
		return;
	}
	file->seek(0);
	CResFileReader reader(file);
	// The streamed path keeps no reference to the read file, so the caller may drop it afterwards.
	Container.Init(&reader);
}

CResFile::~CResFile()
{
	// Textures are given back before the image goes, while the manager singleton, if it still
	// exists, can decide on removal.
	releaseTextures();
	if (ReadFile)
		ReadFile->drop();
	else
		Container.freeImage();
}

video::ITexture* CResFile::getTexture(s32 image, s32 key) const
{
	if (image < 0 || static_cast<size_t>(image) >= Textures.size())
		return nullptr;
	const std::vector<video::ITexture*>& slot = Textures[image];
	// A negative key maps to slot 0, so a single image stored with key -1 and read with key -1 or
	// 0 finds Textures[image][0].
	const size_t k = key < 0 ? 0 : static_cast<size_t>(key);
	return k < slot.size() ? slot[k] : nullptr;
}

void CResFile::setTexture(s32 image, s32 key, video::ITexture* texture)
{
	if (image < 0)
		return;
	if (Textures.size() <= static_cast<size_t>(image))
		Textures.resize(image + 1);
	std::vector<video::ITexture*>& slot = Textures[image];
	const size_t k = key < 0 ? 0 : static_cast<size_t>(key);
	if (slot.size() <= k)
		slot.resize(k + 1, nullptr);
	// The slot owns the reference it holds, so a replaced texture is dropped; the texture passed
	// in must already carry a reference for the slot, as lookUpTexture's results do.
	if (slot[k])
		slot[k]->drop();
	slot[k] = texture;
}

IAnimationTrackEx* CResFile::getBoundSampler(s32 animation) const
{
	// Out-of-range and negative animation indices give null rather than failing.
	return animation >= 0 && static_cast<size_t>(animation) < BoundSamplers.size() ? BoundSamplers[animation] : nullptr;
}

void CResFile::bindSamplers()
{
	const res::vector<SAnimation> animations = getRoot().animations();
	// The table is rebuilt from scratch on each call, one entry per animation record, so indices
	// match the record order.
	BoundSamplers.assign(static_cast<size_t>(animations.size()), nullptr);
	for (s32 i = 0; i < animations.size(); ++i)
		BoundSamplers[i] = CColladaDatabase::getAnimationTrackEx(animations[i]);
}

void CResFile::releaseTextures()
{
	CResFileManager* const manager = CResFileManager::s_Inst;
	video::IVideoDriver* const driver = manager ? manager->getVideoDriver() : nullptr;
	for (size_t i = 0; i < Textures.size(); ++i)
	{
		for (size_t k = 0; k < Textures[i].size(); ++k)
		{
			video::ITexture* const texture = Textures[i][k];
			if (!texture)
				continue;
			// The slot is cleared before the drop, so a texture that is destroyed by the drop is
			// never left behind as a dangling entry.
			Textures[i][k] = nullptr;
			// drop reports whether the texture was destroyed. A texture that survives with a count
			// of 1 is held only by the driver's cache, so it is removed only when the manager,
			// auto-unload and a driver are all present.
			const bool destroyed = texture->drop();
			// Only the driver's texture cache holds it now: let the last user remove it.
			if (!destroyed && manager && manager->getAutoUnload() && driver && texture->getReferenceCount() == 1)
				driver->removeTexture(texture);
		}
	}
	Textures.clear();
}

// -----------------------------------------------------------------------------------------------
// CResFileManager

CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(DozazeviDevice* device)
	: Device(device), FileSystem(nullptr), VideoDriver(nullptr), AutoUnload(true)
{
	// The newest manager becomes the singleton that CResFile and SAutoUnloadOff consult.
	s_Inst = this;
	registerColladaStockKinds();
}

CResFileManager::~CResFileManager()
{
	// The device has released its driver by now: textures are given back without asking it.
	VideoDriver = nullptr;
	for (FileMap::Iterator it = Files.getIterator(); !it.atEnd(); ++it)
		it->getValue()->drop();
	Files.clear();
	// The singleton is cleared only if it still points here, so a newer manager is not orphaned.
	if (s_Inst == this)
		s_Inst = nullptr;
}

void CResFileManager::setServices(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
{
	FileSystem = fileSystem;
	VideoDriver = driver;
}

CResFileManager::SAutoUnloadOff::SAutoUnloadOff() : Saved(s_Inst ? s_Inst->AutoUnload : false)
{
	if (s_Inst)
		s_Inst->AutoUnload = false;
}

CResFileManager::SAutoUnloadOff::~SAutoUnloadOff()
{
	if (s_Inst)
		s_Inst->AutoUnload = Saved;
}

CResFile* CResFileManager::insertLoaded(const core::stringc& key, CResFile* file, io::IReadFile* readFile)
{
	// An invalid file is dropped here, so the caller never sees it and the cache never holds it.
	if (!file->isValid())
	{
		os::Printer::log("Not a valid BRES resource file", key.c_str(), ELL_ERROR);
		file->drop();
		return nullptr;
	}
	// The file is inserted before post-processing so that a failure can remove it by key through
	// the normal unload path. At that point the cache is its only holder, so unload returns 0 and
	// destroys it.
	Files.insert(key, file);
	if (postLoadProcess(file, readFile) != 0)
	{
		unload(key.c_str(), false);
		return nullptr;
	}
	return file;
}

CResFile* CResFileManager::get(const c8* name, bool load)
{
	io::IFileSystem* const fs = getFileSystem();
	if (!name || !fs)
		return nullptr;
	// While the guard lives, a file refused during this call releases its textures without
	// removing them from the driver.
	SAutoUnloadOff off;
	const core::stringc key = fs->getAbsolutePath(name);
	if (FileMap::Node* node = Files.find(key))
		return node->getValue();
	if (!load)
		return nullptr;
	io::IReadFile* const readFile = fs->createAndOpenFile(name);
	if (!readFile)
	{
		os::Printer::print("- Error - File not found   -");
		os::Printer::print(name);
		os::Printer::print("----------------------------");
		return nullptr;
	}
	CResFile* const file = new CResFile(key.c_str(), readFile, false);
	// The streamed file no longer needs the read file. Passing null below means texture lookup has
	// no external buffers to fall back on.
	readFile->drop();
	return insertLoaded(key, file, nullptr);
}

CResFile* CResFileManager::get(io::IReadFile* readFile, bool load, bool inMemory)
{
	io::IFileSystem* const fs = getFileSystem();
	if (!readFile || !fs)
		return nullptr;
	SAutoUnloadOff off;
	const core::stringc key = fs->getAbsolutePath(readFile->getFileName());
	if (FileMap::Node* node = Files.find(key))
		return node->getValue();
	if (!load)
		return nullptr;
	CResFile* const file = new CResFile(key.c_str(), readFile, inMemory);
	// The read file is passed on, so images missing from disk can be looked up among its external
	// buffers.
	return insertLoaded(key, file, readFile);
}

CResFile* CResFileManager::get(CResFile* base, const c8* name, bool load)
{
	io::IFileSystem* const fs = getFileSystem();
	if (!base || !fs)
		return nullptr;
	const core::stringc previous = fs->getWorkingDirectory();
	// The working directory is changed for the whole file system during the lookup and restored
	// afterwards, so the name resolves against the base file's folder.
	fs->changeWorkingDirectoryTo(fs->getFileDir(base->getName()).c_str());
	CResFile* const result = get(name, load);
	fs->changeWorkingDirectoryTo(previous.c_str());
	return result;
}

CResFile* CResFileManager::load(const c8* name, bool asynchronous, LoadCallback)
{
	return asynchronous ? nullptr : get(name, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool asynchronous, LoadCallback, bool inMemory)
{
	return asynchronous ? nullptr : get(file, true, inMemory);
}

int CResFileManager::unloadNode(FileMap::Node* node, bool force)
{
	if (!node)
		return 3;
	CResFile* const file = node->getValue();
	int result = 0;
	// A count of two or more means someone besides the cache holds the file. A forced unload still
	// drops the cache's reference and returns 1, and the file lives on with its other holders.
	if (file->getReferenceCount() >= 2)
	{
		if (!force)
			return 2;
		result = 1;
	}
	Files.remove(node);
	file->drop();
	return result;
}

int CResFileManager::unload(const c8* name, bool force)
{
	io::IFileSystem* const fs = getFileSystem();
	if (!name || !fs)
		return 3;
	return unloadNode(Files.find(fs->getAbsolutePath(name)), force);
}

int CResFileManager::unload(const SCollada& root, bool force)
{
	for (FileMap::Iterator it = Files.getIterator(); !it.atEnd(); ++it)
		if (it->getValue()->getRoot() == root)
			return unloadNode(it.getNode(), force);
	return 3;
}

int CResFileManager::unloadAll()
{
	int count = 0;
	FileMap::Iterator it = Files.getIterator();
	while (!it.atEnd())
	{
		FileMap::Node* const node = it.getNode();
		// The iterator is advanced before the node can be removed, so removal does not break the
		// walk.
		++it;
		if (unloadNode(node, false) == 0)
			++count;
	}
	return count;
}

int CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* readFile)
{
	CColladaDatabase database(file, &CColladaDatabase::DefaultFactory);
	const SCollada root = file->getRoot();
	// Every later reader relies on these checks, so they run on reloads too.
	if (!checkRecords(root, file->getName().c_str()))
		return -1;
	// The bound samplers live beside the image (its 32-bit fields cannot hold addresses).
	file->bindSamplers();
	// An already processed image skips the version check and the processing below; only its
	// textures are looked up again.
	if (root.processed())
	{
		updateExternalResources(file, readFile);
		return 0;
	}
	const c8* const version = root.version();
	if (!version || std::strcmp(version, k_version) != 0)
	{
		const c8* const warning[] = {"- Error - Collada binary version check failed -----", "- Expected versions : 0,0,0,324",
									 file->getName().c_str(), version ? version : ""};
		logLines(warning, 4, ELL_WARNING);
		const c8* const dashes = "------------------------------------------------------";
		// Only VersionCheckBehavior 1 refuses the file; any other value logs and continues
		// loading.
		if (CColladaDatabase::VersionCheckBehavior == 1)
		{
			const c8* const refusal[] = {"- The file won't be loaded\t\t\t\t\t\t\t -",
										 "- see CColladaDatabase::setVersionCheckBehavior(...) -", dashes};
			logLines(refusal, 3, ELL_ERROR);
			return -1;
		}
		const c8* const goOn[] = {"- The file will be loaded\t\t\t\t\t\t\t -",
								  "- see CColladaDatabase::setVersionCheckBehavior(...) -", dashes};
		logLines(goOn, 3, ELL_WARNING);
	}
	findTextures(file, readFile);
	// The write happens only after the checks, the version test and the texture lookup have
	// passed, so a refused file leaves the image unchanged.
	root.write<u32>(8, 1);
	return 0;
}

void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* readFile) { findTextures(file, readFile); }

void CResFileManager::findTextures(CResFile* file, io::IReadFile* readFile)
{
	io::IFileSystem* const fs = getFileSystem();
	if (!fs)
		return;
	const core::stringc folder = fs->getFileDir(file->getName());
	const res::vector<SImage> images = file->getRoot().images();
	for (s32 i = 0; i < images.size(); ++i)
	{
		const SImage image = images[i];
		if (!image.isList())
		{
			// A single image is stored under key -1, that is slot 0.
			file->setTexture(i, -1, lookUpTexture(folder, image.fileName(), readFile));
			continue;
		}
		const res::vector<SSource> sources = image.list().animation().sources();
		// The key count comes from the first source of the list's animation, and the file names
		// come from the third.
		const s32 keys = sources[0].count();
		for (s32 k = 0; k < keys; ++k)
		{
			// Name k starts 4 * k bytes into the third source's data; for example, key 3 starts at
			// byte 12.
			const res::String name(sources[2].data().advanced(4ull * static_cast<u32>(k)));
			file->setTexture(i, k, lookUpTexture(folder, name.c_str(), readFile));
		}
	}
}

video::ITexture* CResFileManager::lookUpTexture(const core::stringc& folder, const c8* fileName, io::IReadFile* readFile)
{
	video::IVideoDriver* const driver = getVideoDriver();
	if (!driver || !fileName)
		return nullptr;
	core::stringc path = folder;
	path += "/";
	path += fileName;
	// Names are tried quietly: only errors show while the driver looks.
	const ELOG_LEVEL level = os::Printer::getLogLevel();
	os::Printer::setLogLevel(ELL_ERROR);
	video::ITexture* texture = driver->getTexture(path.c_str());
	// The bare name is tried second, so a texture the driver can already find on its own is used
	// when none sits beside the file.
	if (!texture)
		texture = driver->getTexture(fileName);
	os::Printer::setLogLevel(level);
	if (!texture && readFile)
	{
		s32 size = 0;
		const void* const data = readFile->getExternalBuffer(fileName, &size);
		if (data && size > 0)
		{
			// The buffer is wrapped without being copied or freed, under the joined path, so the
			// driver sees a file name and the read file keeps owning the data.
			io::CMemoryReadFile memory(const_cast<void*>(data), size, path.c_str(), false);
			texture = driver->getTexture(&memory, false);
		}
	}
	// The extra reference belongs to the caller; setTexture stores it and releaseTextures gives it
	// back.
	if (texture)
		texture->addReference();
	return texture;
}

} // namespace collada
} // namespace zad
