#pragma once
// The start and end that the XML mesh writers share: an XML writer over a write file that
// notes short writes, the refusals of a null file, a file without an XML writer and a null
// mesh, and the verdict on whether the file took every byte.
#include "zadTypes.h"

namespace zad
{
namespace io
{
class CCheckedWriteFile;
class IFileSystem;
class IWriteFile;
class IXMLWriter;
}
namespace scene
{
class IMesh;

class CXmlMeshDocument
{
public:
	//! Logs "Could not write file" (no XML writer) or "No mesh to write" where they apply.
	CXmlMeshDocument(io::IFileSystem* fileSystem, io::IWriteFile* file, IMesh* mesh);
	~CXmlMeshDocument();
	CXmlMeshDocument(const CXmlMeshDocument&) = delete;
	CXmlMeshDocument& operator=(const CXmlMeshDocument&) = delete;

	//! The XML writer to write the document with, or null when nothing may be written.
	io::IXMLWriter* writer() const { return Writer; }
	//! Drops the XML writer; false (with a log line) when the file did not take every byte.
	bool finish();

private:
	io::IWriteFile* File;
	io::CCheckedWriteFile* Checked;
	io::IXMLWriter* Writer;
};

} // namespace scene
} // namespace zad
