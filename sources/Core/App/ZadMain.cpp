// Process entry until the application shell is built: records the executable's folder and
// checks that the data folder is there.
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int ZadMain(int argc, char** argv)
{
	std::string exe;
	char link[4096];
	const ssize_t n = readlink("/proc/self/exe", link, sizeof(link) - 1);
	if (n > 0)
		exe.assign(link, static_cast<size_t>(n));
	else if (argc > 0 && argv[0])
		exe = argv[0];
	const std::string dir = exe.substr(0, exe.find_last_of('/') + 1);
	const std::string data = dir + "data";
	struct stat st;
	if (stat(data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
	{
		std::fprintf(stderr, "The game's data folder is missing: looked for \"%s\".\n", data.c_str());
		return 1;
	}
	return 0;
}
