/*
 * Checks a loaded database once, before any reader uses it, and refuses it at the first bad count,
 * index or array. Checker runs its passes in a fixed order through run: library heads first, then
 * animations, image lists, materials, effects, morph controllers and triggered events. Each pass
 * reads only vectors that an earlier pass, or its own earlier step, has already found inside the
 * image. Every failure goes through fail, which logs one line with the file's name and returns
 * false, so the chain stops at the first fault. hasUsableKeys is a separate per-sampler check the
 * animators use later.
 */
#include "ColladaRecordCheck.h"

#include "os.h"
#include "zadString.h"

namespace zad
{
namespace collada
{

// Maps a channel type to the byte size of one output key using fixed type lists. Any type not
// listed gives 0, and hasUsableKeys then skips the size check.
u32 getKeySize(u32 t)
{
	if (t == 1 || t == 10 || t == 33 || t == 39)
		return 12;
	if (t == 5)
		return 16;
	if (t == 16)
		return 3;
	if (t == 21 || t == 47 || t == 52 || t == 57)
		return 4;
	if ((t >= 22 && t <= 25) || (t >= 48 && t <= 51) || (t >= 53 && t <= 56) || (t >= 58 && t <= 61))
		return 1;
	if ((t >= 2 && t <= 4) || (t >= 11 && t <= 15) || t == 9 || t == 20 || t == 26 || (t >= 28 && t <= 46) ||
		(t >= 257 && t <= 261))
		return 4;
	return 0;
}

namespace
{
class Checker
{
public:
	// A null file name is kept as an empty string, so the log call always gets a string.
	Checker(const SCollada& root, const c8* fileName) : Root(root), FileName(fileName ? fileName : "") {}

	bool fail(const c8* what)
	{
		core::stringc line = "Collada file refused: ";
		line += what;
		os::Printer::log(line.c_str(), FileName, ELL_ERROR);
		return false;
	}

	// -1 passes only when noneAllowed is set; any other index must lie in [0, count). For example,
	// index 0 with count 0 fails, and index -1 with count 0 passes only when none is allowed.
	static bool inRange(s32 index, s32 count, bool noneAllowed)
	{
		return (noneAllowed && index == -1) || (index >= 0 && index < count);
	}

	template <class T>
	bool vectorAt(const res::Record& record, u32 field)
	{
		return res::vector<T>::isConsistent(record.advanced(field));
	}

	// Each library head is an s32 count followed by a pointer to the first record, at the field
	// offsets listed. The sizes array pairs each head with the size of its record type, in the
	// same order.
	bool libraries()
	{
		const u32 fields[] = {16, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100, 108, 116};
		const u32 sizes[] = {SAnimation::Size, SAnimationClip::Size, SCamera::Size, SLight::Size, SImage::Size,
							 SEffect::Size, SMaterial::Size, SGeometry::Size, SController::Size, SEmitter::Size,
							 SForce::Size, SVisualScene::Size, SInstanceEntry::Size};
		// The root record itself is checked first, because every library head is read from it.
		if (!Root.has(0, SCollada::Size))
			return fail("root record outside the image");
		for (u32 i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i)
		{
			const res::Record head = Root.advanced(fields[i]);
			const s32 n = head.readS32(0);
			const res::Record first = head.pointer(4);
			// The end of the array is computed in 64 bits so a large count cannot wrap. For
			// example, 10 records of 16 bytes must start at least 160 bytes before the image end.
			if (n < 0 || (n > 0 && (!first || first.offset() + static_cast<u64>(n) * sizes[i] > first.imageSize())))
				return fail("library outside the image");
		}
		return true;
	}

	bool sampler(const SAnimation& a, const SSampler& s, bool tangents)
	{
		const s32 n = a.sources().size();
		if (!inRange(s.input(), n, false) || !inRange(s.output(), n, false))
			return fail("sampler source index out of range");
		if (tangents && (!inRange(s.inTangent(), n, true) || !inRange(s.outTangent(), n, true)))
			return fail("sampler tangent index out of range");
		return true;
	}

	bool animation(const SAnimation& a, bool tangents)
	{
		// The three vectors are checked before samplers() or sources() reads them.
		if (!vectorAt<SSource>(a, 4) || !vectorAt<SSampler>(a, 12) || !vectorAt<SChannel>(a, 20))
			return fail("animation vectors outside the image");
		// Tangent indices are checked only when asked, and -1 means no tangent. Image-list
		// animations pass false, so their tangent fields are never checked.
		const res::vector<SSampler> samplers = a.samplers();
		for (s32 i = 0; i < samplers.size(); ++i)
			if (!sampler(a, samplers[i], tangents))
				return false;
		return true;
	}

	bool animations()
	{
		const res::vector<SAnimation> list = Root.animations();
		for (s32 i = 0; i < list.size(); ++i)
			if (!animation(list[i], true))
				return false;
		return true;
	}

	bool images()
	{
		const res::vector<SImage> list = Root.images();
		for (s32 i = 0; i < list.size(); ++i)
		{
			// Only images that are lists carry an animation to check. Plain images are skipped.
			if (!list[i].isList())
				continue;
			const SImageList imageList = list[i].list();
			if (!imageList.has(0, SImageList::Size))
				return fail("image list outside the image");
			const SAnimation a = imageList.animation();
			if (!animation(a, false))
				return false;
			const res::vector<SSource> sources = a.sources();
			// The first three sources must have equal key counts, and the list needs at least one
			// sampler.
			if (sources.size() < 3 || a.samplers().empty())
				return fail("image list without its three sources");
			const s32 keys = sources[0].count();
			if (sources[1].count() != keys || sources[2].count() != keys)
				return fail("image list counts do not match");
			for (s32 k = 0; k < 3; ++k)
				if (!sources[k].holds(4))
					return fail("image list source outside the image");
		}
		return true;
	}

