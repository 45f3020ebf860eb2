#pragma once
// The engine's logger interface. Levels (ELOG_LEVEL, with the event record) order the lines:
// a logger drops every line below its own.
#include "IReferenceCounted.h"
#include "SEvent.h"
#include "zadTypes.h"

namespace zad
{
class ILogger : public virtual IReferenceCounted
{
public:
	virtual ~ILogger() {}

	virtual ELOG_LEVEL getLogLevel() const = 0;
	virtual void setLogLevel(ELOG_LEVEL ll) = 0;

	virtual void log(const c8* text, ELOG_LEVEL ll = ELL_INFORMATION) = 0;
	//! Logs "text: hint" as one line.
	virtual void log(const c8* text, const c8* hint, ELOG_LEVEL ll = ELL_INFORMATION) = 0;
	//! Wide texts are narrowed to the low 8 bits of each character.
	virtual void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL ll = ELL_INFORMATION) = 0;
	virtual void log(const wchar_t* text, ELOG_LEVEL ll = ELL_INFORMATION) = 0;
};
} // namespace zad
