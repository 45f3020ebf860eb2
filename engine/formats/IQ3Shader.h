#pragma once
// The parsed form of Quake 3 shader scripts and entity text, and the keyword functions that turn
// a variable's text into engine values (blend settings, depth tests, waves, texture lists).
#include "IReferenceCounted.h"
#include "ITexture.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
}
namespace scene
{
namespace quake3
{

//! The shared empty text that lookups of absent variables answer with.
extern const core::stringc zadEmptyStringc;

//! One line of a block: its first word and the rest, lower-cased, joined by single blanks.
struct SVariable
{
	void clear()
	{
		Name = "";
		Content = "";
	}

	core::stringc Name;
	core::stringc Content;
};

//! One brace block.
struct SVarGroup
{
	//! The first variable of that exact name, or -1.
	s32 getIndex(const c8* name) const;
	//! The content of that variable, or the shared empty text.
	const core::stringc& getContent(const c8* name) const;
	bool hasVariable(const c8* name, const c8* content) const;

	core::array<SVariable> Variables;
};

//! One top-level block: group 0 the lines before its "{", group 1 the block, then the blocks
//! nested in it in file order.
class SVarGroupList : public IReferenceCounted
{
public:
	SVarGroupList() {}
	~SVarGroupList() override {}

	core::array<SVarGroup> Groups;
};

//! An entry of the shader or entity list. Copies share the group list without a reference:
//! the list that holds the entry owns one.
struct SShader
{
	SShader() : ID(0), GroupList(nullptr) {}

	const SVarGroup* getVarGroup(u32 index) const
	{
		return GroupList && index < GroupList->Groups.size() ? &GroupList->Groups[index] : nullptr;
	}

	bool operator<(const SShader& other) const { return Name < other.Name; }

	s32 ID;
	core::stringc Name;
	SVarGroupList* GroupList;
};

struct SBlendFunc
{
	SBlendFunc() : Type(0), Modulate(4), Param(0.0f), IsTransparent(false) {}

	s32 Type;
	s32 Modulate;
	f32 Param;
	bool IsTransparent;
};

//! Wave functions of Func.
enum E_Q3_WAVE
{
	EQW_SIN = 0,
	EQW_COS,
	EQW_SQUARE,
	EQW_TRIANGLE,
	EQW_SAWTOOTH,
	EQW_INVERSESAWTOOTH
};

struct SModifierFunction
{
	SModifierFunction()
		: Modifier(-2), SubModifier(0), Func(0), TcGen(8), Base(0.0f), Amplitude(1.0f), Phase(0.0f),
		  Frequency(1.0f), Wave(1.0f)
	{
	}

	//! Base + wave(fract((time + Phase) * Frequency)) * Amplitude.
	f32 evaluate(f32 time) const;

	s32 Modifier;
	s32 SubModifier;
	s32 Func;
	s32 TcGen;
	f32 Base;
	f32 Amplitude;
	f32 Phase;
	f32 Frequency;
	f32 Wave;
};

//! The index of the keyword at the position (followed by a blank or the end), moving the
//! position past it and its separator; -2 when none matches.
s32 isEqual(const core::stringc& text, u32& pos, const c8* const* list, u32 listSize);
//! The decimal number at the position; the position moves past it and its separator.
f32 getAsFloat(const core::stringc& text, u32& pos);
void getBlendFunc(const core::stringc& text, SBlendFunc& blendfunc);
u32 getDepthFunction(const core::stringc& text);
//! Whether back-face culling stays on for a "cull" value.
bool isDisabled(const core::stringc& text);
void getModifierFunc(SModifierFunction& fill, const core::stringc& text, u32& pos);
//! One entry per blank-separated name from the position, null where neither the ".jpg" nor
//! the ".tga" file gives a texture. The textures are not grabbed.
void getTextures(core::array<video::ITexture*>& textures, const core::stringc& text, u32& pos,
				 io::IFileSystem* fileSystem, video::IVideoDriver* driver);

} // namespace quake3
} // namespace scene
} // namespace zad
