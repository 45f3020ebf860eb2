/*
 * Returns the version text given at construction; clipboard, processor speed and memory queries do
 * nothing, give null or return false.
 */
#include "COSOperator.h"

namespace zad
{
COSOperator::COSOperator(const c8* osVersion) : OperatingSystem(osVersion ? osVersion : "")
{
}

const wchar_t* COSOperator::getOperationSystemVersion() const
{
	return OperatingSystem.c_str();
}

void COSOperator::copyToClipboard(const c8* /*text*/) const
{
}

c8* COSOperator::getTextFromClipboard() const
{
	return nullptr;
}

bool COSOperator::getProcessorSpeedMHz(u32* /*MHz*/) const
{
	return false;
}

bool COSOperator::getSystemMemory(u32* /*Total*/, u32* /*Avail*/) const
{
	return false;
}
} // namespace zad
