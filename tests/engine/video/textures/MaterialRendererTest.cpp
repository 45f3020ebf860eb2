// The material renderers of types 0 to 26: the texture-environment state each leaves on the
// units, rebuilt from the GL calls the recorder saw, with blending, alpha test, active unit and
// sphere-map generation; then the blended pixels of the transparent types read back.
#include "CCommonGLMaterialRenderer.h"
#include "CImage.h"
#include "TextureTestSupport.h"

#include <algorithm>
#include <map>

using namespace zad;
using namespace textest;

namespace
{
//! Reaches the driver's software texture-generation units, which it keeps to itself.
struct DriverPeek : video::CCommonGLDriver
{
	static u32 video::CCommonGLDriver::*texGenUnits() { return &DriverPeek::SoftTexGenUnits; }
};

// Sorted by unit, then name, then value, so vectors built in any order compare equal with == once
// both sides are sorted.
struct EnvValue
{
	u32 Unit;
	GLenum Name;
	double Value;
	bool operator<(const EnvValue& o) const
	{
		return Unit != o.Unit ? Unit < o.Unit : (Name != o.Name ? Name < o.Name : Value < o.Value);
	}
	bool operator==(const EnvValue& o) const { return Unit == o.Unit && Name == o.Name && Value == o.Value; }
};

// Prints the name and value in hex so that a failed comparison shows readable GL enums.
std::ostream& operator<<(std::ostream& out, const EnvValue& v)
{
	return out << "{unit " << v.Unit << ", 0x" << std::hex << v.Name << ", 0x" << static_cast<u32>(v.Value) << std::dec
			   << "}";
}

// These are the GL ES 1 initial texture-environment values. changes() looks each stored name up
// with at(), which throws for a name missing from this map, so replay must only store the names
// listed here.
const std::map<GLenum, double>& defaults()
{
	static const std::map<GLenum, double> values = {
		{GL_TEXTURE_ENV_MODE, GL_MODULATE}, {GL_COMBINE_RGB, GL_MODULATE},	 {GL_COMBINE_ALPHA, GL_MODULATE},
		{GL_SRC0_RGB, GL_TEXTURE},			{GL_SRC0_ALPHA, GL_TEXTURE},	 {GL_OPERAND0_RGB, GL_SRC_COLOR},
		{GL_OPERAND0_ALPHA, GL_SRC_ALPHA},	{GL_SRC1_RGB, GL_PREVIOUS},		 {GL_SRC1_ALPHA, GL_PREVIOUS},
		{GL_OPERAND1_RGB, GL_SRC_COLOR},	{GL_OPERAND1_ALPHA, GL_SRC_ALPHA}, {GL_SRC2_RGB, GL_CONSTANT},
		{GL_SRC2_ALPHA, GL_CONSTANT},		{GL_OPERAND2_RGB, GL_SRC_ALPHA}, {GL_OPERAND2_ALPHA, GL_SRC_ALPHA},
		{GL_RGB_SCALE, 1.0},				{GL_ALPHA_SCALE, 1.0}};
	return values;
}

//! The GL state the recorded calls leave, starting from the defaults on unit 0.
struct GLState
{
	// Blend and AlphaTest start at -1 (Untouched) until a glEnable or glDisable call is seen, and
	// both units start from the defaults.
	GLState() : Active(0), Blend(-1), AlphaTest(-1), BlendSource(0), BlendDestination(0)
	{
		Units[0] = Units[1] = defaults();
	}

	// Applies the calls in order, so a later glTexEnv on the same unit and name overwrites an
	// earlier one. Only units 0 and 1 fit in Units, so the recorded calls may select no other
	// unit.
	void replay(const std::vector<gltest::GLCall>& calls)
	{
		for (const gltest::GLCall& c : calls)
		{
			if (c.Name == "glActiveTexture")
				Active = static_cast<u32>(c.Args[0]) - GL_TEXTURE0;
			else if ((c.Name == "glTexEnvi" || c.Name == "glTexEnvf") && c.Args[0] == GL_TEXTURE_ENV)
				Units[Active][static_cast<GLenum>(c.Args[1])] = c.Args[2];
			else if (c.Name == "glBlendFunc")
			{
				BlendSource = static_cast<GLenum>(c.Args[0]);
				BlendDestination = static_cast<GLenum>(c.Args[1]);
			}
			else if ((c.Name == "glEnable" || c.Name == "glDisable") && c.Args[0] == GL_BLEND)
				Blend = c.Name == "glEnable";
			else if ((c.Name == "glEnable" || c.Name == "glDisable") && c.Args[0] == GL_ALPHA_TEST)
				AlphaTest = c.Name == "glEnable";
		}
	}

