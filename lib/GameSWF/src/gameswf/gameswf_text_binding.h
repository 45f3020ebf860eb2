#pragma once
// What scripts need of an edit-text character: its text and HTML text. The edit-text
// character (class test EDIT_TEXT) implements this next to its character base; scripts then
// read and write "text" and "htmlText" (and, as for every clip, "_visible" and "_alpha").
#include <string>

namespace gameswf
{
class as_text_field
{
public:
	virtual ~as_text_field() = default;
	//! The current text, as HTML when html is set.
	virtual std::string as_get_text(bool html) const = 0;
	//! Replaces the text (html: the text is HTML to lay out).
	virtual void as_set_text(const std::string& text, bool html) = 0;
};
} // namespace gameswf
