// The reader factories over engine read files.
#include "CXMLReaderImpl.h"
#include "IReadFile.h"

namespace zad
{
namespace io
{
//! Feeds a reader from an engine read file; holds one reference to the file while it lives.
class CZadXMLFileReadCallBack : public IFileReadCallBack
{
public:
	explicit CZadXMLFileReadCallBack(IReadFile* file) : File(file) { File->addReference(); }

	~CZadXMLFileReadCallBack() override { File->drop(); }

	s32 read(void* buffer, s32 sizeToRead) override
	{
		if (sizeToRead <= 0)
			return 0;
		return File->read(buffer, static_cast<u32>(sizeToRead));
	}

	s32 getSize() const override { return File->getSize(); }

private:
	IReadFile* File;
};

namespace
{
template <class char_type>
IZadXMLReader<char_type, IReferenceCounted>* createReader(IReadFile* file)
{
	if (!file)
		return 0;

	// The reader reads the whole file at creation and deletes the callback, which releases
	// the file before the reader is handed out.
	return new (EMH_DEFAULT) CXMLReaderImpl<char_type, IReferenceCounted>(
		new (EMH_DEFAULT) CZadXMLFileReadCallBack(file));
}
} // namespace

IXMLReader* createIXMLReader(IReadFile* file)
{
	return createReader<wchar_t>(file);
}

IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file)
{
	return createReader<c8>(file);
}
} // namespace io
} // namespace zad
