#pragma once
// The engine's own logger installed for the lifetime of the object, with every line it passes
// on kept with its level.
#include <string>
#include <utility>
#include <vector>

#include "CLogger.h"
#include "IEventReceiver.h"
#include "os.h"

namespace zadtest
{
class EngineLogCapture : public zad::IEventReceiver
{
public:
	EngineLogCapture() : m_logger(this), m_previous(zad::os::Printer::Logger)
	{
		m_logger.setLogLevel(zad::ELL_INFORMATION);
		zad::os::Printer::Logger = &m_logger;
	}
	~EngineLogCapture() override { zad::os::Printer::Logger = m_previous; }
	EngineLogCapture(const EngineLogCapture&) = delete;
	EngineLogCapture& operator=(const EngineLogCapture&) = delete;

	bool OnEvent(const zad::SEvent& event) override
	{
		if (event.EventType == zad::EET_LOG_TEXT_EVENT && event.LogEvent.Text)
			lines.push_back(std::make_pair(std::string(event.LogEvent.Text), event.LogEvent.Level));
		return true;
	}

	//! Whether a line contains the text.
	bool contains(const std::string& text) const { return count(text) > 0; }

	//! Lines that contain the text.
	size_t count(const std::string& text) const
	{
		size_t n = 0;
		for (const auto& line : lines)
			if (line.first.find(text) != std::string::npos)
				++n;
		return n;
	}

	//! Lines of the level.
	size_t countAt(zad::ELOG_LEVEL level) const
	{
		size_t n = 0;
		for (const auto& line : lines)
			n += line.second == level ? 1 : 0;
		return n;
	}

	std::vector<std::pair<std::string, zad::ELOG_LEVEL> > lines;

private:
	zad::CLogger m_logger;
	zad::ILogger* m_previous;
};
} // namespace zadtest
