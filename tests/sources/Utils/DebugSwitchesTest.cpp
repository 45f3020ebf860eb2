/*
 * Checks that every debug switch reads false whether set, deleted or never touched, and that
 * switches never load.
 */
#include "DebugSwitches.h"

#include <gtest/gtest.h>

TEST(DebugSwitches, EverySwitchReadsFalseEvenAfterSetting)
{
	EXPECT_FALSE(DebugSwitches::GetSwitch("ShowFPS"));
	DebugSwitches::SetSwitch("ShowFPS", true);
	EXPECT_FALSE(DebugSwitches::GetSwitch("ShowFPS"));
	DebugSwitches::DelSwitch("ShowFPS");
	EXPECT_FALSE(DebugSwitches::GetSwitch("ShowFPS"));
	EXPECT_FALSE(DebugSwitches::s_loaded);
}
