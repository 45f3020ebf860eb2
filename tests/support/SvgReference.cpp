/*
 * Builds reference RGBA pixel buffers by running external tools in a private temporary folder.
 * rsvg-convert draws an SVG over black into a PNG, and ImageMagick's convert unpacks a PNG into
 * raw 8-bit RGBA. Both functions return an empty vector when a tool is absent, when the command
 * fails, or when the raw file is not exactly width * height * 4 bytes, so callers can skip on
 * empty.
 */
#include "SvgReference.h"

#include "TestFiles.h"

namespace zadtest
{
std::vector<unsigned char> renderSvgRgba(const std::string& svgPath, int width, int height)
{
	if (!haveProgram("rsvg-convert") || !haveProgram("convert"))
		return {};
	TempDir dir;
	const std::string png = dir.file("reference.png");
	const std::string raw = dir.file("reference.rgba");
	const std::string cmd = "rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
							" -b black -o '" + png + "' '" + svgPath + "' && convert '" + png + "' -depth 8 rgba:'" +
							raw + "'";
	if (runCommand(cmd) != 0)
		return {};
	std::vector<unsigned char> out = readWholeFile(raw);
	// Sizes are widened to size_t before multiplying; a 320 x 480 picture must give 320 * 480 * 4
	// = 614400 bytes, and any other length gives empty.
	if (out.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
		return {};
	return out;
}

std::vector<unsigned char> readPngRgba(const std::string& pngPath, int width, int height)
{
	if (!haveProgram("convert"))
		return {};
	TempDir dir;
	const std::string raw = dir.file("picture.rgba");
	if (runCommand("convert '" + pngPath + "' -depth 8 rgba:'" + raw + "'") != 0)
		return {};
	std::vector<unsigned char> out = readWholeFile(raw);
	if (out.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
		return {};
	return out;
}
} // namespace zadtest
