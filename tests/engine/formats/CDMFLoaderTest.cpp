/*
 * Tests the DMF text level loader on scenes written by a Python fixture script, their CR LF copies
 * made with unix2dos, and scenes edited line by line. The fixture loads a file by path or an
 * inline string, and it can rebuild the version 11 scene with chosen lines replaced, always ending
 * lines with CR LF. Textures are compared pixel by pixel with ImageMagick's decoding, with the
 * rows reversed for older files. Other tests cover triangulation, materials, refusal of
 * out-of-range counts, float parsing matched bit for bit against strtof, and the free string and
 * section helpers. The last tests cover scene-manager parameters and loading through the manager.
 */
#include "CDMFLoader.h"
#include "IAttributes.h"
#include "MeshLoaderTestSupport.h"

#include <cstdlib>
#include <map>

using namespace meshtest;

namespace
{
class DMFLoader : public LoaderFixture
{
protected:
	// Every scene_v*.dmf gets a crlf_ copy, and the LF-only originals stay alongside; the refusal
	// test expects the LF version 11 scene to load as an empty mesh.
	void SetUp() override
	{
		LoaderFixture::SetUp();
		if (!zadtest::haveProgram("convert") || !zadtest::haveProgram("unix2dos"))
			GTEST_SKIP() << "imagemagick or dos2unix missing (tools/setup.sh --tests)";
		ASSERT_EQ(0, zadtest::runCommand(fixtureTool("dmf_fixtures.py") + " '" + dir.path() + "'"));
		ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() +
										 "' && for f in scene_v*.dmf; do unix2dos -q -n $f crlf_$f; done"));
	}

	scene::IAnimatedMesh* loadDmf(const std::string& name)
	{
		scene::CDMFLoader loader(manager, fileSystem);
		return loadPath(&loader, name);
	}

	scene::IAnimatedMesh* loadText(const std::string& text)
	{
		scene::CDMFLoader loader(manager, fileSystem);
		return load(&loader, Bytes(text.begin(), text.end()), "inline.dmf");
	}

	//! The scene of the writer with lines replaced, in CR LF.
	std::string sceneWith(const std::map<size_t, std::string>& replacements)
	{
		// Lines are keyed by their zero-based index, and a key past the last line replaces
		// nothing.
		const Bytes bytes = zadtest::readWholeFile(dir.file("scene_v11.dmf"));
		std::istringstream in(std::string(bytes.begin(), bytes.end()));
		std::string out, l;
		for (size_t i = 0; std::getline(in, l); ++i)
		{
			const auto replaced = replacements.find(i);
			// The source is the LF-only scene, so appending CR LF after getline gives the same
			// line ends as the crlf_ copies.
			out += (replaced == replacements.end() ? l : replaced->second) + "\r\n";
		}
		return out;
	}

	std::string sceneWith(size_t line, const std::string& replacement) { return sceneWith({{line, replacement}}); }

	//! ImageMagick's RGBA rows of an image file.
	Bytes magickRGBA(const std::string& name)
	{
		const std::string out = dir.file(name + ".rgba");
		if (zadtest::runCommand("convert '" + dir.file(name) + "' -depth 8 rgba:'" + out + "'") != 0)
			return Bytes();
		return zadtest::readWholeFile(out);
	}

	void expectPixels(video::ITexture* texture, const Bytes& rgba, bool upsideDown)
	{
		ASSERT_NE(nullptr, texture);
		video::IImage* image = static_cast<PixelTexture*>(texture)->Image;
		const s32 w = image->getDimension().Width, h = image->getDimension().Height;
		ASSERT_EQ(static_cast<size_t>(w * h * 4), rgba.size());
		for (s32 y = 0; y < h; ++y)
			for (s32 x = 0; x < w; ++x)
			{
				// With upsideDown, row y of the texture is compared with row h − 1 − y of the
				// reference; in a 4-row image, row 0 is compared with row 3.
				const unsigned char* e = &rgba[((upsideDown ? h - 1 - y : y) * w + x) * 4];
				const video::SColor c = image->getPixel(x, y);
				EXPECT_EQ(video::SColor(e[3], e[0], e[1], e[2]), c) << x << "," << y;
			}
	}
};
} // namespace

