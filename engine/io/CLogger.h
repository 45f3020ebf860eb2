#pragma once
#include "ILogger.h"

namespace zad
{
class IEventReceiver;

//! Filters by level, offers each line to the event receiver and prints it when the receiver
//! does not consume it.
class CLogger : public ILogger
{
public:
	//! The receiver is borrowed: the logger holds no reference and never deletes it.
	explicit CLogger(IEventReceiver* receiver);

	ELOG_LEVEL getLogLevel() const override;
	void setLogLevel(ELOG_LEVEL ll) override;

	void log(const c8* text, ELOG_LEVEL ll = ELL_INFORMATION) override;
	void log(const c8* text, const c8* hint, ELOG_LEVEL ll = ELL_INFORMATION) override;
	void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL ll = ELL_INFORMATION) override;
	void log(const wchar_t* text, ELOG_LEVEL ll = ELL_INFORMATION) override;

	//! The device calls this whenever its own receiver changes.
	void setReceiver(IEventReceiver* receiver);

private:
	ELOG_LEVEL LogLevel;
	IEventReceiver* Receiver;
};
} // namespace zad
