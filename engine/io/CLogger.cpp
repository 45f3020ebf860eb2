/*
 * Filters each line by level, then offers it to the event receiver as a log-text event, and prints
 * it through os::Printer only when there is no receiver or the receiver does not consume it. The
 * wide and hint forms narrow or join their text and hand it to the narrow single-text form, which
 * makes the final decision.
 */
#include "CLogger.h"

#include "IEventReceiver.h"
#include "os.h"
#include "zadString.h"

namespace zad
{
CLogger::CLogger(IEventReceiver* receiver) : LogLevel(ELL_INFORMATION), Receiver(receiver)
{
}

ELOG_LEVEL CLogger::getLogLevel() const
{
	return LogLevel;
}

void CLogger::setLogLevel(ELOG_LEVEL ll)
{
	LogLevel = ll;
}

void CLogger::setReceiver(IEventReceiver* receiver)
{
	Receiver = receiver;
}

void CLogger::log(const c8* text, ELOG_LEVEL ll)
{
	if (ll < LogLevel)
		return;
	if (Receiver)
	{
		SEvent event;
		event.EventType = EET_LOG_TEXT_EVENT;
		event.InputIndex = 0;
		event.LogEvent.Text = text;
		event.LogEvent.Level = ll;
		// A true return consumes the line, so it is not also printed.
		if (Receiver->OnEvent(event))
			return;
	}
	os::Printer::print(text);
}

void CLogger::log(const c8* text, const c8* hint, ELOG_LEVEL ll)
{
	// The level is tested here only to spare the joining; the core form decides.
	if (ll < LogLevel)
		return;
	core::stringc line(text);
	line += ": ";
	line += hint;
	log(line.c_str(), ll);
}

void CLogger::log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL ll)
{
	if (ll < LogLevel)
		return;
	const core::stringc narrowText(text);
	const core::stringc narrowHint(hint);
	log(narrowText.c_str(), narrowHint.c_str(), ll);
}

void CLogger::log(const wchar_t* text, ELOG_LEVEL ll)
{
	if (ll < LogLevel)
		return;
	const core::stringc narrow(text);
	log(narrow.c_str(), ll);
}
} // namespace zad
