#pragma once
// A test fixture over the fixture writer's design data, loaded once per test suite, with the
// string manager of the first language installed in recording rules for every test.
#include "DataTestSupport.h"
#include "RulesTestSupport.h"
#include "StringManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace rulestest
{
class DesignTextsTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_set = new datatest::FixtureSet();
		s_loader = datatest::loadAll(*s_set).release();
	}
	static void TearDownTestSuite()
	{
		delete s_loader;
		delete s_set;
		s_loader = nullptr;
		s_set = nullptr;
	}
	void SetUp() override
	{
		ASSERT_TRUE(s_set && s_set->ok());
		m_strings.reset(new StringManager(&s_set->files()));
		m_strings->switchPack(0, false);
		m_rules.strings = m_strings.get();
	}
	void TearDown() override { m_rules.strings = nullptr; }

	static inline datatest::FixtureSet* s_set = nullptr;
	static inline PyDataArrays* s_loader = nullptr;
	std::unique_ptr<StringManager> m_strings;
	RecordingRules m_rules;
};
} // namespace rulestest