	//! Every value that differs from the GL defaults.
	std::vector<EnvValue> changes() const
	{
		// Values equal to the default are left out, so a value set and then put back leaves no
		// entry.
		std::vector<EnvValue> result;
		for (u32 unit = 0; unit < 2; ++unit)
			for (const auto& entry : Units[unit])
				if (defaults().at(entry.first) != entry.second)
					result.push_back(EnvValue{unit, entry.first, entry.second});
		std::sort(result.begin(), result.end());
		return result;
	}

	std::map<GLenum, double> Units[2];
	u32 Active;
	int Blend;
	int AlphaTest;
	GLenum BlendSource;
	GLenum BlendDestination;
};

std::vector<EnvValue> sorted(std::vector<EnvValue> v)
{
	std::sort(v.begin(), v.end());
	return v;
}

// These values are compared directly with GLState's Blend and AlphaTest.
enum
{
	Untouched = -1,
	Off = 0,
	On = 1
};

// Set and AfterUnset hold the non-default values after setting and after unsetting. Source and
// Destination are checked only when Blend is On. ActiveUnit is the unit left active after setting,
// and TexGenUnits is the driver's value after setting.
struct RendererCase
{
	const char* Label;
	s32 Type;
	f32 Param;
	u32 Flags;
	std::vector<EnvValue> Set;
	int Blend;
	GLenum Source, Destination;
	int AlphaTest;
	u32 ActiveUnit;
	u32 TexGenUnits;
	std::vector<EnvValue> AfterUnset;
	int BlendAfterUnset;
	int AlphaTestAfterUnset;
	bool Transparent;
	u32 Mask;
};

// Unit 1 of the two-layer types: interpolation by vertex alpha (1) or by layer 1's alpha (2).
const std::vector<EnvValue> k_twoLayer = {{1, GL_TEXTURE_ENV_MODE, GL_COMBINE},
										  {1, GL_COMBINE_ALPHA, GL_REPLACE},
										  {1, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
										  {1, GL_COMBINE_RGB, GL_INTERPOLATE},
										  {1, GL_SRC0_RGB, GL_PREVIOUS},
										  {1, GL_SRC1_RGB, GL_TEXTURE},
										  {1, GL_SRC2_RGB, GL_PRIMARY_COLOR}};
// After unsetting, unit 1's mode returns to the default while the combine values stay, and
// OPERAND2_RGB becomes GL_SRC_COLOR, which is not the default.
const std::vector<EnvValue> k_twoLayerUnset = {{1, GL_COMBINE_ALPHA, GL_REPLACE},
											   {1, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
											   {1, GL_COMBINE_RGB, GL_INTERPOLATE},
											   {1, GL_SRC0_RGB, GL_PREVIOUS},
											   {1, GL_SRC1_RGB, GL_TEXTURE},
											   {1, GL_SRC2_RGB, GL_PRIMARY_COLOR},
											   {1, GL_OPERAND2_RGB, GL_SRC_COLOR}};
// Unlike the two-layer set, this leaves SRC0_RGB and SRC1_RGB at their defaults and takes SRC2_RGB
// from the texture.
const std::vector<EnvValue> k_decal = {{1, GL_TEXTURE_ENV_MODE, GL_COMBINE},
									   {1, GL_COMBINE_ALPHA, GL_REPLACE},
									   {1, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
									   {1, GL_COMBINE_RGB, GL_INTERPOLATE},
									   {1, GL_SRC2_RGB, GL_TEXTURE}};
const std::vector<EnvValue> k_decalUnset = {{1, GL_COMBINE_ALPHA, GL_REPLACE},
											{1, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
											{1, GL_COMBINE_RGB, GL_INTERPOLATE},
											{1, GL_SRC2_RGB, GL_TEXTURE},
											{1, GL_OPERAND2_RGB, GL_SRC_COLOR}};

// The types run from 3 to 9. Type 5 gets the base four values, unit 0 REPLACE and scale 2. Type 8
// gets the base four and scale 2 but no REPLACE, because 8 > 6. Type 7 gets only the base four.
std::vector<EnvValue> lightmap(s32 type)
{
	std::vector<EnvValue> v = {{1, GL_TEXTURE_ENV_MODE, GL_COMBINE},
							   {1, GL_SRC0_RGB, GL_PREVIOUS},
							   {1, GL_SRC1_RGB, GL_TEXTURE},
							   {1, GL_SRC0_ALPHA, GL_PREVIOUS}};
	if (type <= 6)
		v.push_back({0, GL_TEXTURE_ENV_MODE, GL_REPLACE});
	if (type == 4)
		v.push_back({1, GL_COMBINE_RGB, GL_ADD_SIGNED});
	if (type == 5 || type == 8)
		v.push_back({1, GL_RGB_SCALE, 2.0});
	if (type == 6 || type == 9)
		v.push_back({1, GL_RGB_SCALE, 4.0});
	return v;
}

// The unset puts the mode, the scale and unit 0 back to their defaults. Only type 4 keeps
// GL_ADD_SIGNED.
std::vector<EnvValue> lightmapUnset(s32 type)
{
	std::vector<EnvValue> v = {
		{1, GL_SRC0_RGB, GL_PREVIOUS}, {1, GL_SRC1_RGB, GL_TEXTURE}, {1, GL_SRC0_ALPHA, GL_PREVIOUS}};
	if (type == 4)
		v.push_back({1, GL_COMBINE_RGB, GL_ADD_SIGNED});
	return v;
}

const std::vector<EnvValue> k_reflection = {{1, GL_TEXTURE_ENV_MODE, GL_COMBINE},
											{1, GL_COMBINE_RGB, GL_ADD},
											{1, GL_SRC0_RGB, GL_PREVIOUS},
											{1, GL_SRC1_RGB, GL_TEXTURE}};
const std::vector<EnvValue> k_reflectionUnset = {
	{1, GL_COMBINE_RGB, GL_ADD}, {1, GL_SRC0_RGB, GL_PREVIOUS}, {1, GL_SRC1_RGB, GL_TEXTURE}};
// Types 14 and 15 expect this same list after setting and after unsetting, since unit 0 stays in
// combine mode.
const std::vector<EnvValue> k_textureAlpha = {{0, GL_TEXTURE_ENV_MODE, GL_COMBINE}, {0, GL_COMBINE_ALPHA, GL_REPLACE}};

// Parameters of "onetexture_blend": destination factor code, source code << 8, scale << 16.
const f32 k_blendDstColorInvSrcAlpha = static_cast<f32>(7 | (2 << 8) | (1 << 16));
// 1 | (1 << 8) | (2 << 16) = 131329, which means source one, destination one and scale 2.
const f32 k_blendOneOneScale2 = static_cast<f32>(1 | (1 << 8) | (2 << 16));

std::vector<RendererCase> rendererCases()
{
	// onetexture_blend enables blending but still expects isTransparent to be false. 2d_alpha with
	// both flags or with none changes no environment value.
	std::vector<RendererCase> cases = {
		{"solid", 0, 0, 0, {}, Untouched, 0, 0, Untouched, 0, 0, {}, Untouched, Untouched, false, 21},
		{"solid_2layer", 1, 0, 0, k_twoLayer, Untouched, 0, 0, Untouched, 1, 0, k_twoLayerUnset, Untouched, Untouched,
		 false, 53},
		{"solid_2layer_decal", 2, 0, 0, k_decal, Untouched, 0, 0, Untouched, 1, 0, k_decalUnset, Untouched, Untouched,
		 false, 53},
		{"detail_map",
		 10,
		 0,
		 0,
		 {{1, GL_TEXTURE_ENV_MODE, GL_COMBINE},
		  {1, GL_COMBINE_RGB, GL_ADD_SIGNED},
		  {1, GL_SRC0_RGB, GL_PREVIOUS},
		  {1, GL_SRC1_RGB, GL_TEXTURE}},
		 Untouched,
		 0,
		 0,
		 Untouched,
		 0,
		 0,
		 {{1, GL_COMBINE_RGB, GL_ADD_SIGNED}, {1, GL_SRC0_RGB, GL_PREVIOUS}, {1, GL_SRC1_RGB, GL_TEXTURE}},
		 Untouched,
		 Untouched,
		 false,
		 53},
		{"sphere_map", 11, 0, 0, {}, Untouched, 0, 0, Untouched, 0, 1, {}, Untouched, Untouched, false, 23},
		{"reflection_2layer", 12, 0, 0, k_reflection, Untouched, 0, 0, Untouched, 1, 2, k_reflectionUnset, Untouched,
		 Untouched, false, 55},
		{"trans_add", 13, 0, 0, {}, On, GL_SRC_ALPHA, GL_ONE, Untouched, 0, 0, {}, Off, Untouched, true, 21},
		{"trans_alphach", 14, 0, 0, k_textureAlpha, On, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, Untouched, 0, 0,
		 k_textureAlpha, Off, Untouched, true, 21},
		{"trans_alphach_ref", 15, 0, 0, k_textureAlpha, Untouched, 0, 0, On, 0, 0, k_textureAlpha, Untouched, Off,
		 false, 21},
		{"trans_vertex_alpha",
		 16,
		 0,
		 0,
		 {{0, GL_TEXTURE_ENV_MODE, GL_COMBINE},
		  {0, GL_COMBINE_ALPHA, GL_REPLACE},
		  {0, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
		  {0, GL_SRC0_RGB, GL_PRIMARY_COLOR},
		  {0, GL_SRC1_RGB, GL_TEXTURE}},
		 On,
		 GL_ONE,
		 GL_ONE_MINUS_SRC_ALPHA,
		 Untouched,
		 0,
		 0,
		 {},
		 Off,
		 Untouched,
		 true,
		 21},
		{"trans_reflection_2layer", 17, 0, 0, k_reflection, On, GL_ONE, GL_ONE_MINUS_SRC_COLOR, Untouched, 1, 2,
		 k_reflectionUnset, Off, Untouched, true, 55},
		{"onetexture_blend dst_color, 1 - src_alpha",
		 24,
		 k_blendDstColorInvSrcAlpha,
		 0,
		 {{0, GL_TEXTURE_ENV_MODE, GL_COMBINE}, {0, GL_COMBINE_ALPHA, GL_REPLACE}, {0, GL_SRC1_RGB, GL_PRIMARY_COLOR}},
		 On,
		 GL_DST_COLOR,
		 GL_ONE_MINUS_SRC_ALPHA,
		 Untouched,
		 0,
		 0,
		 {{0, GL_COMBINE_ALPHA, GL_REPLACE}},
		 Off,
		 Untouched,
		 false,
		 21},
		{"onetexture_blend one, one, scale 2",
		 24,
		 k_blendOneOneScale2,
		 0,
		 {{0, GL_TEXTURE_ENV_MODE, GL_COMBINE}, {0, GL_RGB_SCALE, 2.0}},
		 On,
		 GL_ONE,
		 GL_ONE,
		 Untouched,
		 0,
		 0,
		 {},
		 Off,
		 Untouched,
		 false,
		 21},
		{"trans_texture_vertex_alpha", 25, 0, 0, {}, On, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, Untouched, 0, 0, {},
		 Off, Untouched, true, 21},
		{"2d_alpha texture alpha",
		 26,
		 0,
		 video::EMF_2D_TEXTURE_ALPHA,
		 {{0, GL_TEXTURE_ENV_MODE, GL_COMBINE}, {0, GL_COMBINE_ALPHA, GL_REPLACE}, {0, GL_SRC1_RGB, GL_PRIMARY_COLOR}},
		 On,
		 GL_SRC_ALPHA,
		 GL_ONE_MINUS_SRC_ALPHA,
		 Untouched,
		 0,
		 0,
		 {{0, GL_COMBINE_ALPHA, GL_REPLACE}, {0, GL_SRC1_RGB, GL_PRIMARY_COLOR}},
		 Off,
		 Untouched,
		 true,
		 21},
		{"2d_alpha vertex alpha",
		 26,
		 0,
		 video::EMF_2D_VERTEX_ALPHA,
		 {{0, GL_TEXTURE_ENV_MODE, GL_COMBINE},
		  {0, GL_COMBINE_ALPHA, GL_REPLACE},
		  {0, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
		  {0, GL_SRC1_RGB, GL_PRIMARY_COLOR}},
		 On,
		 GL_SRC_ALPHA,
		 GL_ONE_MINUS_SRC_ALPHA,
		 Untouched,
		 0,
		 0,
		 {{0, GL_COMBINE_ALPHA, GL_REPLACE}, {0, GL_SRC0_ALPHA, GL_PRIMARY_COLOR}, {0, GL_SRC1_RGB, GL_PRIMARY_COLOR}},
		 Off,
		 Untouched,
		 true,
		 21},
		{"2d_alpha both flags", 26, 0, video::EMF_2D_TEXTURE_ALPHA | video::EMF_2D_VERTEX_ALPHA, {}, On, GL_SRC_ALPHA,
		 GL_ONE_MINUS_SRC_ALPHA, Untouched, 0, 0, {}, Off, Untouched, true, 21},
		{"2d_alpha no flag", 26, 0, 0, {}, On, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, Untouched, 0, 0, {}, Off,
		 Untouched, true, 21},
	};
	const char* const lightmapNames[] = {"lightmap",	   "lightmap_add",		"lightmap_m2",		"lightmap_m4",
										 "lightmap_light", "lightmap_light_m2", "lightmap_light_m4"};
	// lightmapNames is indexed by type - 3, so type 3 maps to "lightmap" and type 9 to
	// "lightmap_light_m4".
	for (s32 type = 3; type <= 9; ++type)
		cases.push_back({lightmapNames[type - 3], type, 0, 0, lightmap(type), Untouched, 0, 0, Untouched, 1, 0,
						 lightmapUnset(type), Untouched, Untouched, false, 53});
	return cases;
}

// Lighting, depth and culling are turned off, and both layers take the same texture. Adding
// EMC_TYPE_AND_FLAGS to ChangeMask marks the type and flags as changed, and the extra flags are
// ORed in as they are.
video::SMaterial materialOf(s32 type, video::ITexture* texture, f32 param = 0, u32 flags = 0)
{
	video::SMaterial m;
	m.setMaterialType(type);
	m.setFlag(video::EMF_LIGHTING, false);
	m.setFlag(video::EMF_ZBUFFER, false);
	m.setFlag(video::EMF_ZWRITE_ENABLE, false);
	m.setFlag(video::EMF_BACK_FACE_CULLING, false);
	m.setTexture(0, texture);
	m.setTexture(1, texture);
	m.setMaterialTypeParam(param);
	m.Flags |= flags;
	m.ChangeMask |= video::EMC_TYPE_AND_FLAGS;
	return m;
}

class MaterialRenderers : public ::testing::Test
{
protected:
	void SetUp() override
	{
		REQUIRE_DEVICE();
		Driver = getDriver();
		video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
		image->fill(video::SColor(255, 255, 255, 255));
		Texture = Driver->addTexture("renderer_texture", image);
		image->drop();
		ASSERT_NE(Texture, nullptr);
	}

	//! Solid type applied, then GL and the driver's mirror both put back to the GL defaults.
	void startFromDefaults()
	{
		// Applying the solid type runs the previous renderer's unset before the mirror and GL are
		// reset. The mirror of the four units, the active unit and texture generation on units 0
		// and 1 are then put back, so each case's recorded calls start from the state GLState
		// assumes.
		Driver->setMaterial(materialOf(video::EMT_SOLID, Texture));
		Driver->setRenderStates3DMode();
		for (u32 unit = 0; unit < 4; ++unit)
			Driver->getShadowState().TexEnv[unit] = video::CCommonGLDriver::SShadowState::STexEnv();
		Driver->resetSShadowState();
		Driver->ExtensionShadowState.ActiveTexture = GL_TEXTURE0;
		Driver->setSoftTexGen(0, 0);
		Driver->setSoftTexGen(1, 0);
	}

	// Applies the member pointer from DriverPeek to read the driver's protected value.
	u32 texGenUnits() const { return Driver->*DriverPeek::texGenUnits(); }

	video::CCommonGLDriver* Driver = nullptr;
	video::ITexture* Texture = nullptr;
};
} // namespace

TEST_F(MaterialRenderers, EachTypeLeavesItsTextureEnvironmentAndUndoesIt)
{
	for (const RendererCase& c : rendererCases())
	{
		SCOPED_TRACE(c.Label);
		startFromDefaults();
		video::IMaterialRenderer* renderer = Driver->getMaterialRenderer(static_cast<u32>(c.Type));
		ASSERT_NE(renderer, nullptr);
		EXPECT_EQ(renderer->isTransparent(), c.Transparent);
		EXPECT_EQ(renderer->getVertexAttributeMask(), c.Mask);
		EXPECT_EQ(renderer->getRenderCapability(), 0);

		gltest::GLRecorder recorder;
		Driver->setMaterial(materialOf(c.Type, Texture, c.Param, c.Flags));
		Driver->setRenderStates3DMode();
		GLState state;
		// Only the calls made while setting the material are replayed onto the default state.
		state.replay(recorder.calls());
		EXPECT_EQ(state.changes(), sorted(c.Set));
		EXPECT_EQ(state.Blend, c.Blend);
		if (c.Blend == On)
		{
			EXPECT_EQ(state.BlendSource, c.Source);
			EXPECT_EQ(state.BlendDestination, c.Destination);
		}
		EXPECT_EQ(state.AlphaTest, c.AlphaTest);
		// The driver's mirror of the active unit has to match the unit the case expects after
		// setting.
		EXPECT_EQ(Driver->ExtensionShadowState.ActiveTexture, GL_TEXTURE0 + c.ActiveUnit);
		EXPECT_EQ(texGenUnits(), c.TexGenUnits);

		recorder.clear();
		renderer->onUnsetMaterial();
		// Blend and AlphaTest are reset so that only the unset's own calls count for them. The
		// units keep the values from setting, so changes() shows what is left after both steps.
		state.Blend = state.AlphaTest = Untouched;
		state.replay(recorder.calls());
		EXPECT_EQ(state.changes(), sorted(c.AfterUnset));
		EXPECT_EQ(state.Blend, c.BlendAfterUnset);
		EXPECT_EQ(state.AlphaTest, c.AlphaTestAfterUnset);
		EXPECT_EQ(Driver->ExtensionShadowState.ActiveTexture, static_cast<u32>(GL_TEXTURE0));
		EXPECT_EQ(texGenUnits(), 0u);
		// The mirror agrees with what GL was told.
		for (u32 unit = 0; unit < 2; ++unit)
		{
			// Indexing the map with [] adds nothing here, because both names are already in the
			// defaults.
			EXPECT_EQ(Driver->getShadowState().TexEnv[unit].Mode, state.Units[unit][GL_TEXTURE_ENV_MODE]) << unit;
			EXPECT_EQ(Driver->getShadowState().TexEnv[unit].RGBScale, state.Units[unit][GL_RGB_SCALE]) << unit;
		}
	}
}

TEST_F(MaterialRenderers, RegistryHoldsTheTypesUnderTheirBuiltInNames)
{
	// The registry holds 27 renderers, for types 0 to 26.
	EXPECT_EQ(Driver->getMaterialRendererCount(), 27u);
	// Types 3 to 9 share one renderer object, and types 18 to 23 share another.
	EXPECT_EQ(Driver->getMaterialRenderer(3), Driver->getMaterialRenderer(9));
	EXPECT_NE(Driver->getMaterialRenderer(3), Driver->getMaterialRenderer(10));
	EXPECT_EQ(Driver->getMaterialRenderer(18), Driver->getMaterialRenderer(23));
	EXPECT_EQ(std::string(Driver->getMaterialRendererName(0)), "solid");
	EXPECT_EQ(std::string(Driver->getMaterialRendererName(9)), "lightmap_light_m4");
	EXPECT_EQ(std::string(Driver->getMaterialRendererName(26)), "2d_alpha");
	// The registry holds one reference per registration; the creator's is gone.
	EXPECT_EQ(Driver->getMaterialRenderer(3)->getReferenceCount(), 7);
	EXPECT_EQ(Driver->getMaterialRenderer(18)->getReferenceCount(), 6);
	EXPECT_EQ(Driver->getMaterialRenderer(0)->getReferenceCount(), 1);
}

TEST_F(MaterialRenderers, NormalAndParallaxTypesLogAndSetNothing)
{
	for (s32 type = 18; type <= 23; ++type)
	{
		startFromDefaults();
		video::IMaterialRenderer* renderer = Driver->getMaterialRenderer(static_cast<u32>(type));
		// These types report render capability 1, where every type in rendererCases reports 0.
		EXPECT_EQ(renderer->getRenderCapability(), 1);
		EXPECT_EQ(renderer->getVertexAttributeMask(), 0u);
		EXPECT_FALSE(renderer->isTransparent());
		videotest::RecordingLogger log;
		gltest::GLRecorder recorder;
		Driver->setMaterial(materialOf(type, Texture));
		Driver->setRenderStates3DMode();
		// Setting one of these types logs "Unsupported material renderer" and sends no
		// environment, blend or bind call.
		EXPECT_TRUE(log.contains("Unsupported material renderer")) << type;
		EXPECT_EQ(recorder.count("glTexEnvi") + recorder.count("glTexEnvf") + recorder.count("glBlendFunc") +
					  recorder.count("glBindTexture"),
				  0u)
			<< type;
	}
}

TEST_F(MaterialRenderers, SameTypeAgainSetsNoEnvironmentAndTheMirrorDropsRepeats)
{
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
	image->fill(video::SColor(255, 1, 2, 3));
	video::ITexture* other = Driver->addTexture("renderer_other", image);
	image->drop();
	startFromDefaults();
	// EMT_LIGHTMAP_M2 and EMT_LIGHTMAP_M4 are both served by the shared light-map renderer.
	Driver->setMaterial(materialOf(video::EMT_LIGHTMAP_M2, Texture));
	Driver->setRenderStates3DMode();

	// Another light-map type re-runs the set-up, though the renderer is the same object.
	gltest::GLRecorder recorder;
	Driver->setMaterial(materialOf(video::EMT_LIGHTMAP_M4, Texture));
	Driver->setRenderStates3DMode();
	// The unset of "lightmap_m2" puts the scale back to 1, the set of "lightmap_m4" makes it 4.
	std::vector<gltest::GLCall> scales = recorder.named("glTexEnvf");
	// Exactly two scale calls are expected: 1.0 from the unset of M2, then 4.0 from the set of M4.
	ASSERT_EQ(scales.size(), 2u);
	EXPECT_EQ(scales[0].Args, (std::vector<double>{GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0}));
	EXPECT_EQ(scales[1].Args, (std::vector<double>{GL_TEXTURE_ENV, GL_RGB_SCALE, 4.0}));

	// The same type with another texture: textures and basic states only.
	recorder.clear();
	Driver->setMaterial(materialOf(video::EMT_LIGHTMAP_M4, other));
	Driver->setRenderStates3DMode();
	EXPECT_EQ(recorder.count("glTexEnvi") + recorder.count("glTexEnvf"), 0u);
	EXPECT_EQ(recorder.count("glBindTexture"), 1u);

	// "trans_alphach" runs again when only its parameter changes; the combiner values are already
	// there, so only the blend calls reach GL.
	Driver->setMaterial(materialOf(video::EMT_TRANSPARENT_ALPHA_CHANNEL, Texture, 0.25f));
	Driver->setRenderStates3DMode();
	recorder.clear();
	Driver->setMaterial(materialOf(video::EMT_TRANSPARENT_ALPHA_CHANNEL, Texture, 0.5f));
	Driver->setRenderStates3DMode();
	EXPECT_EQ(recorder.count("glTexEnvi"), 0u);
	EXPECT_EQ(recorder.count("glBlendFunc"), 1u);
	// The renderer re-runs without selecting another unit.
	EXPECT_EQ(recorder.count("glActiveTexture"), 0u);
}

namespace
{
struct BlendCase
{
	const char* Label;
	s32 Type;
	f32 Param;
	//! The colour a texel (the left or right half of the texture) leaves over the background.
	video::SColor Left;
	video::SColor Right;
};
} // namespace

// Texture left half (200, 100, 50, alpha 255), right half (200, 100, 50, alpha 64); vertex
// colour (255, 255, 255, alpha 128); background (0, 0, 200).
TEST_F(MaterialRenderers, BlendingTypesMixWithTheFrameAsTheirFactorsSay)
{
	// The texture is 2 x 1: the left texel is opaque and the right one has alpha 64.
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 1));
	image->setPixel(0, 0, video::SColor(255, 200, 100, 50));
	image->setPixel(1, 0, video::SColor(64, 200, 100, 50));
	video::ITexture* texture = Driver->addTexture("blend_texture", image);
	image->drop();
	ASSERT_NE(texture, nullptr);
	// Filter 0 keeps each half of the quad showing only its own texel.
	texture->setMinFilter(0);
	texture->setMagFilter(0);

	// The background is blue 200 while its red and green are 0, which is why only the blue channel
	// adds the background term.
	const f32 bg = 200.0f;
	// Clamps to 255, otherwise rounds by adding 0.5. For trans_add left blue: 50 * 128 / 255 + 200
	// = 225.1, which becomes 225.
	auto blend = [](f32 src, f32 srcFactor, f32 dst, f32 dstFactor) {
		const f32 v = src * srcFactor + dst * dstFactor;
		return static_cast<u32>(v > 255.0f ? 255.0f : v + 0.5f);
	};
	// Source colour is texture × vertex colour (white): the texel itself.
	const f32 a128 = 128.0f / 255.0f;
	const f32 a64 = 64.0f / 255.0f;
	// This is the alpha of texture times vertex: 64 / 255 * 128 / 255, about 0.126. For trans_add
	// right red, 200 * 0.126 = 25.2, which becomes 25.
	const f32 aTex64 = a64 * a128;
	// For trans_alphach right blue: 50 * 0.251 + 200 * 0.749 = 162.4, which becomes 162. For
	// trans_alphach_ref the right alpha of 64 fails the test, so the background stays. For
	// onetexture_blend, subtracting 1 << 16 turns scale 2 into scale 1, so blue is 50 + 200 = 250.
	const BlendCase cases[] = {
		// Added by the alpha of texture × vertex.
		{"trans_add", 13, 0, video::SColor(255, blend(200, a128, 0, 1), blend(100, a128, 0, 1), blend(50, a128, bg, 1)),
		 video::SColor(255, blend(200, aTex64, 0, 1), blend(100, aTex64, 0, 1), blend(50, aTex64, bg, 1))},
		// Blended by the texture's own alpha.
		{"trans_alphach", 14, 0, video::SColor(255, 200, 100, 50),
		 video::SColor(255, blend(200, a64, 0, 1 - a64), blend(100, a64, 0, 1 - a64), blend(50, a64, bg, 1 - a64))},
		// Alpha-tested against 0.5, not blended.
		{"trans_alphach_ref", 15, 0, video::SColor(255, 200, 100, 50), video::SColor(255, 0, 0, 200)},
		// Colour added, frame kept by one minus the vertex alpha.
		{"trans_vertex_alpha", 16, 0,
		 video::SColor(255, blend(200, 1, 0, 1 - a128), blend(100, 1, 0, 1 - a128), blend(50, 1, bg, 1 - a128)),
		 video::SColor(255, blend(200, 1, 0, 1 - a128), blend(100, 1, 0, 1 - a128), blend(50, 1, bg, 1 - a128))},
		// One, one: plain addition.
		{"onetexture_blend", 24, k_blendOneOneScale2 - static_cast<f32>(1 << 16),
		 video::SColor(255, 200, 100, blend(50, 1, bg, 1)), video::SColor(255, 200, 100, blend(50, 1, bg, 1))},
		// Blended by the alpha of texture × vertex.
		{"trans_texture_vertex_alpha", 25, 0,
		 video::SColor(255, blend(200, a128, 0, 1 - a128), blend(100, a128, 0, 1 - a128),
					   blend(50, a128, bg, 1 - a128)),
		 video::SColor(255, blend(200, aTex64, 0, 1 - aTex64), blend(100, aTex64, 0, 1 - aTex64),
					   blend(50, aTex64, bg, 1 - aTex64))},
	};
	// The vertex colour is white with alpha 128, so the vertex only changes the alpha and never
	// the colour.
	const video::SColor vertexColour(128, 255, 255, 255);
	// With identity projection, view and world transforms, these positions go to the screen as
	// they are, and the quad covers the centre of the frame.
	const video::S3DVertex quad[4] = {
		{core::vector3df(-0.5f, 0.5f, 0), core::vector3df(0, 0, 1), vertexColour, core::vector2df(0, 0)},
		{core::vector3df(0.5f, 0.5f, 0), core::vector3df(0, 0, 1), vertexColour, core::vector2df(1, 0)},
		{core::vector3df(0.5f, -0.5f, 0), core::vector3df(0, 0, 1), vertexColour, core::vector2df(1, 1)},
		{core::vector3df(-0.5f, -0.5f, 0), core::vector3df(0, 0, 1), vertexColour, core::vector2df(0, 1)}};
	// Two triangles, 0-1-2 and 0-2-3, make up the quad.
	const u16 indices[6] = {0, 1, 2, 0, 2, 3};
	for (const BlendCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		Driver->setClearColor(video::SColor(255, 0, 0, 200));
		Driver->beginScene();
		Driver->clearBuffers(3);
		Driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
		Driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
		Driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
		Driver->setMaterial(materialOf(c.Type, texture, c.Param));
		Driver->drawVertexPrimitiveList(quad, indices, 0, 4, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES,
										video::EIT_16BIT);
		Driver->endScene();
		// A tolerance of 2 allows for rounding of the blended values. (120, 240) lies on the left
		// texel and (200, 240) on the right.
		EXPECT_TRUE(colorNear(readPixel(120, 240), c.Left, 2)) << "left";
		EXPECT_TRUE(colorNear(readPixel(200, 240), c.Right, 2)) << "right";
		// A point outside the quad must keep the clear colour.
		EXPECT_TRUE(colorNear(readPixel(20, 20), video::SColor(255, 0, 0, 200))) << "outside";
	}
}
