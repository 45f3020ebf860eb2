// Compiled into every test program: the tests draw off-screen and play no sound, whatever the
// machine has. Set before main, so before SDL or EGL read them; a value already in the
// environment is kept.
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
struct SOffscreenEnvironment
{
	SOffscreenEnvironment()
	{
		setenv("EGL_PLATFORM", "surfaceless", 0);
		setenv("SDL_VIDEODRIVER", "dummy", 0);
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		// The software rasteriser draws in the calling thread and keeps no shader-cache thread:
		// worker threads still alive at exit can crash LeakSanitizer's stop-the-world pass on a
		// loaded machine.
		setenv("LP_NUM_THREADS", "0", 0);
		setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
	}
};

const SOffscreenEnvironment s_offscreenEnvironment;

// ctest runs a suite's cases in one process (cmake/ZadTestSuites.cmake): a process whose every
// case was skipped (a tool or file it needs is missing) ends with status 77, which ctest reports
// as skipped instead of passed.
class CAllSkippedStatus : public ::testing::EmptyTestEventListener
{
	void OnTestProgramEnd(const ::testing::UnitTest& unit) override
	{
		if (unit.skipped_test_count() > 0 && unit.successful_test_count() == 0 && unit.failed_test_count() == 0 &&
		    !unit.ad_hoc_test_result().Failed())
			std::exit(77);
	}
};

struct SAllSkippedStatus
{
	SAllSkippedStatus() { ::testing::UnitTest::GetInstance()->listeners().Append(new CAllSkippedStatus); }
};

const SAllSkippedStatus s_allSkippedStatus;
} // namespace
