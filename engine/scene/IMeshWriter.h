#pragma once
// A writer of one mesh file format.
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{
class IWriteFile;
}
namespace scene
{
class IMesh;

//! Writer kinds: four characters packed like the node kinds.
enum EMESH_WRITER_TYPE
{
	EMWT_ZAD_MESH = 'z' | ('a' << 8) | ('d' << 16) | ('m' << 24),
	EMWT_COLLADA = 'c' | ('o' << 8) | ('l' << 16) | ('l' << 24),
	EMWT_STL = 's' | ('t' << 8) | ('l' << 16)
};

class IMeshWriter : public virtual IReferenceCounted
{
public:
	~IMeshWriter() override {}
	virtual EMESH_WRITER_TYPE getType() const = 0;
	virtual bool writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags = 0) = 0;
};

} // namespace scene
} // namespace zad
