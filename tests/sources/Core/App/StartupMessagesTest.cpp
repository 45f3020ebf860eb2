// What the game says at start: its logger set-up and where it draws.
#include "ZadMain.h"
#include "os.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Puts the printer's logger and output back to null after each test, so no later test of the
// process inherits the game logger.
class GameLogger : public ::testing::Test
{
protected:
	void TearDown() override
	{
		zad::os::Printer::Logger = nullptr;
		zad::os::Printer::setOutput(nullptr);
	}
};
} // namespace

TEST_F(GameLogger, WarningsErrorsAndPrintedLinesReachStandardErrorOnly)
{
	InstallGameLogger();
	InstallGameLogger(); // a second call changes nothing
	ASSERT_NE(nullptr, zad::os::Printer::Logger);
	// The game logger filters at the warning level, so the information line below reaches neither
	// stream.
	EXPECT_EQ(zad::ELL_WARNING, zad::os::Printer::getLogLevel());
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	zad::os::Printer::log("Dozazevi Engine version 1.4.2", zad::ELL_INFORMATION);
	// A message with a hint comes out as one line, the message, a colon and the hint.
	zad::os::Printer::log("[PyData Arrays] : corrupt row count, table left empty: AITable", "ai_pyarray.bin",
						  zad::ELL_WARNING);
	zad::os::Printer::log("Could not load texture", "./data/menus/splash_final.tga", zad::ELL_ERROR);
	// A printed line goes to standard error as well, with no level to filter it.
	zad::os::Printer::print("[PyData Arrays] : ERROR LOADING \"PyData/ai_pyarray.bin\"");
	const std::string err = testing::internal::GetCapturedStderr();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ("[PyData Arrays] : corrupt row count, table left empty: AITable: ai_pyarray.bin\n"
			  "Could not load texture: ./data/menus/splash_final.tga\n"
			  "[PyData Arrays] : ERROR LOADING \"PyData/ai_pyarray.bin\"\n",
			  err);
	EXPECT_EQ("", out);
}

// Off-screen, the message is the same whether the display is missing or names one; only an
// on-screen case names its display.
TEST(StartupMessages, SayWhereTheGameDrawsAndHowToStopIt)
{
	const struct
	{
		bool offscreen;
		const char* display;
		const char* expected;
	} cases[] = {
		{false, ":0", "Mirefall is drawing in its window on display :0: close the window, or press Ctrl-C here, to quit.\n"},
		{true, nullptr,
		 "no display: drawing off-screen\n"
		 "Mirefall is running with nothing to see: press Ctrl-C to stop it. Its screen can be seen\n"
		 "on a virtual display with a screenshot (README.md shows how).\n"},
		{true, ":4093",
		 "no display: drawing off-screen\n"
		 "Mirefall is running with nothing to see: press Ctrl-C to stop it. Its screen can be seen\n"
		 "on a virtual display with a screenshot (README.md shows how).\n"},
	};
	// The streamed display names the failing case, with "(none)" for a null display.
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, DescribeDrawing(c.offscreen, c.display)) << (c.display ? c.display : "(none)");
}
