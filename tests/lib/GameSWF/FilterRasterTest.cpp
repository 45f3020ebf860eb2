// The raster filters on real pixels: Gaussian weights, the separable blur on 1- and 4-byte
// pictures against a float32 numpy reference and ImageMagick's convolution, drop shadows,
// glows and knockouts against the numpy reference, and the small raster operations.
#include "KitTestSupport.h"

#include "gameswf_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace gameswf;
using namespace kittest;
typedef filter_engine fe;

namespace
{
std::string scriptPath()
{
	return std::string(ZAD_TEST_SOURCE_DIR) + "/filter_reference.py";
}

// Tests run in parallel processes: each gets files of its own.
std::string tempPath(const std::string& name)
{
	return ::testing::TempDir() + "gameswf_filter_" + std::to_string(getpid()) + "_" + name;
}

void writeBytes(const std::string& path, const std::vector<Uint8>& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string fmt(float v)
{
	char buf[32];
	snprintf(buf, sizeof(buf), "%.9g", static_cast<double>(v));
	return buf;
}

fe::raster wholeRaster(std::vector<Uint8>* pixels, int w, int h, int bpp)
{
	fe::raster r;
	r.data = pixels->data();
	r.width = w;
	r.height = h;
	r.pitch = w * bpp;
	r.bpp = bpp;
	return r;
}

filter blurFilter(float bx, float by)
{
	filter f;
	f.id = filter::BLUR;
	f.blur_x = bx;
	f.blur_y = by;
	f.passes = 1;
	return f;
}

// Deterministic pictures with edges, gradients and (for 4 bytes) varying alpha.
std::vector<Uint8> testPicture(int w, int h, int bpp)
{
	std::vector<Uint8> p(static_cast<size_t>(w) * h * bpp);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
		{
			Uint8* q = &p[(static_cast<size_t>(y) * w + x) * bpp];
			const bool box = x > w / 4 && x < 3 * w / 4 && y > h / 3 && y < 2 * h / 3;
			q[0] = static_cast<Uint8>(box ? 250 : (x * 37 + y * 11) % 97);
			if (bpp == 4)
			{
				q[1] = static_cast<Uint8>((x * 5 + y * 3) & 0xFF);
				q[2] = static_cast<Uint8>(255 - x * 4);
				q[3] = static_cast<Uint8>(box ? 255 : (x + y) % 3 == 0 ? 0 : (x * 13 + y * 7) % 256);
			}
		}
	return p;
}

// The kit's blur of a picture: apply() with a blur filter; the result where params.dst says.
std::vector<Uint8> kitBlur(const std::vector<Uint8>& picture, int w, int h, int bpp, float bx, float by)
{
	std::vector<Uint8> a = picture, b(picture.size(), 0);
	const filter f = blurFilter(bx, by);
	fe::params p;
	p.filter = &f;
	p.src = wholeRaster(&a, w, h, bpp);
	p.dst = wholeRaster(&b, w, h, bpp);
	fe::apply(&p);
	return p.dst.data == a.data() ? a : b;
}

std::vector<Uint8> reference(const std::string& args, const std::vector<Uint8>& in, size_t outSize)
{
	const std::string inPath = tempPath("in.raw"), outPath = tempPath("out.raw");
	writeBytes(inPath, in);
	std::remove(outPath.c_str());
	runCommand("/usr/bin/python3 '" + scriptPath() + "' " + args + " '" + inPath + "' '" + outPath + "'");
	std::vector<Uint8> out = readFile(outPath);
	std::remove(inPath.c_str());
	std::remove(outPath.c_str());
	EXPECT_EQ(out.size(), outSize) << "numpy reference missing? " << args;
	return out;
}

int maxDifference(const std::vector<Uint8>& a, const std::vector<Uint8>& b)
{
	if (a.size() != b.size())
		return 256;
	int worst = 0;
	for (size_t i = 0; i < a.size(); ++i)
		worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
	return worst;
}

std::vector<float> parseFloats(const std::string& text)
{
	std::istringstream in(text);
	std::vector<float> v;
	float f;
	while (in >> f)
		v.push_back(f);
	return v;
}
} // namespace

TEST(SwfFilterRaster, GaussianWeightsFollowTheWorkedExample)
{
	float w[2 * fe::MAX_RADIUS + 1];
	gaussian_kernel(w, 1);
	const double s = 1 + 2 * std::exp(-2.0);
	EXPECT_NEAR(w[0], std::exp(-2.0) / s, 1e-7);
	EXPECT_NEAR(w[1], 1 / s, 1e-7);
	EXPECT_EQ(w[0], w[2]);
	gaussian_kernel(w, 0);
	EXPECT_EQ(w[0], 1.0f);
	for (int r : {1, 2, 5, 33, 127})
	{
		SCOPED_TRACE(r);
		gaussian_kernel(w, r);
		const std::vector<float> want =
			parseFloats(runCommand("/usr/bin/python3 '" + scriptPath() + "' kernel " + std::to_string(r)));
		ASSERT_EQ(want.size(), static_cast<size_t>(2 * r + 1));
		for (int k = 0; k < 2 * r + 1; ++k)
			EXPECT_NEAR(w[k], want[k], 1e-6f * std::max(1e-3f, want[k])) << k;
	}
}

TEST(SwfFilterRaster, BlurAmountsMapToRadii)
{
	struct Case
	{
		float Blur;
		int Radius;
	};
	const Case cases[] = {{0, -1},	 {0.4f, -1},  {0.5f, 0},	{0.75f, 0},	 {1, 1},		   {2.9f, 2},
						  {127, 127}, {128, 127}, {255, 127}, {1e9f, 127}, {-3, -1}, {std::nanf(""), -1}};
	for (const Case& c : cases)
		EXPECT_EQ(fe::get_radius(c.Blur), c.Radius) << c.Blur;
}

// Half-pixel blurs write nothing; radius 0 passes the picture through; huge blurs are cut to
// the weight table (ASan would catch a read past it).
TEST(SwfFilterRaster, SmallAndHugeBlursAreSafe)
{
	const int w = 300, h = 3;
	const std::vector<Uint8> picture = testPicture(w, h, 1);
	std::vector<Uint8> dst(picture.size(), 0x77);
	std::vector<Uint8> src = picture;
	filter f = blurFilter(0.4f, 0.4f);
	fe::params p;
	p.filter = &f;
	p.src = wholeRaster(&src, w, h, 1);
	p.dst = wholeRaster(&dst, w, h, 1);
	fe::apply_blur_h(p);
	EXPECT_EQ(dst, std::vector<Uint8>(picture.size(), 0x77));

	EXPECT_EQ(kitBlur(picture, w, h, 1, 0.75f, 0.75f), picture);
	EXPECT_EQ(kitBlur(picture, w, h, 1, 200, 0), kitBlur(picture, w, h, 1, 127, 0));
	EXPECT_EQ(kitBlur(picture, w, h, 1, 255.5f, 0), kitBlur(picture, w, h, 1, 127, 0));
}

TEST(SwfFilterRaster, ResultRasterFollowsThePassCount)
{
	std::vector<Uint8> a = testPicture(8, 8, 1), b(64, 0);
	struct Case
	{
		float Bx, By;
		bool InSource;
	};
	for (const Case& c : {Case{0, 0, true}, Case{2, 0, false}, Case{0, 2, false}, Case{2, 2, true}})
	{
		const filter f = blurFilter(c.Bx, c.By);
		fe::params p;
		p.filter = &f;
		p.src = wholeRaster(&a, 8, 8, 1);
		p.dst = wholeRaster(&b, 8, 8, 1);
		fe::apply(&p);
		EXPECT_EQ(p.dst.data, c.InSource ? a.data() : b.data()) << c.Bx << " " << c.By;
	}
}

TEST(SwfFilterRaster, LitPixelAtTheLeftEdgeSpreadsRightOnly)
{
	std::vector<Uint8> src(8, 0), dst(8, 0);
	src[0] = 255;
	const filter f = blurFilter(2, 0);
	fe::params p;
	p.filter = &f;
	p.src = wholeRaster(&src, 8, 1, 1);
	p.dst = wholeRaster(&dst, 8, 1, 1);
	fe::apply_blur_h(p);
	float w[5];
	gaussian_kernel(w, 2);
	EXPECT_EQ(dst[0], static_cast<int>(w[2] * 255));
	EXPECT_EQ(dst[1], static_cast<int>(w[3] * 255));
	EXPECT_EQ(dst[2], static_cast<int>(w[4] * 255));
	EXPECT_EQ(dst[3], 0);
}

TEST(SwfFilterRaster, BlurMatchesTheFloat32Reference)
{
	struct Case
	{
		int W, H, Bpp;
		float Bx, By;
		int Tolerance; // bytes are truncated after each pass, the reference keeps floats
	};
	const Case cases[] = {
		{53, 37, 1, 3, 3, 2}, {53, 37, 1, 6, 1.5f, 2}, {53, 37, 1, 0, 4, 1},	  {53, 37, 1, 2.5f, 0, 1},
		{41, 29, 4, 3, 3, 3}, {41, 29, 4, 5, 0, 1},	   {41, 29, 4, 0.4f, 2, 1}, {41, 29, 4, 7, 2, 3},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Bpp) + " bytes, blur " + fmt(c.Bx) + " x " + fmt(c.By));
		const std::vector<Uint8> picture = testPicture(c.W, c.H, c.Bpp);
		const std::vector<Uint8> got = kitBlur(picture, c.W, c.H, c.Bpp, c.Bx, c.By);
		const std::vector<Uint8> want = reference("blur " + std::to_string(c.W) + " " + std::to_string(c.H) + " " +
													  std::to_string(c.Bpp) + " " + fmt(c.Bx) + " " + fmt(c.By),
												  picture, picture.size());
		EXPECT_LE(maxDifference(got, want), c.Tolerance);
	}
}

