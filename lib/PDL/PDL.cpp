#include "PDL.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The locale variables in the order the C library ranks them for messages.
const char* const k_languageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

const char* userLocale()
{
	for (const char* name : k_languageVariables)
	{
		const char* value = std::getenv(name);
		if (value && value[0])
			return value;
	}
	return "";
}
} // namespace

extern "C" {

PDL_Err PDL_ScreenTimeoutEnable(bool /*enable*/)
{
	return PDL_NOERROR;
}

PDL_Err PDL_NotifyMusicPlaying(bool /*playing*/)
{
	return PDL_NOERROR;
}

PDL_Err PDL_SetOrientation(int /*orientation*/)
{
	return PDL_NOERROR;
}

PDL_Err PDL_BannerMessagesEnable(bool /*enable*/)
{
	return PDL_NOERROR;
}

PDL_Err PDL_GetLanguage(char* buffer, int bufferSize)
{
	if (!buffer || bufferSize <= 0)
		return PDL_EINVALIDINPUT;
	const char* locale = userLocale();
	// "fr_FR.UTF-8@euro": the codeset and modifier could hold letters that look like a
	// language code, so only the language and territory are handed on.
	const size_t length = std::strcspn(locale, ".@");
	const size_t kept = length < static_cast<size_t>(bufferSize - 1) ? length : static_cast<size_t>(bufferSize - 1);
	std::memcpy(buffer, locale, kept);
	buffer[kept] = 0;
	return PDL_NOERROR;
}

PDL_Err PDL_LaunchBrowser(const char* url)
{
	return url && url[0] ? PDL_NOERROR : PDL_EINVALIDINPUT;
}
}