TEST_F(DMFLoader, CrlfSceneBuildsOneBufferPerMaterial)
{
	MeshHolder mesh(loadDmf("crlf_scene_v11.dmf"));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(0, mesh->getMeshType());
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	scene::IMeshBuffer* walls = mesh->getMeshBuffer(0);
	EXPECT_EQ(video::EVT_2TCOORDS, walls->getVertexType());
	ASSERT_EQ(9u, walls->getVertexCount());
	// A quad gives (3, 0, 1), (3, 1, 2); the pentagon after it (4, 0, 1), (4, 1, 3), (3, 1, 2).
	const u16 expected[] = {3, 0, 1, 3, 1, 2, 8, 4, 5, 8, 5, 7, 7, 5, 6};
	ASSERT_EQ(15u, walls->getIndexCount());
	for (u32 i = 0; i < 15; ++i)
		EXPECT_EQ(expected[i], indices(walls)[i]) << i;
	const video::S3DVertex2TCoords* v = vertices<video::S3DVertex2TCoords>(walls);
	EXPECT_EQ(core::vector3df(1, 1, 0), v[2].Pos);
	EXPECT_EQ(core::vector3df(0, 0, -2), v[4].Pos);
	EXPECT_EQ(core::vector2df(1, 1), v[2].TCoords);
	EXPECT_EQ(core::vector2df(0.9f, 0.9f), v[2].TCoords2);
	EXPECT_EQ(video::SColor(255, 255, 255, 255), v[0].Color);
	// Normals are only checked to have unit length, not a direction.
	EXPECT_NEAR(1.0f, v[0].Normal.getLength(), 1e-6f);
	EXPECT_EQ(3u, mesh->getMeshBuffer(1)->getVertexCount());
	EXPECT_EQ(core::vector3df(5, 0, -1), vertices<video::S3DVertex2TCoords>(mesh->getMeshBuffer(1))[0].Pos);

	const video::SColorf& ambient = manager->getAmbientLight();
	// The scene's ambient bytes 16, 32 and 48 become the manager's ambient light, each divided by
	// 255, with alpha 1.
	EXPECT_FLOAT_EQ(16 / 255.0f, ambient.r);
	EXPECT_FLOAT_EQ(32 / 255.0f, ambient.g);
	EXPECT_FLOAT_EQ(48 / 255.0f, ambient.b);
	EXPECT_FLOAT_EQ(1.0f, ambient.a);
}

TEST_F(DMFLoader, MaterialsGetTexturesLightMapsAndColours)
{
	// Clearing the recorded option calls first means the search below only sees calls made by this
	// load.
	driver->OptionCalls.clear();
	MeshHolder mesh(loadDmf("crlf_scene_v11.dmf"));
	ASSERT_TRUE(mesh);
	const video::SMaterial& wall = mesh->getMeshBuffer(0)->getMaterial();
	EXPECT_EQ(video::EMT_LIGHTMAP_LIGHTING, wall.MaterialType);
	expectPixels(wall.getTexture(0), magickRGBA("tex/wall.png"), false);
	expectPixels(wall.getTexture(1), magickRGBA("light.png"), false);

	// The colour material: 8 × 8 red with alpha 128, blend mode 4 and no light map.
	const video::SMaterial& glass = mesh->getMeshBuffer(1)->getMaterial();
	EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL, glass.MaterialType);
	// MaterialTypeParam stays 0 here because DMF_AlphaRef is unset; the parameters test sets it to
	// 0.5.
	EXPECT_FLOAT_EQ(0.0f, glass.MaterialTypeParam);
	ASSERT_NE(nullptr, glass.getTexture(0));
	EXPECT_EQ(nullptr, glass.getTexture(1));
	EXPECT_EQ(core::dimension2d<s32>(8, 8), glass.getTexture(0)->getSize());
	// Pixel (7, 7) is the last one of the 8 × 8 texture, so the colour reaches the corner.
	EXPECT_EQ(video::SColor(128, 255, 0, 0), static_cast<PixelTexture*>(glass.getTexture(0))->Image->getPixel(7, 7));
	EXPECT_NE(driver->OptionCalls.end(), std::find(driver->OptionCalls.begin(), driver->OptionCalls.end(),
												   std::make_pair(static_cast<u32>(2), true)));
	// Ambient FF102030 darkened by a shadow of 25: colours × 0.75, alpha stays opaque.
	EXPECT_EQ(video::SColor(255, 12, 24, 36), glass.AmbientColor);
}

TEST_F(DMFLoader, OlderVersionsTurnTexturesUpsideDown)
{
	MeshHolder mesh(loadDmf("crlf_scene_v10.dmf"));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	const video::SMaterial& wall = mesh->getMeshBuffer(0)->getMaterial();
	expectPixels(wall.getTexture(0), magickRGBA("tex/wall.png"), true);
	// Besides flipping the rows, the test expects the texture's mip maps to have been regenerated
	// at least once.
	EXPECT_GT(static_cast<PixelTexture*>(wall.getTexture(0))->MipMapRegenerations, 0);
}

