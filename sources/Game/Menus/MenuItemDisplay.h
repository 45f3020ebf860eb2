#pragma once
// How the item screens show an item: its name in the colours of its font palette row, and a
// description built from its stats line, its requirements line and one line per power, and the
// numbers and texts the item screens show. The inventory details sheet's item display
// (MenuCharMenu_InvDetails::doItemDisplay), which the merchant lists share, is built on it.
#include "gameswf_character.h"
#include "zadTypes.h"

#include <string>

class ItemInstance;
class RenderFX;

namespace MenuItemDisplay
{
//! The text in the colours of a font palette row: the colour transform with the multiplier
//! 0xFF000000 and the row's text colour added, and the row's glow colour on filter 0. A row
//! outside the table leaves the colours alone.
void ApplyFontDef(RenderFX* movie, gameswf::character* text, zad::s32 fontRow);
//! The stats text; a line break when the text so far is not empty, then the requirements
//! text; then per power a line break (again only after some text) and its description.
std::string Description(const ItemInstance& item);
//! The number formatted by the string manager with "^d"; plain decimal without one.
std::string FormatNumber(zad::s32 n);
//! The localised text of a string id; empty without a string manager.
std::string Text(zad::s32 id);
} // namespace MenuItemDisplay
