/*
 * Item screens use these helpers to colour a text clip from a font palette row, build an item's
 * description, and format numbers and string ids through the game rules' string manager, with
 * plain decimal or an empty string when there is none.
 */
#include "MenuItemDisplay.h"

#include "Arrays.h"
#include "GameRules.h"
#include "ItemInstance.h"
#include "StringManager.h"
#include "menufx.h"

namespace MenuItemDisplay
{
void ApplyFontDef(RenderFX* movie, gameswf::character* text, zad::s32 fontRow)
{
	const Structs::FontColorDef* def = Arrays::FontPalette::row(fontRow);
	if (!movie || !text || !def)
		return;
	movie->SetColorTransform(text, 0xFF000000u, def->textColor);
	movie->SetColorFilter(text, 0, def->glowColor);
}

std::string Description(const ItemInstance& item)
{
	// With an empty stats and requirements text and two powers, the result is "p0\np1" with no
	// leading break.
	std::string text = item.GetStatsText();
	if (!text.empty())
		text += "\n";
	text += item.GetReqsText();
	for (int i = 0; i < item.GetNumPowers(); ++i)
	{
		if (!text.empty())
			text += "\n";
		text += item.GetPowerDesc(i);
	}
	return text;
}

std::string FormatNumber(zad::s32 n)
{
	const StringManager* strings = GameRules::GetStrings();
	if (!strings)
		return std::to_string(n);
	std::string out;
	strings->parse(out, "^d", static_cast<int>(n));
	return out;
}

std::string Text(zad::s32 id)
{
	const StringManager* strings = GameRules::GetStrings();
	return strings ? std::string(strings->getString(id)) : std::string();
}
} // namespace MenuItemDisplay