// ImageMagick convolves with the same weights (one row kernel, then one column kernel); its
// edges use virtual pixels, so only pixels whose window lies inside the picture compare.
TEST(SwfFilterRaster, BlurMatchesImageMagickConvolutionInside)
{
	const int w = 64, h = 48, rx = 4, ry = 3;
	const std::vector<Uint8> picture = testPicture(w, h, 1);
	const std::string in = tempPath("im.pgm");
	{
		std::ofstream out(in, std::ios::binary);
		out << "P5\n" << w << " " << h << "\n255\n";
		out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
	}
	auto kernelText = [](int r, bool row)
	{
		float weights[2 * fe::MAX_RADIUS + 1];
		gaussian_kernel(weights, r);
		std::string k = row ? std::to_string(2 * r + 1) + "x1:" : "1x" + std::to_string(2 * r + 1) + ":";
		for (int i = 0; i < 2 * r + 1; ++i)
			k += (i ? "," : " ") + fmt(weights[i]);
		return k;
	};
	const std::string out = runCommand("convert '" + in + "' -morphology Convolve '" + kernelText(rx, true) +
									   "' -morphology Convolve '" + kernelText(ry, false) + "' -depth 8 gray:-");
	std::remove(in.c_str());
	if (out.size() != picture.size())
		GTEST_SKIP() << "ImageMagick missing";
	const std::vector<Uint8> got = kitBlur(picture, w, h, 1, rx, ry);
	int worst = 0, compared = 0;
	for (int y = ry; y < h - ry; ++y)
		for (int x = rx; x < w - rx; ++x, ++compared)
			worst = std::max(worst, std::abs(int(got[y * w + x]) - int(Uint8(out[y * w + x]))));
	EXPECT_GT(compared, 2000);
	EXPECT_LE(worst, 2);
}

