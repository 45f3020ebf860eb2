/*
 * Checks CLogger and the static os::Printer front in front of it. A CLogger drops lines below its
 * level and posts the rest to its receiver as EET_LOG_TEXT_EVENT events. It prints a line to the
 * output only when it has no receiver or the receiver does not consume the line. os::Printer
 * passes log calls and level changes to whatever logger is installed in Printer::Logger, while
 * print writes straight to the chosen output. Both are global, so the fixture resets them after
 * each test.
 */
#include "CLogger.h"
#include "IEventReceiver.h"
#include "os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zad;

namespace
{
struct LoggedLine
{
	s32 eventType;
	s32 inputIndex;
	std::string text;
	ELOG_LEVEL level;
};

class RecordingReceiver : public IEventReceiver
{
public:
	explicit RecordingReceiver(bool consume) : m_consume(consume) {}

	// Text is filled in only for log events, with "<null>" for null text; the return value tells
	// the logger whether the line was consumed.
	bool OnEvent(const SEvent& event) override
	{
		LoggedLine line{event.EventType, event.InputIndex, "", ELL_NONE};
		if (event.EventType == EET_LOG_TEXT_EVENT)
		{
			line.text = event.LogEvent.Text ? event.LogEvent.Text : "<null>";
			line.level = event.LogEvent.Level;
		}
		lines.push_back(line);
		return m_consume;
	}

	std::vector<LoggedLine> lines;

private:
	bool m_consume;
};

// Takes a plain function pointer, so callers can only pass lambdas that capture nothing.
std::string stdoutOf(void (*action)(CLogger&), CLogger& logger)
{
	testing::internal::CaptureStdout();
	action(logger);
	return testing::internal::GetCapturedStdout();
}
} // namespace

TEST(Logger, StartsAtInformationLevel)
{
	CLogger logger(nullptr);
	EXPECT_EQ(ELL_INFORMATION, logger.getLogLevel());
}

TEST(Logger, DropsLinesBelowItsLevel)
{
	// A line passes when its level is at least the logger's, and at ELL_NONE only ELL_NONE lines
	// pass. Each case sends all four overloads, so the count is either 4 or 0.
	const struct
	{
		ELOG_LEVEL loggerLevel;
		ELOG_LEVEL lineLevel;
		bool passes;
	} cases[] = {
		{ELL_INFORMATION, ELL_INFORMATION, true},
		{ELL_WARNING, ELL_INFORMATION, false},
		{ELL_WARNING, ELL_WARNING, true},
		{ELL_WARNING, ELL_ERROR, true},
		{ELL_NONE, ELL_INFORMATION, false},
		{ELL_NONE, ELL_WARNING, false},
		{ELL_NONE, ELL_ERROR, false},
		{ELL_NONE, ELL_NONE, true},
	};
	for (const auto& c : cases)
	{
		RecordingReceiver receiver(true);
		CLogger logger(&receiver);
		logger.setLogLevel(c.loggerLevel);
		logger.log("line", c.lineLevel);
		logger.log("line", "hint", c.lineLevel);
		logger.log(L"line", c.lineLevel);
		logger.log(L"line", L"hint", c.lineLevel);
		EXPECT_EQ(c.passes ? 4u : 0u, receiver.lines.size())
			<< "logger level " << c.loggerLevel << ", line level " << c.lineLevel;
	}
}

TEST(Logger, PostsLogTextEventWithTextAndLevel)
{
	RecordingReceiver receiver(true);
	CLogger logger(&receiver);
	logger.log("Could not open file", ELL_WARNING);
	ASSERT_EQ(1u, receiver.lines.size());
	EXPECT_EQ(EET_LOG_TEXT_EVENT, receiver.lines[0].eventType);
	// The posted event carries input index 0.
	EXPECT_EQ(0, receiver.lines[0].inputIndex);
	EXPECT_EQ("Could not open file", receiver.lines[0].text);
	EXPECT_EQ(ELL_WARNING, receiver.lines[0].level);
}

TEST(Logger, ConsumingReceiverKeepsLinesOffStandardOutput)
{
	RecordingReceiver receiver(true);
	CLogger logger(&receiver);
	const std::string out = stdoutOf([](CLogger& l) {
		l.log("one", ELL_ERROR);
		l.log("two", "hint", ELL_ERROR);
		l.log(L"three", ELL_ERROR);
	}, logger);
	// With a consuming receiver, nothing is printed for narrow, text-and-hint or wide lines.
	EXPECT_EQ("", out);
	EXPECT_EQ(3u, receiver.lines.size());
}

TEST(Logger, PrintsLinesTheReceiverDoesNotConsume)
{
	RecordingReceiver receiver(false);
	CLogger logger(&receiver);
	const std::string out = stdoutOf([](CLogger& l) { l.log("not consumed", ELL_INFORMATION); }, logger);
	EXPECT_EQ("not consumed\n", out);
	EXPECT_EQ(1u, receiver.lines.size());
}

TEST(Logger, PrintsWithoutReceiver)
{
	CLogger logger(nullptr);
	EXPECT_EQ("alone\n", stdoutOf([](CLogger& l) { l.log("alone", ELL_INFORMATION); }, logger));
}

TEST(Logger, JoinsTextAndHintWithColon)
{
	// The colon and space are always printed, and a null text or hint prints as empty.
	const struct
	{
		const c8* text;
		const c8* hint;
		const char* printed;
	} cases[] = {
		{"Could not load", "data/a.png", "Could not load: data/a.png\n"},
		{"text", nullptr, "text: \n"},
		{nullptr, "hint", ": hint\n"},
		{nullptr, nullptr, ": \n"},
	};
	for (const auto& c : cases)
	{
		CLogger logger(nullptr);
		testing::internal::CaptureStdout();
		logger.log(c.text, c.hint, ELL_ERROR);
		EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
	}
}

