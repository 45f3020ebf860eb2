#pragma once
#include "IOSOperator.h"
#include "zadString.h"

namespace zad
{
//! A phone has no clipboard and reports neither processor speed nor memory; the operator
//! only answers the version text it was made with.
class COSOperator : public IOSOperator
{
public:
	explicit COSOperator(const c8* osVersion);

	const wchar_t* getOperationSystemVersion() const override;
	void copyToClipboard(const c8* text) const override;
	c8* getTextFromClipboard() const override;
	bool getProcessorSpeedMHz(u32* MHz) const override;
	bool getSystemMemory(u32* Total, u32* Avail) const override;

private:
	core::stringw OperatingSystem;
};
} // namespace zad
