#include "utility.h"

#include <cstdio>
#include <cstring>

namespace gameswf
{
namespace
{
log_callback s_log_callback = nullptr;
bool s_verbose_parse = false;
const char* s_log_source = nullptr;
// The first error line since clear_first_error: the cause, where the lines after it tell only
// what the cause stopped.
char s_first_error[1024] = {};

void emit(bool error, const char* format, va_list args)
{
	char line[1024];
	vsnprintf(line, sizeof(line), format, args);
	if (error && !s_first_error[0])
		std::memcpy(s_first_error, line, sizeof(line));
	if (s_log_callback)
		s_log_callback(error, line);
	else
		fprintf(stderr, "%s%s\n", error ? "error: " : "", line);
}
} // namespace

void register_log_callback(log_callback callback)
{
	s_log_callback = callback;
}

log_source_scope::log_source_scope(const char* source) : m_previous(s_log_source)
{
	// An empty source is a movie not loaded: its lines name no movie, not an outer one.
	s_log_source = source && *source ? source : nullptr;
}

log_source_scope::~log_source_scope()
{
	s_log_source = m_previous;
}

const char* get_log_source()
{
	return s_log_source;
}

const char* get_first_error()
{
	return s_first_error;
}

void clear_first_error()
{
	s_first_error[0] = 0;
}

void set_verbose_parse(bool verbose)
{
	s_verbose_parse = verbose;
}

bool get_verbose_parse()
{
	return s_verbose_parse;
}

void log_msg(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	emit(false, format, args);
	va_end(args);
}

void log_error(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	emit(true, format, args);
	va_end(args);
}

void log_parse(const char* format, ...)
{
	if (!s_verbose_parse)
		return;
	va_list args;
	va_start(args, format);
	emit(false, format, args);
	va_end(args);
}
} // namespace gameswf