namespace
{
struct ShadowCase
{
	const char* Name;
	int Kind;
	float Bx, By, Angle, Distance;
	Uint32 Argb;
	float Strength;
	int Flags;
};

// The kit's drop shadow or glow of a w x h picture, in a destination of the size prepare gives.
std::vector<Uint8> kitShadow(std::vector<Uint8>* picture, int w, int h, const ShadowCase& c)
{
	filter f;
	f.id = c.Kind;
	f.color = c.Argb;
	f.blur_x = c.Bx;
	f.blur_y = c.By;
	f.flags = c.Flags;
	// The strength's two bytes, where the reader puts them.
	const int raw = static_cast<int>(std::lround(c.Strength * 256));
	const filter_bits bits{Uint8((raw >> 15) & 1), Uint8((raw >> 14) & 1), Uint8((raw >> 13) & 1), 0};
	if (c.Kind == filter::DROP_SHADOW)
	{
		f.angle = c.Angle;
		f.distance = c.Distance;
		f.strength = static_cast<Sint8>(raw & 0xFF);
		f.shadow_bits = bits;
		f.shadow_passes = (raw >> 8) & 31;
	}
	else
	{
		f.glow_strength = static_cast<Sint8>(raw & 0xFF);
		f.glow_bits = bits;
		f.glow_passes = (raw >> 8) & 31;
	}
	EXPECT_FLOAT_EQ(f.get_strength(), c.Strength);
	fe::params p;
	p.filter = &f;
	p.src = wholeRaster(picture, w, h, 4);
	fe::prepare(&p);
	const int dw = p.dst.width, dh = p.dst.height;
	std::vector<Uint8> dst(static_cast<size_t>(dw) * dh * 4, 0x55), scratch(dst.size(), 0x66);
	p.dst = wholeRaster(&dst, dw, dh, 4);
	p.scratch = wholeRaster(&scratch, dw, dh, 4);
	fe::apply(&p);
	return dst;
}

std::vector<Uint8> referenceShadow(const std::vector<Uint8>& picture, int w, int h, const ShadowCase& c,
								   size_t outSize)
{
	char args[256];
	snprintf(args, sizeof(args), "shadow %d %d %s %s %s %s %08x %s %d", w, h, fmt(c.Bx).c_str(), fmt(c.By).c_str(),
			 fmt(c.Kind == filter::GLOW ? 0 : c.Angle).c_str(), fmt(c.Kind == filter::GLOW ? 0 : c.Distance).c_str(),
			 c.Argb, fmt(c.Strength).c_str(), c.Flags);
	return reference(args, picture, outSize);
}
} // namespace

