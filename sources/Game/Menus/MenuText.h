#pragma once
// Localised texts of the menus by string id, from the shell's string manager.

namespace MenuText
{
//! The text of the string id; "" without a string manager or for a missing text.
const char* Get(int stringId);
} // namespace MenuText
