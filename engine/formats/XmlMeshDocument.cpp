/*
 * Wraps the target file in a checked write file, builds the XML writer over that wrapper and, at
 * finish, reports whether every byte reached the file. A null file, a missing XML writer or a null
 * mesh leaves writer() null, so callers write nothing.
 */
#include "XmlMeshDocument.h"

#include "CCheckedWriteFile.h"
#include "IFileSystem.h"
#include "IWriteFile.h"
#include "IXMLWriter.h"
#include "os.h"

namespace zad
{
namespace scene
{

CXmlMeshDocument::CXmlMeshDocument(io::IFileSystem* fileSystem, io::IWriteFile* file, IMesh* mesh)
	: File(file), Checked(nullptr), Writer(nullptr)
{
	if (!file)
		return;
	Checked = new io::CCheckedWriteFile(file);
	// The writer writes through the checked wrapper, so every byte it emits is counted.
	Writer = fileSystem ? fileSystem->createXMLWriter(Checked) : nullptr;
	if (!Writer)
	{
		os::Printer::log("Could not write file", file->getFileName(), ELL_INFORMATION);
		return;
	}
	if (!mesh)
	{
		os::Printer::log("No mesh to write", file->getFileName(), ELL_ERROR);
		// The checked wrapper stays alive until the destructor drops it.
		Writer->drop();
		Writer = nullptr;
		return;
	}
	os::Printer::log("Writing mesh", file->getFileName(), ELL_INFORMATION);
}

CXmlMeshDocument::~CXmlMeshDocument()
{
	if (Writer)
		Writer->drop();
	if (Checked)
		Checked->drop();
}

bool CXmlMeshDocument::finish()
{
	if (!Writer)
		return false;
	// Nulled after the drop so the destructor does not drop the writer a second time.
	Writer->drop();
	Writer = nullptr;
	if (Checked->allWritten())
		return true;
	os::Printer::log("Could not write the whole mesh", File->getFileName(), ELL_ERROR);
	return false;
}

} // namespace scene
} // namespace zad