TEST(SwfFilterRaster, ShadowsAndGlowsMatchTheFloat32Reference)
{
	const ShadowCase cases[] = {
		{"outer shadow", filter::DROP_SHADOW, 3, 3, 0.785398f, 5, 0xC0102030, 1, 0x20},
		{"shadow up-left, uneven blur", filter::DROP_SHADOW, 5, 1, 3.5f, 4, 0xFF000000, 1.5f, 0x20},
		{"unblurred shadow", filter::DROP_SHADOW, 0, 0, 0, 3, 0x80FF0000, 1, 0x20},
		{"inner shadow", filter::DROP_SHADOW, 2, 2, 0.785398f, 3, 0xFF000000, 1, 0xA0},
		{"shadow alone", filter::DROP_SHADOW, 2, 2, 1.2f, 2, 0xFF0000FF, 1, 0x00},
		{"glow", filter::GLOW, 4, 4, 0, 0, 0xFFFFFF00, 2, 0x20},
		{"knockout glow", filter::GLOW, 3, 3, 0, 0, 0xFF00FF00, 1, 0x60},
		{"inner knockout glow", filter::GLOW, 3, 2, 0, 0, 0xFFFF00FF, 2.5f, 0xE0},
	};
	const int w = 24, h = 18;
	std::vector<Uint8> picture = testPicture(w, h, 4);
	for (const ShadowCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<Uint8> dst = kitShadow(&picture, w, h, c);
		const std::vector<Uint8> want = referenceShadow(picture, w, h, c, dst.size());
		EXPECT_LE(maxDifference(dst, want), 4);
	}
}

// A small clip with a wide blur (the size a fuzzed movie asked for: 40 x 30 pixels, blur 100,
// a 240 x 230 picture) is mostly empty margin. Summing every window whole (cut only at the
// picture's edges) takes over 17 million terms; the passes sum only the terms of pixels that
// add something, and an inner glow is blurred only where it shows. The pictures stay those of
// the float32 reference.
TEST(SwfFilterRaster, WideBlursAroundSmallPicturesSumOnlyWhatReachesThem)
{
	const int w = 40, h = 30, r = 100, W = w + 2 * r, H = h + 2 * r;
	const Uint64 window = 2 * r + 1;
	// Around the picture: its rows along whole lines, then whole columns over its rows.
	const Uint64 around = Uint64(h) * W * w + Uint64(W) * H * h;
	// Inside: its columns along every row, then its rectangle, with whole windows.
	const Uint64 inside = (Uint64(H) * w + Uint64(w) * h) * window;
	std::vector<Uint8> picture = testPicture(w, h, 4);
	struct Case
	{
		ShadowCase Shadow;
		Uint64 MaxTerms;
	};
	const Case cases[] = {
		{{"glow", filter::GLOW, 100, 100, 0, 0, 0xFFFFFF00, 1, 0x20}, around},
		{{"knockout glow", filter::GLOW, 100, 100, 0, 0, 0xC000FF00, 1, 0x60}, around},
		{{"inner glow", filter::GLOW, 100, 100, 0, 0, 0xFFFF00FF, 1, 0xA0}, inside},
		{{"inner shadow", filter::DROP_SHADOW, 100, 100, 0.785398f, 6, 0xFF000000, 1, 0x80}, inside},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Shadow.Name);
		const Uint64 before = fe::get_blur_terms();
		const std::vector<Uint8> dst = kitShadow(&picture, w, h, c.Shadow);
		EXPECT_LE(fe::get_blur_terms() - before, c.MaxTerms);
		EXPECT_GT(fe::get_blur_terms() - before, 0u);
		EXPECT_LE(maxDifference(dst, referenceShadow(picture, w, h, c.Shadow, dst.size())), 4);
	}

	// A blur filter runs over the grown picture with the clip in its middle.
	std::vector<Uint8> grown(static_cast<size_t>(W) * H * 4, 0);
	for (int y = 0; y < h; ++y)
		std::memcpy(&grown[(static_cast<size_t>(y + r) * W + r) * 4], &picture[static_cast<size_t>(y) * w * 4], w * 4);
	const Uint64 before = fe::get_blur_terms();
	const std::vector<Uint8> got = kitBlur(grown, W, H, 4, r, r);
	EXPECT_LE(fe::get_blur_terms() - before, around);
	const std::string args = "blur " + std::to_string(W) + " " + std::to_string(H) + " 4 100 100";
	EXPECT_LE(maxDifference(got, reference(args, grown, grown.size())), 3);
}

