#pragma once
// Reference pictures from SVG files: drawn by rsvg-convert (librsvg) and turned into raw RGBA
// by ImageMagick, for comparing what the engine draws with an independent renderer.
#include <string>
#include <vector>

namespace zadtest
{
//! The SVG drawn at width x height over black, as RGBA rows from the top; empty when
//! rsvg-convert or ImageMagick's convert is missing or fails.
std::vector<unsigned char> renderSvgRgba(const std::string& svgPath, int width, int height);
//! A PNG of width x height (another player's picture) as RGBA rows from the top; empty when
//! ImageMagick's convert is missing, the file cannot be read or its size differs.
std::vector<unsigned char> readPngRgba(const std::string& pngPath, int width, int height);
} // namespace zadtest
