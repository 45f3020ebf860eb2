#pragma once
// The "BRES" relocatable container: a 32-byte header, a table of the file offsets of every
// pointer field, and the records. Loading visits each listed field once; a field keeps an offset
// from the start of the image (addresses are wider than the stored 32 bits), which the record
// handles of ResRecord.h resolve on access. Streamed images leave the table out, so offsets past
// it move down by its size.
#include "ResRecord.h"
#include "zadTypes.h"

namespace zad
{
namespace res
{

//! A byte source for the streamed loader.
class FileReader
{
public:
	virtual ~FileReader() {}
	virtual s32 read(void* buffer, u32 count) = 0;
	virtual bool seek(s32 position, bool relative) = 0;
	virtual s32 getSize() const = 0;
};

//! Header layout.
enum E_BRES_HEADER
{
	EBH_MAGIC = 0,
	EBH_FLAGS = 6,
	EBH_TABLE_POSITION = 8,
	EBH_ENTRY_COUNT = 16,
	EBH_TABLE_OFFSET = 20,
	EBH_ROOT = 28,
	EBH_SIZE = 32
};

//! Flag bit of a relocated image.
const u16 BRES_RELOCATED = 0x8000;

struct File
{
	File() : Image(nullptr), Size(0), Valid(false), SeparateTable(nullptr) {}

	//! Relocates the image in place (Image and Size set by the caller). -1: not a "BRES" image;
	//! -2: refused (table or a listed field outside the image), the image left untouched;
	//! 0: relocated now or before.
	int Init();

	//! Reads a whole file through the reader into a new image (Image, Size) without the table and
	//! relocates it. 0: valid; 1: wrong magic (the image is kept, Valid false); 2: refused (short,
	//! truncated or inconsistent file; no image kept). Every refusal is logged.
	int Init(FileReader* reader);

	//! The root record (empty for an invalid image).
	Record root() const;
	Record header() const { return Image ? Record(Image, Size, 0) : Record(); }

	//! Frees a streamed image (the caller knows it owns it).
	void freeImage();

	u8* Image;
	u32 Size;
	bool Valid;
	u32* SeparateTable;
};

} // namespace res
} // namespace zad