// Real pixels of an opaque square: an outer shadow keeps the square and darkens beside it, a
// knockout glow leaves the square empty with the glow around it.
TEST(SwfFilterRaster, KnockoutEmptiesTheShapeAndKeepsTheGlow)
{
	const int w = 16, h = 16;
	std::vector<Uint8> square(static_cast<size_t>(w) * h * 4, 0);
	for (size_t i = 0; i < square.size(); i += 4)
	{
		square[i + 2] = 255; // red
		square[i + 3] = 255;
	}
	for (int flags : {0x20, 0x60})
	{
		filter f;
		f.id = filter::GLOW;
		f.color = 0xFF00FF00;
		f.blur_x = f.blur_y = 4;
		f.glow_strength = 0;
		f.glow_passes = 1; // strength 1.0
		f.flags = flags;
		fe::params p;
		p.filter = &f;
		p.src = wholeRaster(&square, w, h, 4);
		fe::prepare(&p);
		ASSERT_EQ(p.dst.width, w + 8);
		std::vector<Uint8> dst(static_cast<size_t>(p.dst.width) * p.dst.height * 4), scratch(dst.size());
		const int dw = p.dst.width;
		p.dst = wholeRaster(&dst, dw, p.dst.height, 4);
		p.scratch = wholeRaster(&scratch, dw, p.dst.height, 4);
		fe::apply(&p);
		const Uint8* centre = &dst[(static_cast<size_t>(12) * dw + 12) * 4];
		const Uint8* beside = &dst[(static_cast<size_t>(12) * dw + 2) * 4];
		if (flags == 0x20)
		{
			EXPECT_EQ(centre[2], 255);
			EXPECT_EQ(centre[3], 255);
		}
		else
			EXPECT_EQ(centre[3], 0);
		EXPECT_GT(beside[3], 20) << flags;
		EXPECT_EQ(beside[2], 0) << flags;
		EXPECT_GT(beside[1], 20) << flags;
	}
}

TEST(SwfFilterRaster, BlendCopyAndClearAddressTheirRectangles)
{
	// Premultiplied source over destination: d = s + d * (255 - a) / 255.
	std::vector<Uint8> src = {100, 50, 0, 128, 0, 0, 0, 0};
	std::vector<Uint8> dst = {10, 200, 255, 255, 7, 8, 9, 10};
	fe::blend(wholeRaster(&src, 2, 1, 4), wholeRaster(&dst, 2, 1, 4));
	EXPECT_EQ(dst, (std::vector<Uint8>{104, 149, 127, 255, 7, 8, 9, 10}));

	// A 2 x 2 rectangle at column 1, row 1 of a 4 x 3 picture.
	std::vector<Uint8> big(12, 9), small = {1, 2, 3, 4};
	fe::raster inner = wholeRaster(&big, 4, 3, 1);
	inner.x = 1;
	inner.y = 1;
	inner.width = inner.height = 2;
	fe::copy(wholeRaster(&small, 2, 2, 1), inner);
	EXPECT_EQ(big, (std::vector<Uint8>{9, 9, 9, 9, 9, 1, 2, 9, 9, 3, 4, 9}));
	fe::clear(inner);
	EXPECT_EQ(big, (std::vector<Uint8>{9, 9, 9, 9, 9, 0, 0, 9, 9, 0, 0, 9}));
}
