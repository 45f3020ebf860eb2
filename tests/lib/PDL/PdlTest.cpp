#include "PDL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Sets the three locale variables for one test (null unsets) and puts them back afterwards.
class LocaleVariables
{
public:
	LocaleVariables(const char* all, const char* messages, const char* lang)
	{
		save();
		set("LC_ALL", all);
		set("LC_MESSAGES", messages);
		set("LANG", lang);
	}
	~LocaleVariables()
	{
		for (int i = 0; i < 3; ++i)
			set(k_names[i], m_had[i] ? m_saved[i].c_str() : nullptr);
	}

private:
	static void set(const char* name, const char* value)
	{
		if (value)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	void save()
	{
		for (int i = 0; i < 3; ++i)
		{
			const char* v = std::getenv(k_names[i]);
			m_had[i] = v != nullptr;
			m_saved[i] = v ? v : "";
		}
	}
	static constexpr const char* k_names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
	bool m_had[3];
	std::string m_saved[3];
};

std::string language(int size = 512)
{
	char buffer[512];
	std::memset(buffer, 'Q', sizeof(buffer));
	EXPECT_EQ(PDL_NOERROR, PDL_GetLanguage(buffer, size));
	return buffer;
}
} // namespace

TEST(PDL, LanguageComesFromFirstSetLocaleVariable)
{
	const struct
	{
		const char* all;
		const char* messages;
		const char* lang;
		const char* expected;
	} cases[] = {
		{"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR"},
		{nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
		{"", "", "ja_JP.UTF-8", "ja_JP"},
		{nullptr, nullptr, "es_ES@euro", "es_ES"},
		{nullptr, nullptr, "it_IT.ISO-8859-15@euro", "it_IT"},
		{nullptr, nullptr, "C", "C"},
		{nullptr, nullptr, nullptr, ""},
	};
	for (const auto& c : cases)
	{
		LocaleVariables vars(c.all, c.messages, c.lang);
		EXPECT_EQ(c.expected, language()) << c.expected;
	}
}

TEST(PDL, LanguageIsCutToTheBuffer)
{
	LocaleVariables vars(nullptr, nullptr, "fr_FR.UTF-8");
	EXPECT_EQ("fr", language(3));
	EXPECT_EQ("", language(1));
}

TEST(PDL, LanguageRefusesMissingBuffer)
{
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_GetLanguage(nullptr, 512));
	char buffer[4] = {'Q', 'Q', 'Q', 'Q'};
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_GetLanguage(buffer, 0));
	EXPECT_EQ('Q', buffer[0]);
}

TEST(PDL, SettingsCallsSucceedWithoutEffect)
{
	LocaleVariables vars(nullptr, nullptr, "en_GB.UTF-8");
	EXPECT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(false));
	EXPECT_EQ(PDL_NOERROR, PDL_NotifyMusicPlaying(true));
	EXPECT_EQ(PDL_NOERROR, PDL_SetOrientation(3));
	EXPECT_EQ(PDL_NOERROR, PDL_BannerMessagesEnable(false));
	EXPECT_EQ("en_GB", language());
}