TEST_F(DMFLoader, RefusedMarkersAndVersionsGiveAnEmptyMesh)
{
	// Version 9 and the LF-only version 11 scene both still give a mesh, but an empty one with a
	// zero box. Empty or one-character text gives no mesh at all.
	for (const char* name : {"crlf_scene_v09.dmf", "scene_v11.dmf"})
	{
		MeshHolder mesh(loadDmf(name));
		ASSERT_TRUE(mesh) << name;
		EXPECT_EQ(0u, mesh->getMeshBufferCount()) << name;
		EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), mesh->getBoundingBox()) << name;
	}
	EXPECT_FALSE(MeshHolder(loadText("")));
	EXPECT_FALSE(MeshHolder(loadText("x")));
}

TEST_F(DMFLoader, CountsAndIndicesPastTheirLinesRefuseTheFile)
{
	struct Case
	{
		size_t line;
		const char* replacement;
	} cases[] = {
		{3, "200"},											// materials past the end
		{3, "-1"},											// negative material count
		{6, "9"},											// more objects than blocks
		{8, "400"},											// vertex lines past the end
		{21, "9"},											// faces past the end
		{22, "4;0;0;1;2;12;0;0;1;0;1;1;0;1;0;0;0;0;0;0;0;0"}, // a vertex line the object lacks
		{22, "4;7;0;1;2;3;0;0;1;0;1;1;0;1;0;0;0;0;0;0;0;0"},  // a material the file lacks
		{22, "4;0;0;1;2;3;0;0"},							// too few fields for four corners
		{22, "100000;0;0"},									// a corner count the line cannot hold
	};
	// Each case edits one zero-based line of the good scene. Every refusal must return no mesh and
	// log "DMF file refused".
	for (const Case& c : cases)
	{
		zadtest::EngineLogCapture log;
		EXPECT_FALSE(MeshHolder(loadText(sceneWith(c.line, c.replacement)))) << c.line << " " << c.replacement;
		EXPECT_TRUE(log.contains("DMF file refused")) << c.replacement;
	}
	// The unchanged scene loads, so each refusal above is the replaced line's doing.
	MeshHolder mesh(loadText(sceneWith(0, "DeleD Map File")));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(2u, mesh->getMeshBufferCount());
}

TEST_F(DMFLoader, NumbersReadAsTheCLibraryReadsThem)
{
	// Vertex 0's coordinates and the quad's first texture coordinates in many spellings; the
	// C library's strtof is the reference (one leading "+" is taken, as strtof takes it).
	const char* spellings[] = {"0",			  "-0",		"1",		   "+3",		 "-0.1",	  "0.30000001",
							   "16777216",	  "16777217", "16777216.5", "12345678.9", "0.1000000000", "0.00000000001",
							   "1.5e2",		  "1E3",		"-.25",		   ".5",		 "5.",		  "7x",
							   "x",			  "-",			"",			   " 2.5 ",		 "1e40",	  "1e-50",
							   "123456789012345678901", "3.4028235e38", "0.000001", "99999.99999",
							   // Rounded wrongly by a multiplication with 0.001, or by rounding the
							   // digits to a float before dividing.
							   ".234", "015.592", "93177.739", "58.500982", "681981.09"};
	for (const char* text : spellings)
	{
		const std::string t(text);
		MeshHolder mesh(loadText(
			sceneWith({{9, t + ";" + t + ";" + t}, {22, "4;0;0;1;2;3;" + t + ";" + t + ";1;0;1;1;0;1;0;0;0;0;0;0;0;0"}})));
		ASSERT_TRUE(mesh) << text;
		ASSERT_LT(0u, mesh->getMeshBufferCount()) << text;
		const video::S3DVertex2TCoords& v = vertices<video::S3DVertex2TCoords>(mesh->getMeshBuffer(0))[0];
		std::string trimmedText = t;
		while (!trimmedText.empty() && trimmedText.back() == ' ')
			trimmedText.pop_back();
		// strtof gives 0 when nothing converts, as for "x", "-" and "", and stops at the first bad
		// character, so "7x" reads as 7.
		const f32 expected = std::strtof(trimmedText.c_str(), nullptr);
		// The loader stores Z negated, so Pos.Z is negated back before the comparison.
		const f32 got[5] = {v.Pos.X, v.Pos.Y, -v.Pos.Z, v.TCoords.X, v.TCoords.Y};
		for (const f32 value : got)
			EXPECT_EQ(0, std::memcmp(&expected, &value, sizeof(f32))) << '"' << text << "\" gives " << value;
	}
}

