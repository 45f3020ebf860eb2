#include "gameswf_filters.h"

#include "gameswf_stream.h"
#include "utility.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace gameswf
{
namespace
{
// Record sizes of the format's filter kinds, after the kind byte.
const size_t DropShadowSize = 23;
const size_t BlurSize = 9;
const size_t GlowSize = 15;
const size_t BevelSize = 27;
const size_t ColorMatrixSize = 80;
// A gradient glow or bevel after its colour count: per colour 4 bytes of RGBA and a ratio
// byte, then blur x, blur y, angle, distance (fixed), strength (8.8) and the flag byte.
const size_t GradientPerColor = 5;
const size_t GradientTail = 19;
// A convolution after its two size bytes: divisor, bias, the matrix of floats, the default
// colour and the flag byte.
const size_t ConvolutionHead = 8;
const size_t ConvolutionTail = 5;

// A drop shadow's offset beyond this many pixels would only make pictures of empty space.
const int MaxShadowOffset = 255;

Uint32 read_argb(stream* in)
{
	const Uint32 r = in->read_u8();
	const Uint32 g = in->read_u8();
	const Uint32 b = in->read_u8();
	const Uint32 a = in->read_u8();
	return (a << 24) | (r << 16) | (g << 8) | b;
}

filter_bits split_bits(Uint8 byte, Sint32* passes)
{
	*passes = byte & filter::FLAG_PASSES;
	return filter_bits{static_cast<Uint8>((byte >> 7) & 1), static_cast<Uint8>((byte >> 6) & 1),
					   static_cast<Uint8>((byte >> 5) & 1), 0};
}

// The 8.8 strength from its first byte and the byte the bits were taken from.
float join_strength(float first, const filter_bits& bits, Sint32 passes)
{
	const int high = (bits.inner << 7) | (bits.knockout << 6) | (bits.composite << 5) | (passes & filter::FLAG_PASSES);
	// The slot holds a byte's value; anything else written there is taken as its nearest byte.
	const float byte = std::isfinite(first) ? std::max(-128.0f, std::min(127.0f, first)) : 0.0f;
	const int low = static_cast<Uint8>(static_cast<Sint8>(static_cast<int>(byte)));
	return static_cast<float>(static_cast<Sint16>(static_cast<Uint16>((high << 8) | low))) / 256.0f;
}

// The byte count of the record of a kind without a reader of its own, reading the counts
// that decide it; 0 for a kind the format does not have.
size_t skipped_record_size(stream* in, int kind)
{
	switch (kind)
	{
	case filter::BEVEL: return BevelSize;
	case 4: // gradient glow
	case 7: // gradient bevel
		if (in->get_remaining() < 1)
			return SIZE_MAX;
		return static_cast<size_t>(in->read_u8()) * GradientPerColor + GradientTail;
	case 5: // convolution
	{
		if (in->get_remaining() < 2)
			return SIZE_MAX;
		const size_t columns = in->read_u8();
		const size_t rows = in->read_u8();
		return ConvolutionHead + columns * rows * 4 + ConvolutionTail;
	}
	case 6: return ColorMatrixSize;
	default: return 0;
	}
}

void read_drop_shadow(stream* in, filter* f)
{
	f->color = read_argb(in);
	f->blur_x = in->read_fixed();
	f->blur_y = in->read_fixed();
	f->angle = in->read_fixed();
	f->distance = in->read_fixed();
	f->strength = static_cast<float>(in->read_s8());
	f->shadow_bits = split_bits(in->read_u8(), &f->shadow_passes);
	f->flags = in->read_u8();
}

void read_blur(stream* in, filter* f)
{
	f->blur_x = in->read_fixed();
	f->blur_y = in->read_fixed();
	f->passes = in->read_u8() >> 3;
}

void read_glow(stream* in, filter* f)
{
	f->color = read_argb(in);
	f->blur_x = in->read_fixed();
	f->blur_y = in->read_fixed();
	f->glow_strength = static_cast<float>(in->read_s8());
	f->glow_bits = split_bits(in->read_u8(), &f->glow_passes);
	f->flags = in->read_u8();
	f->passes = 1;
}

// The weighted terms the blur passes have summed.
Uint64 s_blur_terms = 0;

// The outputs of a pass that are wanted: a rectangle of the source raster's pixels, maximum
// values exclusive.
struct pass_window
{
	int x0, y0, x1, y1;
};

// Whether every product of the pixel's bytes in a blur sum is zero.
template <int Bpp, bool Premultiply>
bool adds_nothing(const Uint8* p)
{
	if (Bpp == 1)
		return p[0] == 0;
	if (Premultiply)
		return p[3] == 0;
	return (p[0] | p[1] | p[2] | p[3]) == 0;
}

// One Gaussian pass along lines of n pixels, `step` bytes apart; lines `line_step` bytes
// apart; outputs out0 to out1 (exclusive) of each line are written. Weights outside the picture
// are left out without renormalising, so edges darken as the format's players do.
// A filter's picture is mostly the empty margin its blur grows into: each line's window is cut
// to the first and last pixel that adds anything, so a small clip with a wide blur costs its
// own size rather than the margin's. The terms left out are zeros, so the sums do not change.
template <int Bpp, bool Premultiply>
void blur_lines(const Uint8* src, int src_step, int src_line_step, Uint8* dst, int dst_step, int dst_line_step,
				int n, int lines, int out0, int out1, const float* weights, int radius)
{
	const float* w = weights + radius; // w[k] for k in -radius..radius
	// Only pixels within the radius of a wanted output reach it.
	const int reach0 = std::max(0, out0 - radius), reach1 = std::min(n, out1 + radius);
	Uint64 terms = 0;
	for (int line = 0; line < lines; ++line)
	{
		const Uint8* s = src + static_cast<ptrdiff_t>(line) * src_line_step;
		Uint8* d = dst + static_cast<ptrdiff_t>(line) * dst_line_step;
		int first = reach0;
		while (first < reach1 && adds_nothing<Bpp, Premultiply>(s + static_cast<ptrdiff_t>(first) * src_step))
			++first;
		int last = reach1 - 1;
		while (last > first && adds_nothing<Bpp, Premultiply>(s + static_cast<ptrdiff_t>(last) * src_step))
			--last;
		for (int c = out0; c < out1; ++c)
		{
			Uint8* out = d + static_cast<ptrdiff_t>(c) * dst_step;
			const int k0 = std::max(first - c, -radius);
			const int k1 = std::min(last - c, radius);
			if (k0 > k1)
			{
				std::memset(out, 0, Bpp);
				continue;
			}
			terms += static_cast<Uint64>(k1 - k0 + 1);
			float sum[Bpp] = {};
			const Uint8* p = s + static_cast<ptrdiff_t>(c + k0) * src_step;
			for (int k = k0; k <= k1; ++k, p += src_step)
			{
				if (Bpp == 1)
					sum[0] += w[k] * p[0];
				else if (Premultiply)
				{
					const float wa = w[k] * p[3];
					const float wc = wa * (1.0f / 255.0f);
					sum[0] += wc * p[0];
					sum[1] += wc * p[1];
					sum[2] += wc * p[2];
					sum[3] += wa;
				}
				else
					for (int b = 0; b < Bpp; ++b)
						sum[b] += w[k] * p[b];
			}
			for (int b = 0; b < Bpp; ++b)
				out[b] = static_cast<Uint8>(std::min(255, static_cast<int>(sum[b])));
		}
	}
	s_blur_terms += terms;
}

// The pass behind apply_blur_h and apply_blur_v, writing the window's outputs (the whole
// picture without one). A 4-byte source whose colours are already multiplied by alpha (the
// second pass of a blur) is summed as it stands.
void blur_pass(const filter_engine::params& p, bool vertical, bool premultiplied_source,
			   const pass_window* window = nullptr)
{
	assert(p.src.bpp == p.dst.bpp && "p.src.bpp == p.dst.bpp");
	if (!p.filter || p.src.bpp != p.dst.bpp || (p.src.bpp != 1 && p.src.bpp != 4))
		return;
	const int radius = filter_engine::get_radius(vertical ? p.filter->blur_y : p.filter->blur_x);
	if (radius < 0 || p.src.width <= 0 || p.src.height <= 0)
		return;
	pass_window wanted{0, 0, p.src.width, p.src.height};
	if (window)
		wanted = pass_window{std::max(0, window->x0), std::max(0, window->y0), std::min(p.src.width, window->x1),
							 std::min(p.src.height, window->y1)};
	if (wanted.x0 >= wanted.x1 || wanted.y0 >= wanted.y1)
		return;
	float weights[2 * filter_engine::MAX_RADIUS + 1];
	gaussian_kernel(weights, radius);
	const int bpp = p.src.bpp;
	const int src_step = vertical ? p.src.pitch : bpp;
	const int src_line = vertical ? bpp : p.src.pitch;
	const int dst_step = vertical ? p.dst.pitch : bpp;
	const int dst_line = vertical ? bpp : p.dst.pitch;
	const int n = vertical ? p.src.height : p.src.width;
	const int line0 = vertical ? wanted.x0 : wanted.y0;
	const int lines = vertical ? wanted.x1 - wanted.x0 : wanted.y1 - wanted.y0;
	const int out0 = vertical ? wanted.y0 : wanted.x0;
	const int out1 = vertical ? wanted.y1 : wanted.x1;
	const Uint8* s = vertical ? p.src.pixel(line0, 0) : p.src.pixel(0, line0);
	Uint8* d = vertical ? p.dst.pixel(line0, 0) : p.dst.pixel(0, line0);
	if (bpp == 1)
		blur_lines<1, false>(s, src_step, src_line, d, dst_step, dst_line, n, lines, out0, out1, weights, radius);
	else if (premultiplied_source)
		blur_lines<4, false>(s, src_step, src_line, d, dst_step, dst_line, n, lines, out0, out1, weights, radius);
	else
		blur_lines<4, true>(s, src_step, src_line, d, dst_step, dst_line, n, lines, out0, out1, weights, radius);
}

Uint8 scale_byte(int value, float factor)
{
	return static_cast<Uint8>(std::min(255.0f, static_cast<float>(value) * factor));
}
} // namespace

float filter::get_strength() const
{
	switch (id)
	{
	case DROP_SHADOW: return join_strength(strength, shadow_bits, shadow_passes);
	case GLOW: return join_strength(glow_strength, glow_bits, glow_passes);
	default: return 1;
	}
}

bool read_filter_list(stream* in, effect* e)
{
	if (in->get_remaining() < 1)
	{
		log_error("filter list: missing at the end of the record");
		return false;
	}
	const int count = in->read_u8();
	for (int i = 0; i < count; ++i)
	{
		if (in->get_remaining() < 1)
		{
			log_error("filter list: %d of %d filters before the end of the record", i, count);
			return false;
		}
		const int kind = in->read_u8();
		size_t size = 0;
		switch (kind)
		{
		case filter::DROP_SHADOW: size = DropShadowSize; break;
		case filter::BLUR: size = BlurSize; break;
		case filter::GLOW: size = GlowSize; break;
		default:
			size = skipped_record_size(in, kind);
			if (size == 0)
			{
				log_error("filter list: unknown filter kind %d; the rest of the list is skipped", kind);
				return false;
			}
		}
		if (size > in->get_remaining())
		{
			log_error("filter list: filter %d (kind %d) runs past the end of the record", i, kind);
			return false;
		}
		filter f;
		f.id = kind;
		switch (kind)
		{
		case filter::DROP_SHADOW: read_drop_shadow(in, &f); break;
		case filter::BLUR: read_blur(in, &f); break;
		case filter::GLOW: read_glow(in, &f); break;
		default: in->set_position(in->get_position() + size); continue;
		}
		e->m_filters.push_back(f);
	}
	return true;
}

// Gaussian weights of sigma = radius / 2, normalised to add up to 1.
void gaussian_kernel(float* weights, int radius)
{
	assert(radius >= 0 && radius <= filter_engine::MAX_RADIUS);
	radius = std::max(0, std::min(radius, filter_engine::MAX_RADIUS));
	if (radius == 0)
	{
		weights[0] = 1;
		return;
	}
	const float sigma = static_cast<float>(radius) * 0.5f;
	const float sqrt_2pi = 2.5066283f;
	float sum = 0;
	for (int k = -radius; k <= radius; ++k)
	{
		const float exponent = -static_cast<float>(k * k) / (2.0f * sigma * sigma);
		const float w = static_cast<float>(std::exp(static_cast<double>(exponent)) /
										   (static_cast<double>(sigma) * static_cast<double>(sqrt_2pi)));
		weights[k + radius] = w;
		sum += w;
	}
	for (int k = 0; k < 2 * radius + 1; ++k)
		weights[k] /= sum;
}

int filter_engine::get_radius(float blur)
{
	// Amounts below half a pixel (and NaN) draw no pass.
	if (!(blur * 2.0f >= 1.0f))
		return -1;
	if (blur >= static_cast<float>(MAX_RADIUS))
		return MAX_RADIUS;
	return static_cast<int>(blur);
}

Uint64 filter_engine::get_blur_terms()
{
	return s_blur_terms;
}

void filter_engine::get_shadow_offset(const filter& f, int* dx, int* dy)
{
	*dx = *dy = 0;
	if (f.id != filter::DROP_SHADOW || !std::isfinite(f.angle) || !std::isfinite(f.distance))
		return;
	const double x = static_cast<double>(f.distance) * std::cos(static_cast<double>(f.angle));
	const double y = static_cast<double>(f.distance) * std::sin(static_cast<double>(f.angle));
	*dx = static_cast<int>(std::lround(std::max(-double(MaxShadowOffset), std::min(double(MaxShadowOffset), x))));
	*dy = static_cast<int>(std::lround(std::max(-double(MaxShadowOffset), std::min(double(MaxShadowOffset), y))));
}

void filter_engine::copy(const raster& src, const raster& dst)
{
	assert(src.bpp == dst.bpp && "rsrc.bpp == rdst.bpp");
	if (src.bpp != dst.bpp || src.width <= 0 || src.height <= 0)
		return;
	const size_t row = static_cast<size_t>(src.width) * static_cast<size_t>(src.bpp);
	for (int r = 0; r < src.height; ++r)
		std::memmove(dst.pixel(0, r), src.pixel(0, r), row);
}

void filter_engine::clear(const raster& r)
{
	if (r.width <= 0 || r.height <= 0)
		return;
	const size_t row = static_cast<size_t>(r.width) * static_cast<size_t>(r.bpp);
	for (int y = 0; y < r.height; ++y)
		std::memset(r.pixel(0, y), 0, row);
}

void filter_engine::blend(const raster& src, const raster& dst)
{
	if (src.bpp != 4 || dst.bpp != 4)
		return;
	const int w = std::min(src.width, dst.width);
	const int h = std::min(src.height, dst.height);
	for (int r = 0; r < h; ++r)
	{
		const Uint8* s = src.pixel(0, r);
		Uint8* d = dst.pixel(0, r);
		for (int c = 0; c < w; ++c, s += 4, d += 4)
		{
			const int a = s[3];
			if (a == 0)
				continue;
			for (int b = 0; b < 4; ++b)
				d[b] = static_cast<Uint8>(std::min(255, s[b] + d[b] * (255 - a) / 255));
		}
	}
}

void filter_engine::demultiply(const raster& r)
{
	if (r.bpp != 4)
		return;
	for (int y = 0; y < r.height; ++y)
	{
		Uint8* p = r.pixel(0, y);
		for (int c = 0; c < r.width; ++c, p += 4)
		{
			const int a = p[3];
			if (a == 0 || a == 255)
				continue;
			for (int b = 0; b < 3; ++b)
				p[b] = static_cast<Uint8>(std::min(255, (p[b] * 255 + a / 2) / a));
		}
	}
}

void filter_engine::get_source_offset(const filter& f, int* left, int* top)
{
	int dx, dy;
	get_shadow_offset(f, &dx, &dy);
	*left = std::max(0, get_radius(f.blur_x)) + std::max(0, -dx);
	*top = std::max(0, get_radius(f.blur_y)) + std::max(0, -dy);
}

void filter_engine::prepare(params* p)
{
	p->dst.width = p->src.width;
	p->dst.height = p->src.height;
	p->dst.bpp = p->src.bpp;
	if (!p->filter)
		return;
	int dx, dy;
	get_shadow_offset(*p->filter, &dx, &dy);
	p->dst.width += std::abs(dx) + 2 * std::max(0, get_radius(p->filter->blur_x));
	p->dst.height += std::abs(dy) + 2 * std::max(0, get_radius(p->filter->blur_y));
}

void filter_engine::apply_blur_h(const params& p)
{
	blur_pass(p, false, false);
}

void filter_engine::apply_blur_v(const params& p)
{
	blur_pass(p, true, false);
}

void filter_engine::apply(params* p)
{
	if (!p->filter)
		return;
	switch (p->filter->id)
	{
	case filter::BLUR:
	{
		bool premultiplied = false;
		if (get_radius(p->filter->blur_x) >= 0)
		{
			blur_pass(*p, false, false);
			std::swap(p->src, p->dst);
			premultiplied = true;
		}
		if (get_radius(p->filter->blur_y) >= 0)
		{
			blur_pass(*p, true, premultiplied);
			std::swap(p->src, p->dst);
		}
		std::swap(p->src, p->dst);
		break;
	}
	case filter::DROP_SHADOW:
		if (p->src.bpp == 4 && p->dst.bpp == 4)
			apply_shadow(p);
		else
			copy(p->src, p->dst);
		break;
	case filter::GLOW:
		if (p->src.bpp == 4 && p->dst.bpp == 4)
			apply_glow(p);
		else
			copy(p->src, p->dst);
		break;
	default: break;
	}
}

void filter_engine::apply_glow(params* p)
{
	apply_shadow(p);
}

// A shadow is the source's alpha (inverted for an inner shadow), moved by the offset, in the
// filter's colour, blurred and strengthened; it then goes under the source (outer), over it
// inside its shape (inner), or replaces it (knockout, or composite source off).
void filter_engine::apply_shadow(params* p)
{
	const filter& f = *p->filter;
	const raster& src = p->src;
	const raster& dst = p->dst;
	const raster& tmp = p->scratch;
	if (src.bpp != 4 || dst.bpp != 4 || tmp.bpp != 4 || !tmp.data || tmp.width < dst.width ||
		tmp.height < dst.height)
		return;
	int left, top, dx, dy;
	get_source_offset(f, &left, &top);
	get_shadow_offset(f, &dx, &dy);
	if (src.width + left > dst.width || src.height + top > dst.height)
		return;
	const bool inner = f.is_inner();
	const Uint8 blue = f.color & 0xFF, green = (f.color >> 8) & 0xFF, red = (f.color >> 16) & 0xFF;
	const int color_alpha = (f.color >> 24) & 0xFF;

	// The shadow's shape in dst: source alpha at the offset; an inner shadow is cast by
	// everything outside the shape.
	const raster shape = dst;
	for (int r = 0; r < dst.height; ++r)
	{
		Uint8* d = dst.pixel(0, r);
		for (int c = 0; c < dst.width; ++c, d += 4)
		{
			const int sc = c - left - dx, sr = r - top - dy;
			const bool in_source = sc >= 0 && sr >= 0 && sc < src.width && sr < src.height;
			int a = in_source ? src.pixel(sc, sr)[3] : 0;
			if (inner)
				a = 255 - a;
			d[0] = blue;
			d[1] = green;
			d[2] = red;
			d[3] = static_cast<Uint8>(color_alpha * a / 255);
		}
	}
	// Blur it: dst -> scratch -> dst; colours come out multiplied by alpha.
	params pass;
	pass.filter = &f;
	pass.src = shape;
	pass.dst = tmp;
	pass.dst.width = dst.width;
	pass.dst.height = dst.height;
	const bool blur_h = get_radius(f.blur_x) >= 0, blur_v = get_radius(f.blur_y) >= 0;
	// An inner shadow only shows inside the source, so only its blurred values there are
	// made: by the horizontal pass those of the rows the vertical window reaches.
	const int reach = blur_v ? get_radius(f.blur_y) : 0;
	const pass_window across{left, top - reach, left + src.width, top + src.height + reach};
	const pass_window inside{left, top, left + src.width, top + src.height};
	if (blur_h)
	{
		blur_pass(pass, false, false, inner ? &across : nullptr);
		std::swap(pass.src, pass.dst);
	}
	if (blur_v)
	{
		blur_pass(pass, true, blur_h, inner ? &inside : nullptr);
		std::swap(pass.src, pass.dst);
	}
	const raster shadow = pass.src;
	const float strength = std::max(0.0f, f.get_strength());
	const bool multiplied = blur_h || blur_v;

	// Strengthen and composite into dst.
	for (int r = 0; r < dst.height; ++r)
	{
		const Uint8* s = shadow.pixel(0, r);
		Uint8* d = dst.pixel(0, r);
		for (int c = 0; c < dst.width; ++c, s += 4, d += 4)
		{
			// The source pixel, colours multiplied by alpha.
			const int sc = c - left, sr = r - top;
			const bool in_source = sc >= 0 && sr >= 0 && sc < src.width && sr < src.height;
			if (inner && !in_source)
			{
				std::memset(d, 0, 4);
				continue;
			}
			int px[4] = {0, 0, 0, 0};
			if (in_source)
			{
				const Uint8* q = src.pixel(sc, sr);
				for (int b = 0; b < 3; ++b)
					px[b] = q[b] * q[3] / 255;
				px[3] = q[3];
			}
			const int sa = s[3];
			int sh[4];
			for (int b = 0; b < 3; ++b)
				sh[b] = multiplied ? s[b] : s[b] * sa / 255;
			sh[3] = sa;
			for (int b = 0; b < 4; ++b)
				sh[b] = scale_byte(sh[b], strength);
			int out[4];
			if (inner)
			{
				// The shadow only shows inside the source's shape.
				for (int b = 0; b < 4; ++b)
					sh[b] = sh[b] * px[3] / 255;
				const bool draw_source = !f.is_knockout() && f.is_composite();
				for (int b = 0; b < 4; ++b)
					out[b] = draw_source ? std::min(255, sh[b] + px[b] * (255 - sh[3]) / 255) : sh[b];
			}
			else if (f.is_knockout())
				for (int b = 0; b < 4; ++b)
					out[b] = sh[b] * (255 - px[3]) / 255;
			else if (f.is_composite())
				for (int b = 0; b < 4; ++b)
					out[b] = std::min(255, px[b] + sh[b] * (255 - px[3]) / 255);
			else
				for (int b = 0; b < 4; ++b)
					out[b] = sh[b];
			for (int b = 0; b < 4; ++b)
				d[b] = static_cast<Uint8>(out[b]);
		}
	}
}
} // namespace gameswf
