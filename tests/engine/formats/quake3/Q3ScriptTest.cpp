// Shader scripts and entity text into groups of variables, the keyword functions, and the
// materials that faces take from their textures, lightmaps and shaders.
#include "Q3TestSupport.h"

#include <cmath>

using namespace zad;
using namespace zad::scene;
using namespace zad::scene::quake3;
using namespace q3test;

namespace
{
// One group as the "key:value" lines produced by groupLines.
typedef std::vector<std::string> Lines;

struct ParsedShader
{
	std::string name;
	std::vector<Lines> groups;
};

// Starts at 1 to skip the "noshader" entry. The mesh is dropped before returning, so only the
// copied names and lines survive.
std::vector<ParsedShader> parse(const std::string& text)
{
	CQ3LevelMesh* mesh = parseScript(text);
	std::vector<ParsedShader> out;
	for (u32 i = 1; i < mesh->getShaderList().size(); ++i)
	{
		const SShader& s = mesh->getShaderList()[i];
		ParsedShader p;
		p.name = s.Name.c_str();
		for (u32 g = 0; g < s.GroupList->Groups.size(); ++g)
			p.groups.push_back(groupLines(s.GroupList->Groups[g]));
		out.push_back(p);
	}
	mesh->drop();
	return out;
}

// -------------------------------------------------------------------------------------------
// Parser

TEST(Q3Parser, CrlfAndLfScriptsGiveOneShaderOfThreeGroups)
{
	// The same shader text is built with both line ends. Both must give identical results.
	for (const char* end : {"\r\n", "\n"})
	{
		std::string text;
		for (const char* line : {"textures/base/Floor", "{", "\tsurfaceparm nolightmap", "\t{", "\t\tMAP $lightmap",
								 "\t}", "}"})
			text += std::string(line) + end;
		const std::vector<ParsedShader> shaders = parse(text);
		ASSERT_EQ(1u, shaders.size()) << (end[0] == '\r' ? "CRLF" : "LF");
		// Names and keywords are lower-cased ("Floor" and "MAP"). Group 0 holds the name line,
		// group 1 the shader body and group 2 the nested stage.
		EXPECT_EQ("textures/base/floor", shaders[0].name);
		ASSERT_EQ(3u, shaders[0].groups.size());
		EXPECT_EQ(Lines({"textures/base/floor:"}), shaders[0].groups[0]);
		EXPECT_EQ(Lines({"surfaceparm:nolightmap"}), shaders[0].groups[1]);
		EXPECT_EQ(Lines({"map:$lightmap"}), shaders[0].groups[2]);
	}
}

struct ParseCase
{
	const char* what;
	std::string text;
	std::vector<ParsedShader> expected;
};

class Q3ParserCases : public testing::TestWithParam<ParseCase>
{
};

TEST_P(Q3ParserCases, GiveTheirShaders)
{
	const std::vector<ParsedShader> got = parse(GetParam().text);
	ASSERT_EQ(GetParam().expected.size(), got.size()) << GetParam().what;
	for (size_t i = 0; i < got.size(); ++i)
	{
		EXPECT_EQ(GetParam().expected[i].name, got[i].name) << GetParam().what;
		EXPECT_EQ(GetParam().expected[i].groups, got[i].groups) << GetParam().what;
	}
}

// Each expected shader is a name plus its groups. The first group is always the name followed by
// ":".
INSTANTIATE_TEST_SUITE_P(
	Scripts, Q3ParserCases,
	testing::Values(
		ParseCase{"a name on the line of its brace is lost", "a {\nx y\n}\n", {}},
		// A comment ends at its line feed: the line before it is a line of its own.
		ParseCase{"comment", "s\n{\na b // c d\ne f\n}\n", {{"s", {{"s:"}, {"a:b", "e:f"}}}}},
		ParseCase{"a lone slash divides, a slash before a word is dropped",
				  "s\n{\na / b /*c\n}\n",
				  {{"s", {{"s:"}, {"a:b *c"}}}}},
		ParseCase{"quoted text keeps its blanks, lower-cased", "s\n{\nmap \"A B\"\n}\n", {{"s", {{"s:"}, {"map:a b"}}}}},
		// Blocks of any depth return to their parent: both shaders are seen.
		ParseCase{"three levels of braces",
				  "a\n{\n{\n{\nx y\n}\n}\n}\nb\n{\nz\n}\n",
				  {{"a", {{"a:"}, {}, {}, {"x:y"}}}, {"b", {{"b:"}, {"z:"}}}}},
		ParseCase{"an unmatched brace clears only the pending line", "}\na\n{\nk v\n}\n", {{"a", {{"a:"}, {"k:v"}}}}},
		ParseCase{"a NUL byte ends the text", std::string("a\n{\n}\n\0b\n{\n}\n", 14), {{"a", {{"a:"}, {}}}}},
		ParseCase{"an unclosed block is lost", "a\n{\nk v\n", {}},
		ParseCase{"a block without a name is no shader", "{\nk v\n}\n", {}}));

TEST(Q3Parser, EntitiesNeedExactlyTwoGroups)
{
	// Three blocks. Only blocks with exactly two groups are listed, so the third, nested one is
	// left out.
	const std::string text = "{\n\"classname\" \"light\"\n}\n{\n\"origin\" \"1 2 3\"\n}\n{\n{\n}\n}\n";
	// Null file system and scene manager are enough for parsing alone.
	CQ3LevelMesh* mesh = new CQ3LevelMesh(nullptr, nullptr);
	mesh->parser_parse(text.data(), static_cast<u32>(text.size()), &CQ3LevelMesh::scriptcallback_entity);
	core::array<SShader>& entities = mesh->getEntityList();
	ASSERT_EQ(2u, entities.size());
	// A block without a classname is listed with an empty name.
	EXPECT_STREQ("", entities[0].Name.c_str());
	EXPECT_STREQ("light", entities[1].Name.c_str());
	EXPECT_EQ(Lines({"classname:light"}), groupLines(entities[1].GroupList->Groups[1]));
	EXPECT_EQ(1, entities[0].ID);
	mesh->drop();
}

// The parse never reads past the given size, also without a terminator.
TEST(Q3Parser, ReadsOnlyTheGivenBytes)
{
	const std::string text = "a\n{\nk v\n}\n";
	std::vector<char> exact(text.begin(), text.end());
	CQ3LevelMesh* mesh = new CQ3LevelMesh(nullptr, nullptr);
	// Two bytes short cuts off "}\n", leaving the block unclosed, so nothing past "noshader" is
	// added. The full size then adds the shader.
	mesh->parser_parse(exact.data(), static_cast<u32>(exact.size() - 2), &CQ3LevelMesh::scriptcallback_shader);
	EXPECT_EQ(1u, mesh->getShaderList().size());
	mesh->parser_parse(exact.data(), static_cast<u32>(exact.size()), &CQ3LevelMesh::scriptcallback_shader);
	EXPECT_EQ(2u, mesh->getShaderList().size());
	mesh->drop();
}

// -------------------------------------------------------------------------------------------
// Keyword functions

struct BlendCase
{
	const char* text;
	s32 type;
	f32 param;
	bool transparent;
};

class Q3BlendCases : public testing::TestWithParam<BlendCase>
{
};

TEST_P(Q3BlendCases, GiveTypeParameterAndTransparency)
{
	SBlendFunc blend;
	// Param is preset to 7 so the cases show which words leave it untouched.
	blend.Param = 7.0f;
	getBlendFunc(GetParam().text, blend);
	EXPECT_EQ(GetParam().type, blend.Type) << GetParam().text;
	EXPECT_FLOAT_EQ(GetParam().param, blend.Param) << GetParam().text;
	EXPECT_EQ(GetParam().transparent, blend.IsTransparent) << GetParam().text;
}

// Packed parameters as computed: (4 << 16) | (4 << 8) = 263168, and "filter" gives 262656 = (4 <<
// 16) | (2 << 8).
INSTANTIATE_TEST_SUITE_P(
	Words, Q3BlendCases,
	testing::Values(BlendCase{"gl_one gl_zero", 0, 7.0f, false}, BlendCase{"gl_one gl_one", 13, 7.0f, true},
					BlendCase{"gl_src_alpha gl_one_minus_src_alpha", 14, 1.0f / 255.0f, true},
					BlendCase{"gl_src_color gl_zero", 24, static_cast<f32>((4 << 16) | (4 << 8)), false},
					BlendCase{"gl_zero gl_src_color", 24, static_cast<f32>((4 << 16) | 4), true},
					BlendCase{"gl_dst_color gl_one_minus_dst_color", 24, static_cast<f32>((4 << 16) | (2 << 8) | 3), true},
					BlendCase{"filter", 24, 262656.0f, false}, BlendCase{"add gl_zero", 13, 7.0f, true},
					BlendCase{"blend", 14, 1.0f / 255.0f, true}, BlendCase{"ge128", 15, 0.5f, true},
					BlendCase{"gt0", 15, 1.0f / 255.0f, true}, BlendCase{"unknown gl_one", 0, 7.0f, false},
					BlendCase{"", 0, 7.0f, false},
					// A pair without its second factor is opaque, not -2 packed into factors.
					BlendCase{"gl_one", 0, 7.0f, false}, BlendCase{"gl_dst_color", 0, 7.0f, false},
					BlendCase{"gl_one  gl_one", 0, 7.0f, false}));

TEST(Q3Words, IsEqualMatchesWholeKeywordsAndMovesPastThem)
{
	const c8* const waves[] = {"sin", "cos", "square", "triangle", "sawtooth", "inversesawtooth"};
	u32 pos = 0;
	// Returns the index of the whole keyword and moves pos past it and the following blank:
	// "sawtooth " ends at 9.
	EXPECT_EQ(4, isEqual("sawtooth 0 1", pos, waves, 6));
	EXPECT_EQ(9u, pos);
	pos = 0;
	// A keyword that is only a prefix of the word ("sin" in "sinus") does not match: -2, with pos
	// unchanged.
	EXPECT_EQ(-2, isEqual("sinus", pos, waves, 6));
	EXPECT_EQ(0u, pos);
	pos = 20;
	// A start past the end of the text gives -2.
	EXPECT_EQ(-2, isEqual("sin", pos, waves, 6));
	const c8* const blend[] = {"gl_one", "gl_one_minus_src_alpha"};
	pos = 0;
	// Matching needs the whole word, so the longer keyword at index 1 wins over "gl_one".
	EXPECT_EQ(1, isEqual("gl_one_minus_src_alpha", pos, blend, 2));
}

TEST(Q3Words, GetAsFloatReadsTheEnginesDecimals)
{
	struct Case
	{
		const char* text;
		f32 value;
		u32 pos;
	} cases[] = {{"-0.25 x", -0.25f, 6}, {"1.5e2", 150.0f, 6}, {"2e3", 2.0f, 2}, {"12", 12.0f, 3},
				 {"0.5e-1", 0.05f, 7}, {"1.2345678901234567", 1.2345679f, 19}};
	for (const Case& c : cases)
	{
		u32 pos = 0;
		EXPECT_FLOAT_EQ(c.value, getAsFloat(c.text, pos)) << c.text;
		EXPECT_EQ(c.pos, pos) << c.text;
	}
	u32 pos = 0;
	// A lone minus reads as negative zero.
	const f32 minusZero = getAsFloat("-", pos);
	EXPECT_EQ(0.0f, minusZero);
	EXPECT_TRUE(std::signbit(minusZero));
	// Past the end of the text nothing is read.
	pos = 40;
	EXPECT_EQ(0.0f, getAsFloat("1 2", pos));
}

TEST(Q3Words, DepthCullAndModifierKeywords)
{
	// An empty or unknown word gives 3, and "equal" gives 2.
	EXPECT_EQ(3u, getDepthFunction(""));
	EXPECT_EQ(3u, getDepthFunction("lequal"));
	EXPECT_EQ(2u, getDepthFunction("equal"));
	EXPECT_EQ(3u, getDepthFunction("always"));
	// True for empty, "back" and "twosided". False for "none" and "disable".
	EXPECT_TRUE(isDisabled(""));
	EXPECT_FALSE(isDisabled("none"));
	EXPECT_FALSE(isDisabled("disable"));
	EXPECT_TRUE(isDisabled("back"));
	EXPECT_TRUE(isDisabled("twosided"));

	SModifierFunction f;
	u32 pos = 0;
	// A wave keyword followed by base, amplitude, phase and frequency, in that order.
	getModifierFunc(f, "triangle 0 1 0.5 2", pos);
	EXPECT_EQ(EQW_TRIANGLE, f.Func);
	EXPECT_EQ(0.0f, f.Base);
	EXPECT_EQ(1.0f, f.Amplitude);
	EXPECT_EQ(0.5f, f.Phase);
	EXPECT_EQ(2.0f, f.Frequency);
	SModifierFunction g;
	g.Func = 3;
	pos = 0;
	// Without a keyword, Func is reset to 0 and the numbers are read at once as base, amplitude,
	// phase and frequency.
	getModifierFunc(g, "1 2 3 4", pos);
	EXPECT_EQ(0, g.Func);
	EXPECT_EQ(1.0f, g.Base);
	EXPECT_EQ(4.0f, g.Frequency);
	// Fewer numbers than the keyword reads: the rest are 0, nothing past the text is read.
	SModifierFunction h;
	pos = 0;
	getModifierFunc(h, "sin 5", pos);
	EXPECT_EQ(5.0f, h.Base);
	EXPECT_EQ(0.0f, h.Frequency);
}

TEST(Q3Words, WavesEvaluateOverOnePeriod)
{
	struct Case
	{
		s32 func;
		f32 frequency;
		f32 time;
		f32 value;
	} cases[] = {
		{EQW_SIN, 1, 0.25f, 1.0f},     {EQW_COS, 1, 0.5f, -1.0f},   {EQW_SQUARE, 1, 0.25f, 1.0f},
		{EQW_SQUARE, 1, 0.75f, -1.0f}, {EQW_SAWTOOTH, 2, 0.25f, 0.5f}, {EQW_INVERSESAWTOOTH, 1, 0.25f, 0.75f},
		// The triangle is continuous and in phase with the sine.
		{EQW_TRIANGLE, 1, 0.0f, 0.0f}, {EQW_TRIANGLE, 1, 0.25f, 1.0f}, {EQW_TRIANGLE, 1, 0.5f, 0.0f},
		{EQW_TRIANGLE, 1, 0.75f, -1.0f}, {EQW_TRIANGLE, 1, 0.125f, 0.5f}, {9, 1, 0.3f, 0.0f}};
	for (const Case& c : cases)
	{
		SModifierFunction f;
		f.Func = c.func;
		f.Frequency = c.frequency;
		// With frequency 2, the sawtooth at 0.25 is halfway through its period, giving 0.5. An
		// unknown function, 9, evaluates to 0.
		EXPECT_NEAR(c.value, f.evaluate(c.time), 1e-5) << c.func << " at " << c.time;
	}
	// Continuity: no step between neighbouring samples.
	SModifierFunction tri;
	tri.Func = EQW_TRIANGLE;
	// Samples 0.001 apart. The triangle changes by at most 0.004 per step, so a jump would exceed
	// the 0.01 bound.
	for (s32 i = 0; i < 1000; ++i)
		EXPECT_LT(std::fabs(tri.evaluate(i / 1000.0f) - tri.evaluate((i + 1) / 1000.0f)), 0.01f);
}

// -------------------------------------------------------------------------------------------
// Face materials

class Q3FaceMaterials : public testing::Test
{
protected:
	void SetUp() override
	{
		// Shader ids 1..5 in script order.
		const std::string text = "s/one\n{\n}\n"
								 "s/two\n{\nsurfaceparm nolightmap\n{\nblendfunc add\nalphafunc ge128\n}\n}\n"
								 "s/three\n{\n{\nblendfunc filter\nalphafunc add\n}\n}\n"
								 "s/four\n{\n{\nblendfunc gl_one gl_one\n}\n{\nblendfunc gl_one gl_zero\n}\n{\n}\n{\n}\n}\n"
								 "s/five\n{\ncull none\n{\nblendfunc gl_one gl_one\n}\n}\n";
		mesh = parseScript(text);
		ASSERT_EQ(6u, mesh->getShaderList().size());
		core::array<CQ3LevelMesh::STexShader>& tex = mesh->getTexShaders();
		// Texture indices 0 to 6 map to shader ids -1, 1, 2, 7, 3, 4, 5. Id 7 lies past the
		// six-entry list.
		for (s32 id : {-1, 1, 2, 7, 3, 4, 5})
		{
			CQ3LevelMesh::STexShader entry;
			entry.ShaderID = id;
			tex.push_back(entry);
		}
		// Four null lightmaps, so lightmap ids 0 to 3 are in range.
		for (u32 i = 0; i < 4; ++i)
			mesh->getLightmaps().push_back(nullptr);
	}
	void TearDown() override
	{
		if (mesh)
			mesh->drop();
	}

