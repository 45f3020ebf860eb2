#pragma once
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
//! Questions about the operating system the engine runs on.
class IOSOperator : public virtual IReferenceCounted
{
public:
	virtual ~IOSOperator() {}

	virtual const wchar_t* getOperationSystemVersion() const = 0;
	virtual void copyToClipboard(const c8* text) const = 0;
	//! Null when the clipboard holds no text.
	virtual c8* getTextFromClipboard() const = 0;
	//! False, with nothing written, when the speed is not known.
	virtual bool getProcessorSpeedMHz(u32* MHz) const = 0;
	//! False, with nothing written, when the sizes are not known.
	virtual bool getSystemMemory(u32* Total, u32* Avail) const = 0;
};
} // namespace zad
