#pragma once
// The kit's log: one callback receives every line (errors and parse details alike); without a
// callback lines go to standard error. Parse details are written only in verbose-parse mode.
#include <cstdarg>

namespace gameswf
{
typedef void (*log_callback)(bool error, const char* message);

void register_log_callback(log_callback callback);
void set_verbose_parse(bool verbose);
bool get_verbose_parse();

//! While one lives, the lines written name this source (a movie's path): a line about a clip
//! then says which movie holds it. Scopes nest; the innermost one names the source.
class log_source_scope
{
public:
	explicit log_source_scope(const char* source);
	~log_source_scope();
	log_source_scope(const log_source_scope&) = delete;
	log_source_scope& operator=(const log_source_scope&) = delete;

private:
	const char* m_previous;
};
//! The innermost scope's source, null outside every scope.
const char* get_log_source();

//! The first error line written since clear_first_error ("" when none): the cause a caller
//! names when an operation it asked for failed (the lines after it say what the cause stopped,
//! such as the movie not loading).
const char* get_first_error();
void clear_first_error();

//! One line of information, printf formatted.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! One line about a failure, printf formatted.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! A parse detail, written only in verbose-parse mode.
void log_parse(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace gameswf
