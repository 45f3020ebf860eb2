#pragma once
// A texture as the engine passes it around: materials hold them per layer, the texture
// manager owns them by name, the driver binds them. Names are stored lower-cased so that the
// texture manager's look-up ignores the case of ASCII letters.
#include "EColorFormat.h"
#include "EDriverTypes.h"
#include "IReferenceCounted.h"
#include "dimension2d.h"
#include "rect.h"
#include "zadString.h"

namespace zad
{
namespace video
{

//! Bits of ITexture's state word.
enum E_TEXTURE_STATE
{
	//! Low byte: sampler settings still to be sent to GL at the next bind.
	ETS_APPLY_MIN_FILTER = 0x1,
	ETS_APPLY_MAG_FILTER = 0x2,
	ETS_APPLY_WRAP_U = 0x4,
	ETS_APPLY_WRAP_V = 0x8,
	ETS_APPLY_MASK = 0xFF,
	ETS_MIPMAPS = 0x100,
	ETS_RENDER_TARGET = 0x200
};

class ITexture : public virtual IReferenceCounted
{
public:
	//! Also makes textures nameable and referenceable by the layers below video (texture
	//! attributes without a driver).
	explicit ITexture(const c8* name);

	virtual ~ITexture() {}

	//! Pointer to the pixels, null on failure.
	virtual void* lock(bool readOnly = false) = 0;
	virtual void unlock() = 0;
	//! Ends a write lock in which only the pixels inside rect (lower-right corner exclusive)
	//! changed: a texture that can send a part sends just those, clipped to its size, and
	//! nothing for an empty rectangle; any other texture unlocks as a whole.
	virtual void unlockRect(const core::rect<s32>& /*rect*/) { unlock(); }
	virtual const core::dimension2d<s32>& getOriginalSize() const = 0;
	virtual const core::dimension2d<s32>& getSize() const = 0;
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	//! Bytes per row of the locked pixels.
	virtual u32 getPitch() const = 0;
	virtual void regenerateMipMapLevels() = 0;
	virtual void copyPixelsFromColorBuffer(const core::rect<s32>& /*rect*/) {}

	const core::stringc& getName() const { return Name; }
	//! The texture manager renames without lower-casing (kept on purpose: such a name cannot be
	//! found by look-up any more).
	void setName(const c8* name) { Name = name ? name : ""; }

	u8 getMinFilter() const { return MinFilter; }
	u8 getMagFilter() const { return MagFilter; }
	u8 getWrapU() const { return WrapU; }
	u8 getWrapV() const { return WrapV; }
	// A sampler setting is marked for sending only when it changes.
	void setMinFilter(u8 code) { setSampler(MinFilter, code, ETS_APPLY_MIN_FILTER); }
	void setMagFilter(u8 code) { setSampler(MagFilter, code, ETS_APPLY_MAG_FILTER); }
	void setWrapU(u8 code) { setSampler(WrapU, code, ETS_APPLY_WRAP_U); }
	void setWrapV(u8 code) { setSampler(WrapV, code, ETS_APPLY_WRAP_V); }

	u32 getState() const { return State; }

protected:
	void setSampler(u8& field, u8 code, u32 applyBit)
	{
		if (field == code)
			return;
		field = code;
		State |= applyBit;
	}

	core::stringc Name;
	u8 MinFilter;
	u8 MagFilter;
	u8 WrapU;
	u8 WrapV;
	mutable u32 State;
};

} // namespace video
} // namespace zad
