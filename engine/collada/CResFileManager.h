#pragma once
// The process-wide cache of loaded ".bdae" files: one CResFile per absolute path, relocated
// (in place or streamed), version-checked and post-processed once, with the textures of its
// images looked up next to the file. Files leave the cache through unload, or when the last
// database handle goes while auto-unload is on.
#include <vector>

#include "IReferenceCounted.h"
#include "ResFile.h"
#include "SColladaRecords.h"
#include "zadMap.h"
#include "zadString.h"

namespace zad
{
class DozazeviDevice;
namespace io
{
class IReadFile;
class IFileSystem;
} // namespace io
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
namespace collada
{
class IAnimationTrackEx;

//! One loaded file: the container image, its name and the textures found for its images.
class CResFile : public IReferenceCounted
{
public:
	//! Loads the container: in place over the read file's buffer when inMemory is true and the
	//! file is wholly in memory, else streamed into a new image.
	CResFile(const c8* name, io::IReadFile* file, bool inMemory);
	~CResFile() override;

	//! Gives back the textures of the file's images (removing those only the driver holds when
	//! auto-unload is on).
	void releaseTextures();

	bool isValid() const { return Container.Valid; }
	const core::stringc& getName() const { return Name; }
	SCollada getRoot() const { return SCollada(Container.root()); }
	res::File& getContainer() { return Container; }

	//! The texture of a single image, or of key k of an image list (null when none).
	video::ITexture* getTexture(s32 image, s32 key = -1) const;
	//! Stores a found texture (already grabbed) for an image or a list key.
	void setTexture(s32 image, s32 key, video::ITexture* texture);
	//! The sampler bound to animation i at load (the value class of its first channel), or null.
	IAnimationTrackEx* getBoundSampler(s32 animation) const;
	void bindSamplers();

private:
	io::IReadFile* ReadFile;
	core::stringc Name;
	res::File Container;
	//! Per image record: one texture, or one per key of its list.
	std::vector<std::vector<video::ITexture*> > Textures;
	//! Per animation record: its bound sampler.
	std::vector<IAnimationTrackEx*> BoundSamplers;
};

class CResFileManager : public IReferenceCounted
{
public:
	explicit CResFileManager(DozazeviDevice* device);
	~CResFileManager() override;

	static CResFileManager* s_Inst;

	CResFile* get(const c8* name, bool load);
	CResFile* get(io::IReadFile* file, bool load, bool inMemory);
	//! The name taken relative to the folder of the base file.
	CResFile* get(CResFile* base, const c8* name, bool load);

	typedef void (*LoadCallback)(const c8*, const SCollada*);
	//! Null at once when asynchronous; the callback is never called.
	CResFile* load(const c8* name, bool asynchronous = false, LoadCallback callback = nullptr);
	CResFile* load(io::IReadFile* file, bool asynchronous = false, LoadCallback callback = nullptr,
				   bool inMemory = false);

	//! 0 unloaded, 1 unloaded although still held (force), 2 held (not unloaded), 3 not cached.
	int unload(const c8* name, bool force = false);
	int unload(const SCollada& root, bool force = false);
	//! Unloads every file nobody else holds; returns how many.
	int unloadAll();

	//! 0 processed (or textures refreshed), -1 refused (version check or inconsistent records).
	int postLoadProcess(CResFile* file, io::IReadFile* readFile);
	void updateExternalResources(CResFile* file, io::IReadFile* readFile);

	bool getAutoUnload() const { return AutoUnload; }
	void setAutoUnload(bool autoUnload) { AutoUnload = autoUnload; }
	u32 getFileCount() const { return Files.size(); }

	DozazeviDevice* getDevice() const { return Device; }
	//! The device's file system and driver (not counted), handed over once the device has made
	//! them; the manager is created before either exists.
	void setServices(io::IFileSystem* fileSystem, video::IVideoDriver* driver);
	io::IFileSystem* getFileSystem() const { return FileSystem; }
	video::IVideoDriver* getVideoDriver() const { return VideoDriver; }

	//! Keeps auto-unload cleared for a scope and restores it on every way out.
	class SAutoUnloadOff
	{
	public:
		SAutoUnloadOff();
		~SAutoUnloadOff();

	private:
		bool Saved;
	};

private:
	typedef core::map<core::stringc, CResFile*> FileMap;

	CResFile* insertLoaded(const core::stringc& key, CResFile* file, io::IReadFile* readFile);
	int unloadNode(FileMap::Node* node, bool force);
	void findTextures(CResFile* file, io::IReadFile* readFile);
	video::ITexture* lookUpTexture(const core::stringc& folder, const c8* fileName, io::IReadFile* readFile);

	FileMap Files;
	DozazeviDevice* Device;
	io::IFileSystem* FileSystem;
	video::IVideoDriver* VideoDriver;
	bool AutoUnload;
};

} // namespace collada
} // namespace zad