	s32 material(s32 texture, s32 lightmap, video::SMaterial& m) const
	{
		// A zeroed face with only its texture and lightmap set. The value returned is what
		// setShaderMaterial returns.
		tBSPFace face;
		std::memset(&face, 0, sizeof(face));
		face.textureID = texture;
		face.lightmapID = lightmap;
		return mesh->setShaderMaterial(m, face);
	}

	CQ3LevelMesh* mesh = nullptr;
};

TEST_F(Q3FaceMaterials, TextureWithoutAListedShaderTakesTheLightmap)
{
	video::SMaterial m;
	// Texture 3 maps to id 7, which has no shader. The face gets the lightmap material, and 7 is
	// returned and stored in Param2.
	EXPECT_EQ(7, material(3, 2, m));
	EXPECT_EQ(video::EMT_LIGHTMAP_M4, m.MaterialType);
	EXPECT_EQ(7.0f, m.MaterialTypeParam2);
	video::SMaterial none;
	EXPECT_EQ(-1, material(-1, -1, none));
	EXPECT_EQ(video::EMT_SOLID, none.MaterialType);
	EXPECT_EQ(-1.0f, none.MaterialTypeParam2);
	EXPECT_TRUE(none.getFlag(video::EMF_BACK_FACE_CULLING));
	EXPECT_FALSE(none.getFlag(video::EMF_LIGHTING));
	// Without texture or lightmap: solid material, back-face culling on, lighting off, and 3 in
	// the low bits of the Z function.
	EXPECT_EQ(3u, none.ZBufferFunc & 7u);
}

TEST_F(Q3FaceMaterials, ShaderBlocksSetCullingBlendAndFlags)
{
	struct Case
	{
		s32 texture;
		s32 result;
		s32 type;
		f32 param;
		bool culling;
	} cases[] = {
		// no stage: bit 16 only
		{1, 1 | 0x10000, video::EMT_LIGHTMAP_M4, 0.0f, true},
		// nolightmap, then "add" with "ge128": alpha reference
		{2, 2 | 0x10000, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, 0.5f, true},
		// "filter" keeps its parameter under "add"
		{4, 3 | 0x10000, video::EMT_TRANSPARENT_ADD_COLOR, 262656.0f, true},
		// six groups: the second stage's solid wins and sets bit 17
		{5, 4 | 0x20000, video::EMT_SOLID, 0.0f, true},
		{6, 5 | 0x10000, video::EMT_TRANSPARENT_ADD_COLOR, 0.0f, false}};
	for (const Case& c : cases)
	{
		video::SMaterial m;
		// The low 16 bits of the result are the shader index, and bit 16 or 17 is set above them.
		// For example, 1 | 0x10000 = 65537 is also stored as Param2.
		EXPECT_EQ(c.result, material(c.texture, 1, m)) << c.texture;
		EXPECT_EQ(c.type, m.MaterialType) << c.texture;
		EXPECT_FLOAT_EQ(c.param, m.MaterialTypeParam) << c.texture;
		EXPECT_EQ(c.culling, m.getFlag(video::EMF_BACK_FACE_CULLING)) << c.texture;
		EXPECT_EQ(static_cast<f32>(c.result), m.MaterialTypeParam2) << c.texture;
		// The flag bits do not hide the shader from a lookup by index.
		EXPECT_EQ(mesh->getShaderList()[static_cast<u32>(c.result & 0xFFFF)].Name,
				  static_cast<const CQ3LevelMesh*>(mesh)->getShader(static_cast<u32>(c.result))->Name);
	}
}

} // namespace