TEST(Logger, NarrowsWideTextToLowBits)
{
	RecordingReceiver receiver(true);
	CLogger logger(&receiver);
	// Each wide character keeps only its low byte: 0x141 gives 0x41 'A', 0x2162 gives 'b' and
	// 0x1F663 gives 'c'; the null text still posts one empty line.
	const wchar_t text[] = {L'A', 0x141, 0x2162, 0x1F663, 0};
	logger.log(text, ELL_INFORMATION);
	const wchar_t hint[] = {0x163, L'z', 0};
	logger.log(text, hint, ELL_INFORMATION);
	logger.log(static_cast<const wchar_t*>(nullptr), ELL_INFORMATION);
	ASSERT_EQ(3u, receiver.lines.size());
	EXPECT_EQ("AAbc", receiver.lines[0].text);
	EXPECT_EQ("AAbc: cz", receiver.lines[1].text);
	EXPECT_EQ("", receiver.lines[2].text);
}

TEST(Logger, SetReceiverReplacesTheReceiver)
{
	RecordingReceiver first(true);
	RecordingReceiver second(true);
	CLogger logger(&first);
	logger.log("a", ELL_INFORMATION);
	logger.setReceiver(&second);
	logger.log("b", ELL_INFORMATION);
	ASSERT_EQ(1u, first.lines.size());
	ASSERT_EQ(1u, second.lines.size());
	EXPECT_EQ("b", second.lines[0].text);
}

class PrinterTest : public testing::Test
{
protected:
	// Printer's logger and output are static and outlive each test, so both are reset here; a null
	// output means standard output again.
	void TearDown() override
	{
		os::Printer::Logger = nullptr;
		os::Printer::setOutput(nullptr);
	}
};

TEST_F(PrinterTest, WithoutLoggerLevelIsNoneAndLogDoesNothing)
{
	// Without an installed logger, the level reads as ELL_NONE, setLogLevel has no effect and log
	// calls print nothing.
	ASSERT_EQ(nullptr, os::Printer::Logger);
	EXPECT_EQ(ELL_NONE, os::Printer::getLogLevel());
	os::Printer::setLogLevel(ELL_INFORMATION);
	EXPECT_EQ(ELL_NONE, os::Printer::getLogLevel());
	testing::internal::CaptureStdout();
	os::Printer::log("lost", ELL_ERROR);
	os::Printer::log("lost", "hint", ELL_ERROR);
	os::Printer::log(L"lost", ELL_ERROR);
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(PrinterTest, PrintReachesStandardOutputWithOrWithoutLogger)
{
	// print bypasses the logger: the receiver sees nothing, though both lines reach the output.
	testing::internal::CaptureStdout();
	os::Printer::print("first");
	RecordingReceiver receiver(true);
	CLogger logger(&receiver);
	os::Printer::Logger = &logger;
	os::Printer::print("second");
	EXPECT_EQ("first\nsecond\n", testing::internal::GetCapturedStdout());
	EXPECT_TRUE(receiver.lines.empty());
}

TEST_F(PrinterTest, ForwardsToInstalledLogger)
{
	RecordingReceiver receiver(true);
	CLogger logger(&receiver);
	os::Printer::Logger = &logger;
	// Printer's level is the installed logger's level, so the ELL_INFORMATION line below is
	// dropped.
	os::Printer::setLogLevel(ELL_WARNING);
	EXPECT_EQ(ELL_WARNING, logger.getLogLevel());
	EXPECT_EQ(ELL_WARNING, os::Printer::getLogLevel());

	os::Printer::log("dropped", ELL_INFORMATION);
	os::Printer::log("plain", ELL_WARNING);
	os::Printer::log("text", "hint", ELL_ERROR);
	os::Printer::log(L"wide", ELL_ERROR);
	ASSERT_EQ(3u, receiver.lines.size());
	EXPECT_EQ("plain", receiver.lines[0].text);
	EXPECT_EQ("text: hint", receiver.lines[1].text);
	EXPECT_EQ(ELL_ERROR, receiver.lines[1].level);
	EXPECT_EQ("wide", receiver.lines[2].text);
}

TEST_F(PrinterTest, ChosenOutputReceivesPrintedAndLoggedLines)
{
	EXPECT_EQ(stdout, os::Printer::getOutput());
	os::Printer::setOutput(stderr);
	EXPECT_EQ(stderr, os::Printer::getOutput());
	// With no receiver, the logger prints to Printer's chosen output, stderr here, and print
	// follows the same choice; the information line is below the warning level and is left out.
	CLogger logger(nullptr);
	logger.setLogLevel(ELL_WARNING);
	os::Printer::Logger = &logger;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	os::Printer::print("printed");
	os::Printer::log("below the level", ELL_INFORMATION);
	os::Printer::log("Could not read", "data/PyData/a.bin", ELL_WARNING);
	os::Printer::log(L"wide error", ELL_ERROR);
	const std::string err = testing::internal::GetCapturedStderr();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ("printed\nCould not read: data/PyData/a.bin\nwide error\n", err);
	EXPECT_EQ("", out);

	// Null gives standard output back.
	os::Printer::setOutput(nullptr);
	testing::internal::CaptureStdout();
	os::Printer::print("back");
	EXPECT_EQ("back\n", testing::internal::GetCapturedStdout());
}
