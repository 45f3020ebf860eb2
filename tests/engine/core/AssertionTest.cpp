/*
 * Checks that a failing ZAD_ASSERT dies, printing file, line and expression.
 */
#include "zadTypes.h"

#include <gtest/gtest.h>

TEST(Assertion, FailureNamesFileAndExpression)
{
	EXPECT_DEATH(ZAD_ASSERT(1 + 1 == 3), "AssertionTest.cpp:[0-9]+: 1 \\+ 1 == 3");
}