	bool materials()
	{
		// A material's effect index must name an existing effect. Its two image indices may be -1
		// for none.
		const s32 effects = Root.effects().size();
		const s32 images = Root.images().size();
		const res::vector<SMaterial> list = Root.materials();
		for (s32 i = 0; i < list.size(); ++i)
		{
			if (!inRange(list[i].effect(), effects, false))
				return fail("material effect index out of range");
			if (!inRange(list[i].image(), images, true) || !inRange(list[i].reflectionImage(), images, true))
				return fail("material image index out of range");
		}
		return true;
	}

	bool effects()
	{
		const s32 rootImages = Root.images().size();
		const res::vector<SEffect> list = Root.effects();
		const SEffect::ESlot converted[] = {SEffect::EAmbientSlot, SEffect::EDiffuseSlot, SEffect::EReflectiveSlot,
											SEffect::ESpecularSlot, SEffect::ETransparentSlot};
		for (s32 i = 0; i < list.size(); ++i)
		{
			const SEffect e = list[i];
			// Indices are resolved in two steps. An effect's surfaces index its own image vector,
			// and those images index the root image library.
			if (!vectorAt<res::Word>(e, 76) || !vectorAt<res::Word>(e, 84))
				return fail("effect vectors outside the image");
			const res::vector<res::Word> surfaces = e.surfaces();
			const res::vector<res::Word> images = e.images();
			for (s32 k = 0; k < surfaces.size(); ++k)
				if (!inRange(surfaces[k].s(), images.size(), false))
					return fail("effect surface index out of range");
			for (s32 k = 0; k < images.size(); ++k)
				if (!inRange(images[k].s(), rootImages, false))
					return fail("effect image index out of range");
			// Only these five slots are checked, and only when they hold a texture. Each texture's
			// surface index must name one of the effect's surfaces.
			for (u32 s = 0; s < sizeof(converted) / sizeof(converted[0]); ++s)
			{
				const SColorOrTexture slot = e.slot(converted[s]);
				if (!slot.isTexture())
					continue;
				if (!res::vector<STexture>::isConsistent(slot.pointer(4)))
					return fail("effect textures outside the image");
				const res::vector<STexture> textures = slot.textures();
				for (s32 t = 0; t < textures.size(); ++t)
					if (!inRange(textures[t].surface(), surfaces.size(), false))
						return fail("texture surface reference out of range");
			}
		}
		return true;
	}

	bool controllers()
	{
		const s32 geometries = Root.geometries().size();
		const res::vector<SController> list = Root.controllers();
		for (s32 i = 0; i < list.size(); ++i)
		{
			// Only morph controllers are checked. Each morph target must name a geometry in the
			// root library.
			const SMorph morph = list[i].morph();
			if (!morph)
				continue;
			if (!vectorAt<res::Word>(morph, 16) || !vectorAt<res::Word>(morph, 24))
				return fail("morph vectors outside the image");
			const res::vector<res::Word> targets = morph.targets();
			for (s32 k = 0; k < targets.size(); ++k)
				if (!inRange(targets[k].s(), geometries, false))
					return fail("morph target index out of range");
		}
		return true;
	}

	bool events()
	{
		// A file without triggered events passes. Otherwise the array at offset 8 must hold 4
		// bytes per key and the array at offset 16 must hold 8 bytes per key.
		const STriggeredEvents ev = Root.triggeredEvents();
		if (!ev)
			return true;
		const s32 n = ev.keyCount();
		if (n < 0 || (n > 0 && (!ev.pointer(8).has(0, 4u * static_cast<u32>(n)) ||
								!ev.pointer(16).has(0, 8u * static_cast<u32>(n)))))
			return fail("triggered events outside the image");
		return true;
	}

	bool run()
	{
		// The && chain stops at the first failing pass, so only one fault is logged.
		return libraries() && animations() && images() && materials() && effects() && controllers() && events();
	}

private:
	SCollada Root;
	const c8* FileName;
};
} // namespace

bool checkRecords(const SCollada& root, const c8* fileName) { return Checker(root, fileName).run(); }

bool hasUsableKeys(const SAnimation& animation, s32 samplerIndex)
{
	// No sampler at that index means no usable keys.
	const SSampler sampler = animation.samplers()[samplerIndex];
	if (!sampler)
		return false;
	const SSource input = animation.source(sampler.input());
	const SSource output = animation.source(sampler.output());
	const s32 keys = input.count();
	const SChannel channel = animation.channels()[samplerIndex];
	// Without a channel at the sampler's index, the key size comes from the animation's first
	// channel.
	const u32 keySize = getKeySize(channel ? channel.type() : animation.firstChannel().type());
	if (keys <= 0 || !input.holds(4) || !output.data())
		return false;
	// The byte count is capped at 0xffffffff, so an overflowing product still fails has() rather
	// than wrapping. For example, 3 keys of 12 bytes need 36 bytes of output data.
	return keySize == 0 || output.data().has(0, static_cast<u32>(static_cast<u64>(keys) * keySize > 0xffffffffull
																		  ? 0xffffffffu
																		  : static_cast<u64>(keys) * keySize));
}

} // namespace collada
} // namespace zad
