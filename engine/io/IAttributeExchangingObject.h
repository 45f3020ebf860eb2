#pragma once
// Objects that write their state into an attribute set and read it back by name.
#include "IAttributes.h"
#include "IReferenceCounted.h"

namespace zad
{
namespace io
{
enum E_ATTRIBUTE_READ_WRITE_FLAGS
{
	//! Written or read for the editor; compared for equality, not as a bit.
	EARWF_FOR_EDITOR = 2
};

struct SAttributeReadWriteOptions
{
	s32 Flags;
	const c8* Filename;
};

class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
	virtual void serializeAttributes(IAttributes* out, SAttributeReadWriteOptions* options = nullptr) const
	{
		(void)out;
		(void)options;
	}

	virtual void deserializeAttributes(IAttributes* in, SAttributeReadWriteOptions* options = nullptr)
	{
		(void)in;
		(void)options;
	}
};
} // namespace io
} // namespace zad