TEST_F(DMFLoader, LinesAndFieldsFollowTheFormatsCutting)
{
	// Fields are trimmed of spaces. A trailing separator adds no empty field but a leading one
	// does, so ";x" gives "" and "x".
	const scene::StringList fields = scene::SubdivideString(" a ;;b;", ";");
	ASSERT_EQ(3u, fields.size());
	EXPECT_EQ(core::stringc("a"), fields[0]);
	EXPECT_EQ(core::stringc(""), fields[1]);
	EXPECT_EQ(core::stringc("b"), fields[2]);
	EXPECT_EQ(0u, scene::SubdivideString("", ";").size());
	EXPECT_EQ(2u, scene::SubdivideString(";x", ";").size());
	// axtoi reads hexadecimal digits of either case into a 32-bit value.
	EXPECT_EQ(0xFF102030u, scene::axtoi("FF102030"));
	EXPECT_EQ(0x80ff0000u, scene::axtoi("80ff0000"));

	core::array<scene::dmfLight> lights;
	std::string text = sceneWith(99, "");
	scene::StringList lines;
	std::istringstream in(text);
	for (std::string l; std::getline(in, l);)
		lines.Add(core::stringc(l.substr(0, l.size() - 1).c_str()));
	scene::dmfHeader header;
	// The header gives the face, vertex, water and light counts, and the section readers below
	// parse the same line list.
	ASSERT_TRUE(scene::GetDMFHeader(lines, header));
	EXPECT_EQ(3, header.numFaces);
	EXPECT_EQ(12, header.numVertices);
	EXPECT_EQ(1, header.numWatFaces);
	EXPECT_EQ(3, header.numWatVertices);
	EXPECT_EQ(1, header.numLights);
	ASSERT_TRUE(scene::GetDMFLights(lines, lights));
	ASSERT_EQ(1u, lights.size());
	EXPECT_FLOAT_EQ(-3.0f, lights[0].pos[2]);
	EXPECT_FLOAT_EQ(128 / 255.0f, lights[0].diffuseColor.g);
	scene::dmfWaterPlane plane;
	core::array<scene::dmfVert> waterVertices;
	core::array<scene::dmfFace> waterFaces;
	ASSERT_TRUE(scene::GetDMFWaterPlanes(lines, plane, waterVertices, waterFaces));
	EXPECT_EQ(1, plane.numFaces);
	EXPECT_EQ(20, plane.tileNum[0]);
	EXPECT_EQ(30, plane.tileNum[1]);
	EXPECT_FLOAT_EQ(1.5f, plane.waveHeight);
	EXPECT_FLOAT_EQ(300.0f, plane.waveSpeed);
	EXPECT_EQ(3u, waterVertices.size());
}

TEST_F(DMFLoader, ParametersKeepLightMapFoldersAndFlipAlpha)
{
	// These parameters are set on the shared scene-manager parameters, so they apply to the load
	// below.
	manager->getParameters()->setAttribute("DMF_MaterialsDir", true);
	manager->getParameters()->setAttribute("DMF_AlphaRef", 0.5f);
	manager->getParameters()->setAttribute("DMF_FlipAlpha", true);
	zadtest::EngineLogCapture log;
	MeshHolder mesh(loadDmf("crlf_scene_v11.dmf"));
	ASSERT_TRUE(mesh);
	// The light map is now looked for as written, in a folder that does not exist.
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(0)->getMaterial().getTexture(1));
	EXPECT_FLOAT_EQ(0.5f, mesh->getMeshBuffer(1)->getMaterial().MaterialTypeParam);
	EXPECT_EQ(core::vector2df(0, -1), vertices<video::S3DVertex2TCoords>(mesh->getMeshBuffer(1))[2].TCoords);
}

TEST_F(DMFLoader, SceneManagerLoadsThroughItsSlot)
{
	// The copy is saved with an upper-case extension, so getMesh must match .DMF regardless of
	// case.
	ASSERT_TRUE(writeFile("Level.DMF", zadtest::readWholeFile(dir.file("crlf_scene_v11.dmf"))));
	scene::IAnimatedMesh* mesh = manager->getMesh("Level.DMF");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(2u, mesh->getMeshBufferCount());
}
