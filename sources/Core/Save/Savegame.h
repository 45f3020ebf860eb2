#pragma once
// One save file of tagged sections, cached whole. File format (little-endian): a 32-bit
// section count, then per section a 32-bit payload size, four tag bytes and the payload.
// Sections are written in byte order of their tags; sections nobody registered are carried
// over byte for byte.
//
// A save never overwrites the only good copy: the new file is written to "<name>.tmp",
// flushed to the device, the previous good file becomes "<name>.bak" and the new one is
// renamed into place. Loading reads the ".bak" when the main file is missing or damaged.
#include "IStreamBase.h"

#include <map>
#include <string>
#include <vector>

class FileSystemBase;
class StreamBuffer;

class Savegame
{
public:
	typedef void (*Callback)(IStreamBase* stream, void* user);

	//! The largest file a save writes: a whole file must fit.
	static const unsigned int k_writeBufferSize = 1048576;

	//! Reads the file through the file system (the shell's when null).
	explicit Savegame(const char* fileName, FileSystemBase* files = nullptr);
	virtual ~Savegame();
	Savegame(const Savegame&) = delete;
	Savegame& operator=(const Savegame&) = delete;

	//! Registers a section; when the file holds a non-empty payload for the tag, the load
	//! callback reads it at once through a stream of exactly the payload's size.
	void load(const char* tag, Callback load, Callback save, void* user);
	//! Ends the registration of a section when it is registered to user (nothing otherwise):
	//! from then on a save writes the payload the file last held, and user is never called.
	void unload(const char* tag, void* user);
	//! Rebuilds the file from the sections and replaces the old one; false (and a log line)
	//! when nothing was replaced.
	bool saveAll();
	//! Forgets every section and empties the file and its backup.
	bool reset();

	//! False (after a log line) when a file existed but neither it nor its backup could be
	//! read whole: what could be read of it is used. True without any file (nothing saved).
	bool isIntact() const { return m_intact; }
	//! Sections known (found in the file or registered).
	int getSectionCount() const { return static_cast<int>(m_sections.size()); }
	bool hasSection(const char* tag) const;
	const std::string& getFileName() const { return m_fileName; }

private:
	struct Section
	{
		unsigned int offset;
		unsigned int size;
		Callback load;
		Callback save;
		void* user;
	};
	//! Tags compare as unsigned bytes, which is std::string's order.
	typedef std::map<std::string, Section> SectionMap;

	void _cacheFile();
	StreamBuffer* _readFile(const std::string& name) const;
	bool _build(unsigned int& usedSize);
	bool _writeFile(const std::string& name, const unsigned char* bytes, unsigned int size);
	bool _replace(const std::string& target, const unsigned char* bytes, unsigned int size);
	bool _isGood(const std::string& name) const;
	static std::string _tag(const char* tag);

	std::string m_fileName;
	FileSystemBase* m_files;
	StreamBuffer* m_cached;
	SectionMap m_sections;
	//! The file a save builds, kept for the next save; at most k_writeBufferSize bytes.
	std::vector<unsigned char> m_written;
	bool m_intact;
};

//! Reads a cached save file's section table: true when the count is not 0 and every one of
//! the counted sections lies whole inside the bytes. For each good section, visit gets the
//! tag (up to its first zero byte), the payload's offset and size.
template <class Visit>
bool ScanSaveSections(const unsigned char* bytes, unsigned long long size, Visit visit);

#include "SavegameScan.h"
