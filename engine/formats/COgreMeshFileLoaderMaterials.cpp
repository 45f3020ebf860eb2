// The OGRE loader's material scripts: "material" blocks of "technique" blocks of "pass"
// blocks, read as whitespace-separated tokens with "//" comments.
#include "COgreMeshFileLoader.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "fast_atof.h"
#include "os.h"

#include <cstdlib>

namespace zad
{
namespace scene
{

namespace
{
// The same characters the C locale's isspace accepts: blank, tab, line feed, vertical tab, form
// feed and carriage return.
bool isScriptSpace(c8 c)
{
	return c == ' ' || (c >= 9 && c <= 13);
}

//! Decimal integer as strtol reads it in base 10: leading digits with an optional sign, 0
//! without digits.
s32 scriptInteger(const core::stringc& word)
{
	return static_cast<s32>(std::strtol(word.c_str(), nullptr, 10));
}

//! A channel value in [0, 1] as a byte; values outside the range are clamped.
u32 channelByte(f32 value)
{
	// The negated test also sends NaN to 0. For example, 0.5 scales to 127.5 and truncates to 127,
	// and 1.2 gives 255.
	const f32 scaled = value * 255.f;
	if (!(scaled > 0.f))
		return 0;
	return scaled >= 255.f ? 255u : static_cast<u32>(scaled);
}

// Maps a one-word blend keyword to an engine material type. Any other word gives -1, and the
// callers then read and drop one more token, so a two-word form is passed over whole.
s32 blendMaterialType(const core::stringc& word)
{
	if (word == "add")
		return video::EMT_TRANSPARENT_ADD_COLOR;
	if (word == "modulate")
		return video::EMT_SOLID;
	if (word == "alpha_blend")
		return video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	if (word == "colour_blend")
		return video::EMT_TRANSPARENT_VERTEX_ALPHA;
	return -1;
}
} // namespace

// Leaves token empty at the end of the script, or with noNewLine when a line feed comes before any
// token. The cursor stops on the space or comment start that ends the token.
void COgreMeshFileLoader::getMaterialToken(core::stringc& token, bool noNewLine)
{
	token = "";
	const size_t size = Script.size();
	// Whitespace and comments before the token; a token never consumes what ends it, so a
	// line feed after it is still there for a caller that stops at the end of the line.
	while (ScriptCursor < size)
	{
		const c8 c = Script[ScriptCursor];
		if (c == '\n' && noNewLine)
			return;
		if (isScriptSpace(c))
		{
			++ScriptCursor;
			continue;
		}
		// A comment runs up to its line feed, which is left in place, so a noNewLine read still
		// stops at the end of the commented line.
		if (c == '/' && ScriptCursor + 1 < size && Script[ScriptCursor + 1] == '/')
		{
			while (ScriptCursor < size && Script[ScriptCursor] != '\n')
				++ScriptCursor;
			continue;
		}
		break;
	}
	// Braces are ordinary characters here, so "{" is a token of its own only when spaced from its
	// neighbours.
	while (ScriptCursor < size)
	{
		const c8 c = Script[ScriptCursor];
		if (isScriptSpace(c) || (c == '/' && ScriptCursor + 1 < size && Script[ScriptCursor + 1] == '/'))
			return;
		token.append(c);
		++ScriptCursor;
	}
}

// Reads red, green and blue, then an optional alpha from the same line, with each channel in [0,
// 1]. For example, "1 0.5 0" gives alpha 255, red 255, green 127, blue 0. The word vertexcolour
// returns true and leaves colour untouched.
bool COgreMeshFileLoader::readColor(video::SColor& colour, bool)
{
	core::stringc token;
	getMaterialToken(token);
	if (token == "vertexcolour")
		return true;
	const f32 red = core::fast_atof(token.c_str());
	getMaterialToken(token);
	const f32 green = core::fast_atof(token.c_str());
	getMaterialToken(token);
	const f32 blue = core::fast_atof(token.c_str());
	// The alpha is optional and belongs to the colour's own line.
	getMaterialToken(token, true);
	const f32 alpha = token.size() ? core::fast_atof(token.c_str()) : 1.0f;
	colour = video::SColor(channelByte(alpha), channelByte(red), channelByte(green), channelByte(blue));
	return false;
}

// Builds the script's name by replacing the mesh name's last four characters, so "ship.mesh"
// becomes "ship.material". The whole script is read into Script before any parsing. A missing
// script is only logged, and Materials is left as it was.
void COgreMeshFileLoader::loadMaterials(io::IReadFile* file)
{
	core::stringc name = file->getFileName() ? file->getFileName() : "";
	name = name.subString(0, static_cast<s32>(name.size()) - 4) + "material";
	io::IReadFile* script = FileSystem ? FileSystem->createAndOpenFile(name.c_str()) : nullptr;
	if (!script)
	{
		os::Printer::log("Could not load OGRE material", name.c_str(), ELL_INFORMATION);
		return;
	}
	// A short read empties the script, and the parse below then finds no tokens.
	Script.assign(static_cast<size_t>(script->getSize() > 0 ? script->getSize() : 0), 0);
	if (!Script.empty() && script->read(Script.data(), static_cast<u32>(Script.size())) != static_cast<s32>(Script.size()))
		Script.clear();
	script->drop();
	ScriptCursor = 0;

	core::stringc token;
	getMaterialToken(token);
	// Runs while text remains or a token is in hand. Any top-level token other than material ends
	// the parse.
	while (ScriptCursor < Script.size() || token.size())
	{
		Materials.emplace_back();
		if (token != "material")
			break;
		OgreMaterial& material = Materials.back();
		getMaterialToken(material.Name);
		getMaterialToken(token); // the opening brace
		getMaterialToken(token);
		// Each branch consumes its own arguments, so the next read lands on the following keyword.
		// Unknown keywords are passed over one token at a time.
		while (token.size() && token != "}")
		{
			if (token == "lod_distances")
				getMaterialToken(token);
			else if (token == "receive_shadows")
			{
				getMaterialToken(token);
				material.ReceiveShadows = token == "on";
			}
			else if (token == "transparency_casts_shadows")
			{
				getMaterialToken(token);
				material.TransparencyCastsShadows = token == "on";
			}
			else if (token == "set_texture_alias")
			{
				getMaterialToken(token);
				getMaterialToken(token);
			}
			else if (token == "technique")
				readTechnique(material);
			getMaterialToken(token);
		}
		// Moves past the material's closing brace to what should be the next material keyword.
		getMaterialToken(token);
	}
	// Frees the text; everything the parse keeps is already in Materials.
	Script.clear();
	Script.shrink_to_fit();
}

// The first token is the name unless it is the brace. An unnamed technique gets its 1-based
// position as name, so the second technique of a material, if unnamed, is "2".
void COgreMeshFileLoader::readTechnique(OgreMaterial& material)
{
	material.Techniques.emplace_back();
	OgreTechnique& technique = material.Techniques.back();
	getMaterialToken(technique.Name);
	core::stringc token;
	if (technique.Name == "{")
	{
		c8 number[16];
		std::snprintf(number, sizeof(number), "%u", static_cast<u32>(material.Techniques.size()));
		technique.Name = number;
	}
	else
		getMaterialToken(token); // the opening brace
	getMaterialToken(token);
	// readPass consumes everything through its pass's closing brace, so a "}" met here is the
	// technique's own.
	while (token.size() && token != "}")
	{
		if (token == "pass")
			readPass(technique);
		else if (token == "scheme" || token == "lod_index")
			getMaterialToken(token);
		getMaterialToken(token);
	}
}

// Reads one pass, from just after the pass keyword through its closing brace, into the SMaterial
// and the pass's own fields.
void COgreMeshFileLoader::readPass(OgreTechnique& technique)
{
	technique.Passes.emplace_back();
	OgrePass& pass = technique.Passes.back();
	video::SMaterial& m = pass.Material;

	core::stringc token;
	getMaterialToken(token);
	if (token != "{")
		getMaterialToken(token); // the opening brace after the pass's name
	getMaterialToken(token);
	// An empty pass ends at its own closing brace.
	if (token == "}")
		return;
	s32 depth = 1;
	while (token.size())
	{
		video::SColor colour;
		if (token == "ambient")
		{
			colour = m.AmbientColor;
			// With vertexcolour only the flag is set, and the material's colour stays as it was.
			pass.AmbientVertexColour = readColor(colour);
			if (!pass.AmbientVertexColour)
				m.setAmbientColor(colour);
		}
		else if (token == "diffuse")
		{
			colour = m.DiffuseColor;
			pass.DiffuseVertexColour = readColor(colour);
			if (!pass.DiffuseVertexColour)
				m.setDiffuseColor(colour);
		}
		else if (token == "specular")
		{
			colour = m.SpecularColor;
			pass.SpecularVertexColour = readColor(colour);
			if (!pass.SpecularVertexColour)
				m.setSpecularColor(colour);
			getMaterialToken(token);
			m.setShininess(core::fast_atof(token.c_str()));
		}
		else if (token == "emissive")
		{
			colour = m.EmissiveColor;
			pass.EmissiveVertexColour = readColor(colour);
			if (!pass.EmissiveVertexColour)
				m.setEmissiveColor(colour);
		}
		else if (token == "scene_blend")
		{
			getMaterialToken(token);
			const s32 type = blendMaterialType(token);
			if (type >= 0)
				m.setMaterialType(type);
			else
				getMaterialToken(token);
		}
		else if (token == "depth_check")
		{
			getMaterialToken(token);
			const bool on = token == "on";
			m.setFlag(video::EMF_ZBUFFER, on);
			if (on)
				m.setZBufferFunc(3);
		}
		else if (token == "depth_write")
		{
			getMaterialToken(token);
			m.setFlag(video::EMF_ZWRITE_ENABLE, token == "on");
		}
		else if (token == "depth_func" || token == "depth_bias" || token == "cull_hardware" || token == "cull_software")
			getMaterialToken(token);
		else if (token == "alpha_rejection")
		{
			getMaterialToken(token);
			getMaterialToken(token);
		}
		else if (token == "lighting")
		{
			getMaterialToken(token);
			m.setFlag(video::EMF_LIGHTING, token == "on");
		}
		else if (token == "shading")
		{
			getMaterialToken(token);
			m.setFlag(video::EMF_GOURAUD_SHADING, token != "flat");
		}
		else if (token == "polygon_mode")
		{
			getMaterialToken(token);
			m.setFlag(video::EMF_WIREFRAME, token != "solid");
		}
		else if (token == "colour_write")
		{
			getMaterialToken(token);
			pass.ColourWrite = token == "on";
		}
		else if (token == "max_lights")
		{
			getMaterialToken(token);
			pass.MaxLights = scriptInteger(token);
		}
		else if (token == "point_size")
		{
			getMaterialToken(token);
			pass.PointSize = core::fast_atof(token.c_str());
		}
		else if (token == "point_sprites")
		{
			getMaterialToken(token);
			pass.PointSprites = token == "on";
		}
		else if (token == "point_size_min")
		{
			getMaterialToken(token);
			pass.PointSizeMin = scriptInteger(token);
		}
		else if (token == "point_size_max")
		{
			getMaterialToken(token);
			pass.PointSizeMax = scriptInteger(token);
		}
		else if (token == "texture_unit")
		{
			// Either the unit's name or its brace. If it is a name, the brace is met in the loop
			// below and passed over as an unknown word.
			getMaterialToken(token); // the unit's name or its opening brace
			while (true)
			{
				getMaterialToken(token);
				if (token.size() == 0 || token == "}")
					break;
				if (token == "texture")
				{
					// Up to three options on the texture's own line; each option stays empty once
					// the line ends.
					getMaterialToken(pass.TextureFilename);
					getMaterialToken(pass.TextureOption1, true);
					getMaterialToken(pass.TextureOption2, true);
					getMaterialToken(pass.TextureOption3, true);
				}
				else if (token == "texture_alias")
					getMaterialToken(pass.TextureAlias);
				else if (token == "colour_op")
				{
					getMaterialToken(token);
					const s32 type = blendMaterialType(token);
					if (type >= 0)
						m.setMaterialType(type);
					else
						getMaterialToken(token);
				}
			}
		}

		// Brace tokens met between attributes are counted. The pass ends when the count returns to
		// zero, at the brace matching the one opened after the pass keyword.
		getMaterialToken(token);
		if (token == "{")
			++depth;
		else if (token == "}" && --depth == 0)
			return;
	}
}

} // namespace scene
} // namespace zad
