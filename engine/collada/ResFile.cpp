#include "ResFile.h"

#include <cstring>

#include "os.h"
#include "zadAllocator.h"

namespace zad
{
namespace res
{

namespace
{
bool hasMagic(const u8* image) { return std::memcmp(image, "BRES", 4) == 0; }

u32 readU32(const u8* p)
{
	u32 v;
	std::memcpy(&v, p, 4);
	return v;
}

void writeU32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

u16 readFlags(const u8* image)
{
	u16 v;
	std::memcpy(&v, image + EBH_FLAGS, 2);
	return v;
}

void setRelocated(u8* image)
{
	const u16 flags = static_cast<u16>(readFlags(image) | BRES_RELOCATED);
	std::memcpy(image + EBH_FLAGS, &flags, 2);
}

void refuse(const c8* why) { os::Printer::log("BRES container refused", why, ELL_ERROR); }

//! Maps a file offset to the image offset of a streamed image: offsets in the header keep their
//! place, those after the (missing) table move down by its size. Offsets inside the table have
//! no place in the image.
bool mapStreamed(u32 fileOffset, u32 tableEnd, u32 tableSize, u32& imageOffset)
{
	if (fileOffset < EBH_SIZE)
	{
		imageOffset = fileOffset;
		return true;
	}
	if (fileOffset < tableEnd)
		return false;
	imageOffset = fileOffset - tableSize;
	return true;
}
} // namespace

int File::Init()
{
	if (!Image || Size < EBH_SIZE)
	{
		refuse("image shorter than its header");
		return -2;
	}
	if (!hasMagic(Image))
		return -1;
	if (readFlags(Image) & BRES_RELOCATED)
		return 0;
	const u32 count = readU32(Image + EBH_ENTRY_COUNT);
	const u32 tableOffset = readU32(Image + EBH_TABLE_OFFSET);
	if (tableOffset % 4 || static_cast<u64>(tableOffset) + 4ull * count > Size)
	{
		refuse("relocation table outside the image");
		return -2;
	}
	// Check every entry before the flag is set: a refused image stays as it was.
	const u8* const table = Image + tableOffset;
	for (u32 i = 0; i < count; ++i)
	{
		const u32 field = readU32(table + 4ull * i);
		if (field % 4 || static_cast<u64>(field) + 4 > Size)
		{
			refuse("relocation entry outside the image");
			return -2;
		}
		if (i >= 1 && readU32(Image + field) > Size)
		{
			refuse("pointer field outside the image");
			return -2;
		}
	}
	setRelocated(Image);
	// Offsets in place are already image offsets: the fields keep their values.
	return 0;
}

int File::Init(FileReader* reader)
{
	Image = nullptr;
	Size = 0;
	Valid = false;
	SeparateTable = nullptr;
	if (!reader)
		return 2;
	const s64 total = reader->getSize();
	u8 header[EBH_SIZE];
	if (total < EBH_SIZE || reader->read(header, EBH_SIZE) != EBH_SIZE)
	{
		refuse("file shorter than its header");
		return 2;
	}
	const u64 count = readU32(header + EBH_ENTRY_COUNT);
	const u64 tableSize = 4 * count;
	if (EBH_SIZE + tableSize > static_cast<u64>(total))
	{
		refuse("relocation table longer than the file");
		return 2;
	}
	const u64 imageSize = static_cast<u64>(total) - tableSize;
	u32* const table = new (EMH_DEFAULT) u32[count ? count : 1];
	u8* const image = new (EMH_DEFAULT) u8[imageSize];
	std::memcpy(image, header, EBH_SIZE);
	const u64 rest = imageSize - EBH_SIZE;
	const bool complete = reader->read(table, static_cast<u32>(tableSize)) == static_cast<s32>(tableSize) &&
						  reader->read(image + EBH_SIZE, static_cast<u32>(rest)) == static_cast<s32>(rest);
	SeparateTable = table;
	int result = 0;
	if (!complete)
	{
		refuse("short read");
		result = 2;
	}
	else if (!hasMagic(image))
	{
		result = 1;
	}
	else if (!(readFlags(image) & BRES_RELOCATED))
	{
		// The table is read from 32, so only a table position of 32 places the offsets right.
		const u32 tablePosition = readU32(image + EBH_TABLE_POSITION);
		const u64 tableEnd = static_cast<u64>(tablePosition) + tableSize;
		if (tablePosition != EBH_SIZE)
		{
			refuse("relocation table not behind the header");
			result = 2;
		}
		for (u64 i = 0; result == 0 && i < count; ++i)
		{
			u32 field = 0;
			if (table[i] % 4 || !mapStreamed(table[i], static_cast<u32>(tableEnd), static_cast<u32>(tableSize), field) ||
				static_cast<u64>(field) + 4 > imageSize)
			{
				refuse("relocation entry outside the image");
				result = 2;
				break;
			}
			if (i == 0)
				continue;
			u32 value = 0;
			if (!mapStreamed(readU32(image + field), static_cast<u32>(tableEnd), static_cast<u32>(tableSize), value) ||
				value > imageSize)
			{
				refuse("pointer field outside the image");
				result = 2;
				break;
			}
			writeU32(image + field, value);
		}
		if (result == 0)
			setRelocated(image);
	}
	delete[] table;
	SeparateTable = nullptr;
	if (result == 2)
	{
		delete[] image;
		return 2;
	}
	Image = image;
	Size = static_cast<u32>(imageSize);
	Valid = result == 0;
	return result;
}

Record File::root() const
{
	if (!Valid || !Image)
		return Record();
	return header().pointer(EBH_ROOT);
}

void File::freeImage()
{
	delete[] Image;
	Image = nullptr;
	Size = 0;
	Valid = false;
}

} // namespace res
} // namespace zad
