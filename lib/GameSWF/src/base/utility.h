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

//! One line of information, printf formatted.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! One line about a failure, printf formatted.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! A parse detail, written only in verbose-parse mode.
void log_parse(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace gameswf
