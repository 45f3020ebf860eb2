/*
 * Draws one level mesh buffer through a Quake 3 shader script, with one draw per textured group of
 * the shader. The constructor keeps the original vertices, centred on the node, in SourceBuffer
 * and a one-coordinate copy in DrawBuffer. It loads each group's textures into StageTextures, its
 * blend and depth settings into StageStates, and its lines' keywords into LineCodes; these share
 * the groups' indices. render calls animate per group, which rebuilds DrawBuffer from SourceBuffer
 * and builds a texture matrix, then draws DrawBuffer with that group's material.
 */
#include "CQuake3ShaderSceneNode.h"

#include "ICameraSceneNode.h"
#include "IMeshManipulator.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SViewVolume.h"
#include "SceneKindRegistry.h"
#include "os.h"

#include <cmath>

namespace zad
{
namespace scene
{

using namespace quake3;

namespace
{
// A line name's index here becomes SLineCode::Modifier; only tcmod (0) and deformvertexes (1) have
// names in E_MODIFIER.
const c8* const kModifierList[] = {"tcmod", "deformvertexes", "rgbgen", "tcgen", "map"};
// "autosprite2" is listed but never searched: such a line has no effect.
const c8* const kFuncList[] = {"scroll", "scale",  "rotate",      "stretch",   "turb",   "wave",       "identity",
							   "vertex", "texture", "lightmap",   "environment", "$lightmap", "bulge", "autosprite",
							   "autosprite2"};
// Only the first fourteen entries are searched, and their indices match E_FUNC one to one.
const u32 kSearchedFuncs = 14;

enum E_MODIFIER
{
	EM_TCMOD = 0,
	EM_DEFORMVERTEXES = 1
};

enum E_FUNC
{
	EF_SCROLL = 0,
	EF_SCALE,
	EF_ROTATE,
	EF_STRETCH,
	EF_TURB,
	EF_WAVE,
	EF_IDENTITY,
	EF_VERTEX,
	EF_TEXTURE,
	EF_LIGHTMAP,
	EF_ENVIRONMENT,
	EF_DOLLAR_LIGHTMAP,
	EF_BULGE,
	EF_AUTOSPRITE
};

// These values equal the indices of texture, lightmap and environment in kFuncList.
enum E_TCGEN
{
	ETG_TEXTURE = 8,
	ETG_LIGHTMAP = 9,
	ETG_ENVIRONMENT = 10
};

const video::SColor kWhite(255, 255, 255, 255);

// A zero vector is left as it is, so the division below never meets a zero length.
void normalizeUnlessZero(core::vector3df& v)
{
	const f32 lengthSq = v.X * v.X + v.Y * v.Y + v.Z * v.Z;
	if (lengthSq == 0.0f)
		return;
	const f32 inv = 1.0f / std::sqrt(lengthSq);
	v.X *= inv;
	v.Y *= inv;
	v.Z *= inv;
}

f32 dot(const core::vector3df& a, const core::vector3df& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
} // namespace

// Expects a non-null shader with at least two groups and a two-coordinate buffer, as canDraw
// checks. cloneBuffer must run before loadTextures, which takes a $lightmap texture from
// SourceBuffer's material.
CQuake3ShaderSceneNode::CQuake3ShaderSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id,
											   io::IFileSystem* fileSystem, IMeshBuffer* buffer,
											   const SShader* shader)
	: ISceneNode(parent, mgr, id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)),
	  DrawBuffer(new CMeshBuffer<video::S3DVertex>()), SourceBuffer(new CMeshBuffer<video::S3DVertex2TCoords>()),
	  ShaderRef(shader), TimeSeconds(0.0f), TransparentSurface(false), CurrentTcGen(ETG_TEXTURE)
{
	setName(shader->Name);
	cloneBuffer(static_cast<const CMeshBuffer<video::S3DVertex2TCoords>*>(buffer));
	loadTextures(fileSystem);
	readStageStates();
	setAutomaticCulling(EAC_BOX);
}

void CQuake3ShaderSceneNode::readStageStates()
{
	// Group 1 is the shader body, so its surfaceparm and cull lines apply to the whole node. Every
	// group, including group 0 with the name line, still gets a state, so the indices match
	// StageTextures.
	const core::array<SVarGroup>& groups = ShaderRef->GroupList->Groups;
	TransparentSurface = groups[1].hasVariable("surfaceparm", "trans");
	StageStates.clear();
	StageStates.reallocate(groups.size());
	LineCodes.clear();
	for (u32 k = 0; k < groups.size(); ++k)
	{
		SStageState state;
		// An "alphafunc" line overrides what the "blendfunc" line set.
		getBlendFunc(groups[k].getContent("blendfunc"), state.Blend);
		getBlendFunc(groups[k].getContent("alphafunc"), state.Blend);
		state.DepthFunction = getDepthFunction(groups[k].getContent("depthfunc"));
		state.DepthWrite = groups[k].getIndex("depthwrite") >= 0;
		// LineCodes is one flat array: a group's codes start at FirstLine, one per variable, in
		// the order animate reads them.
		state.FirstLine = LineCodes.size();
		for (u32 g = 0; g < groups[k].Variables.size(); ++g)
		{
			const SVariable& line = groups[k].Variables[g];
			SLineCode code;
			u32 pos = 0;
			// For "tcmod scroll 0.5 0", the name gives Modifier 0 and the content gives
			// SubModifier 0 and Numbers 7, where the first number starts. Unmatched keywords give
			// -2, and an unmatched function keyword leaves Numbers 0.
			code.Modifier = isEqual(line.Name, pos, kModifierList, 5);
			pos = 0;
			code.SubModifier = isEqual(line.Content, pos, kFuncList, kSearchedFuncs);
			code.Numbers = pos;
			LineCodes.push_back(code);
		}
		StageStates.push_back(state);
	}
	DrawMaterial.setFlag(video::EMF_LIGHTING, false);
	DrawMaterial.setFlag(video::EMF_NORMALIZE_NORMALS, false);
	// Culling is on unless group 1 has "cull none" or "cull disable".
	DrawMaterial.setFlag(video::EMF_BACK_FACE_CULLING, isDisabled(groups[1].getContent("cull")));
}

CQuake3ShaderSceneNode::~CQuake3ShaderSceneNode()
{
	DrawBuffer->drop();
	SourceBuffer->drop();
}

bool CQuake3ShaderSceneNode::canDraw(const IMeshBuffer* buffer, const SShader* shader)
{
	// create checks this before construction, because the constructor and readStageStates index
	// group 1 without a check.
	return buffer && buffer->getVertexType() == video::EVT_2TCOORDS && shader && shader->GroupList &&
		   shader->GroupList->Groups.size() >= 2;
}

ISceneNode* CQuake3ShaderSceneNode::create(const SSceneNodeArgs& args)
{
	const SShader* shader = static_cast<const SShader*>(args.Shader);
	if (!canDraw(args.MeshBuffer, shader))
	{
		os::Printer::log("Quake 3 shader node refused: it needs a level buffer with two texture coordinates and a "
						 "shader of two or more groups",
						 shader ? shader->Name.c_str() : "", ELL_ERROR);
		return nullptr;
	}
	return new CQuake3ShaderSceneNode(args.Parent, args.Manager, args.Id, args.FileSystem, args.MeshBuffer, shader);
}

// ---------------------------------------------------------------------------------------------
// Construction

void CQuake3ShaderSceneNode::cloneBuffer(const CMeshBuffer<video::S3DVertex2TCoords>* buffer)
{
	SourceBuffer->Material = buffer->Material;
	DrawBuffer->Material = buffer->Material;
	SourceBuffer->Indices = buffer->Indices;
	DrawBuffer->Indices = buffer->Indices;

	// Both buffers share the source indices. DrawBuffer gets white vertices with only the first
	// texture coordinates, which animate rewrites for each stage.
	const u32 n = buffer->Vertices.size();
	SourceBuffer->Vertices.reallocate(n);
	DrawBuffer->Vertices.reallocate(n);
	for (u32 i = 0; i < n; ++i)
	{
		const video::S3DVertex2TCoords& v = buffer->Vertices[i];
		SourceBuffer->Vertices.push_back(v);
		DrawBuffer->Vertices.push_back(video::S3DVertex(v.Pos, v.Normal, kWhite, v.TCoords));
	}

	// Centre the geometry on the node, so that culling and distance sorting see where it is.
	DrawBuffer->recalculateBoundingBox();
	const core::aabbox3df& box = DrawBuffer->getBoundingBox();
	const core::vector3df centre((box.MinEdge.X + box.MaxEdge.X) * 0.5f, (box.MinEdge.Y + box.MaxEdge.Y) * 0.5f,
								 (box.MinEdge.Z + box.MaxEdge.Z) * 0.5f);
	setPosition(centre);

	// An identity matrix with a translation by -centre. With the node placed at the centre, the
	// vertices keep their world positions.
	core::matrix4 m;
	m[12] = -centre.X;
	m[13] = -centre.Y;
	m[14] = -centre.Z;
	IMeshManipulator* manipulator = SceneManager ? SceneManager->getMeshManipulator() : nullptr;
	if (manipulator)
	{
		manipulator->transform(SourceBuffer, m);
		manipulator->transform(DrawBuffer, m);
	}
	DrawBuffer->recalculateBoundingBox();
}

void CQuake3ShaderSceneNode::loadTextures(io::IFileSystem* fileSystem)
{
	// Each group gets one SQ3Texture, filled from the first of map, animmap and clampmap that it
	// has, because later passes skip groups that already have frames. "map $lightmap" takes the
	// buffer's second texture layer. animmap starts with its frame rate, raised to at least
	// 0.0001. clampmap sets ClampMode 1, which render passes to the texture's wrap mode.
	StageTextures.clear();
	const core::array<SVarGroup>& groups = ShaderRef->GroupList->Groups;
	if (groups.empty())
		return;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	for (u32 k = 0; k < groups.size(); ++k)
		StageTextures.push_back(SQ3Texture());

	for (u32 k = 0; k < groups.size(); ++k)
	{
		const core::stringc& map = groups[k].getContent("map");
		if (map.size() == 0)
			continue;
		u32 pos = 0;
		if (map == "$lightmap")
			StageTextures[k].Frames.push_back(SourceBuffer->Material.getTexture(1));
		else
			getTextures(StageTextures[k].Frames, map, pos, fileSystem, driver);
	}
	for (u32 k = 0; k < groups.size(); ++k)
	{
		const core::stringc& animmap = groups[k].getContent("animmap");
		if (!StageTextures[k].Frames.empty() || animmap.size() == 0)
			continue;
		u32 pos = 0;
		const f32 rate = getAsFloat(animmap, pos);
		StageTextures[k].FrameRate = rate > 0.0001f ? rate : 0.0001f;
		getTextures(StageTextures[k].Frames, animmap, pos, fileSystem, driver);
	}
	for (u32 k = 0; k < groups.size(); ++k)
	{
		const core::stringc& clampmap = groups[k].getContent("clampmap");
		if (!StageTextures[k].Frames.empty() || clampmap.size() == 0)
			continue;
		StageTextures[k].ClampMode = 1;
		u32 pos = 0;
		getTextures(StageTextures[k].Frames, clampmap, pos, fileSystem, driver);
	}
}

// ---------------------------------------------------------------------------------------------
// Animation

void CQuake3ShaderSceneNode::OnAnimate(u32 timeMs)
{
	// Converts milliseconds to seconds, so 2500 becomes 2.5; animate reads the value at the next
	// render.
	TimeSeconds = static_cast<f32>(timeMs) * 0.001f;
	ISceneNode::OnAnimate(timeMs);
}

const core::matrix4* CQuake3ShaderSceneNode::viewMatrix(u32 index) const
{
	// Returns one of the active camera's frustum matrices, or null when there is no scene manager,
	// camera or frustum; callers then skip their work.
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	const SViewVolume* frustum = camera ? camera->getViewFrustum() : nullptr;
	return frustum ? &frustum->Matrices[index] : nullptr;
}

void CQuake3ShaderSceneNode::animate(u32 stage, core::matrix4& texture)
{
	// Applies one group's lines in order. tcmod lines compose into texture, and other lines
	// rewrite DrawBuffer's positions or colours from SourceBuffer at once. Texture-coordinate
	// keywords only record a generator, which vertextransform_tcgen applies after the last line,
	// so the last such keyword wins.
	const SVarGroup& group = ShaderRef->GroupList->Groups[stage];
	SQ3Texture& textures = StageTextures[stage];
	const f32 t = TimeSeconds;

	if (textures.FrameRate != 0.0f && !textures.Frames.empty())
	{
		// Wrapped in floating point: a script's frame rate can be far past any integer.
		const f64 frame = std::fmod(std::floor(static_cast<f64>(textures.FrameRate) * t),
									static_cast<f64>(textures.Frames.size()));
		// With rate 10, three frames and 0.35 s, floor(3.5) is 3, which wraps to frame 0. A rate
		// of 0 leaves FrameIndex alone.
		textures.FrameIndex = std::isfinite(frame) ? static_cast<u32>(frame) % textures.Frames.size() : 0;
	}

	// m2 holds the current tcmod line's matrix, and isIdentity says whether that matrix still
	// changes nothing; both are reset at every tcmod line.
	core::matrix4 m2;
	bool isIdentity = true;
	SModifierFunction function;

	// The keywords of each line were looked up once, at construction.
	const SLineCode* codes = LineCodes.const_pointer() + StageStates[stage].FirstLine;
	for (u32 g = 0; g < group.Variables.size(); ++g)
	{
		const SVariable& line = group.Variables[g];
		function.Modifier = codes[g].Modifier;
		// Lines whose name is no known modifier, such as blendfunc or depthwrite, are skipped.
		if (function.Modifier == -2)
			continue;
		if (function.Modifier == EM_TCMOD)
		{
			m2.makeIdentity();
			isIdentity = true;
		}

		u32 pos = codes[g].Numbers;
		function.SubModifier = codes[g].SubModifier;
		switch (function.SubModifier)
		{
		case EF_SCROLL:
		{
			// The speed times the time gives the offset, so "scroll 0.5 0" at 2 s shifts u by 1.0.
			const f32 s = getAsFloat(line.Content, pos) * t;
			const f32 v = getAsFloat(line.Content, pos) * t;
			m2[8] = s;
			m2[9] = v;
			isIdentity = isIdentity && s == 0.0f && v == 0.0f;
			break;
		}
		case EF_SCALE:
		{
			const f32 a = getAsFloat(line.Content, pos);
			const f32 b = getAsFloat(line.Content, pos);
			m2[0] = a;
			m2[5] = b;
			isIdentity = isIdentity && a == 1.0f && b == 1.0f;
			break;
		}
		case EF_ROTATE:
		{
			// Degrees per second times seconds, converted to radians. At 90 degrees and 1 s, the
			// sine is 1 and the cosine 0, the offsets are 1 and 0, and (0.5, 0.5) maps to itself.
			const f32 angle = (getAsFloat(line.Content, pos) * 0.017453292f) * t;
			const f32 s = std::sin(angle);
			const f32 c = std::cos(angle);
			// A turn about the texture centre (0.5, 0.5).
			m2[0] = c;
			m2[1] = s;
			m2[4] = -s;
			m2[5] = c;
			m2[8] = 0.5f + (s - c) * 0.5f;
			m2[9] = 0.5f + (c + s) * -0.5f;
			isIdentity = isIdentity && angle == 0.0f;
			break;
		}
		case EF_STRETCH:
		{
			function.Func = 0;
			getModifierFunc(function, line.Content, pos);
			const f32 value = function.evaluate(t);
			// A wave through 0 would scale by infinity: that frame keeps the texture unscaled.
			if (value == 0.0f)
				break;
			// Scales by 1 / value about the centre. For a value of 2, g2 is 0.5, both offsets are
			// 0.25, and 0.5 still maps to 0.5.
			const f32 g2 = 1.0f / value;
			m2[0] = g2;
			m2[5] = g2;
			m2[8] = 0.5f + g2 * -0.5f;
			m2[9] = 0.5f + g2 * -0.5f;
			isIdentity = isIdentity && g2 == 1.0f;
			break;
		}
		case EF_TURB:
			function.Func = 0;
			getModifierFunc(function, line.Content, pos);
			break;
		case EF_WAVE:
			function.Func = 0;
			if (function.Modifier == EM_DEFORMVERTEXES)
			{
				// deformvertexes wave reads its spread before the wave function, while rgbgen wave
				// reads the function only.
				function.Wave = getAsFloat(line.Content, pos);
				getModifierFunc(function, line.Content, pos);
				vertextransform_wave(t, function);
			}
			else
			{
				getModifierFunc(function, line.Content, pos);
				vertextransform_rgbgen(t, function);
			}
			break;
		// Both go to vertextransform_rgbgen, which tells them apart by SubModifier.
		case EF_IDENTITY:
		case EF_VERTEX:
			function.Func = 0;
			vertextransform_rgbgen(t, function);
			break;
		case EF_TEXTURE:
			function.TcGen = ETG_TEXTURE;
			break;
		case EF_LIGHTMAP:
		case EF_DOLLAR_LIGHTMAP:
			function.TcGen = ETG_LIGHTMAP;
			break;
		case EF_ENVIRONMENT:
			function.TcGen = ETG_ENVIRONMENT;
			break;
		case EF_BULGE:
			function.Base = getAsFloat(line.Content, pos);
			function.Amplitude = getAsFloat(line.Content, pos);
			function.Frequency = getAsFloat(line.Content, pos);
			function.Func = 0;
			vertextransform_bulge(t, function);
			break;
		case EF_AUTOSPRITE:
			vertextransform_autosprite(t, function);
			break;
		default:
			// An unknown function keyword gets -2, so the vertex transforms ignore it.
			function.SubModifier = -2;
			break;
		}

		if (function.Modifier == EM_TCMOD && !isIdentity)
			texture = texture.getDefinitelyIdentityMatrix() ? m2 : texture * m2;
	}
	// Runs once per call, with the TcGen left by the last texture, lightmap, environment or
	// $lightmap keyword of the group.
	vertextransform_tcgen(t, function);
}

// The phase of a vertex grows by 1 / spread per unit of x + y + z; a spread of 0 moves every
// vertex in phase.
void CQuake3ShaderSceneNode::vertextransform_wave(f32 dt, SModifierFunction& function)
{
	function.Wave = function.Wave != 0.0f ? 1.0f / function.Wave : 0.0f;
	const f32 phase = function.Phase;
	const u32 n = DrawBuffer->Vertices.size();
	for (u32 i = 0; i < n; ++i)
	{
		const video::S3DVertex2TCoords& src = SourceBuffer->Vertices[i];
		// For a spread of 100 the factor is 0.01, so a vertex at (10, 20, 70) is one whole cycle
		// later and moves with the vertex at the origin. Positions always start from SourceBuffer,
		// so offsets never pile up between frames.
		function.Phase = phase + ((src.Pos.X + src.Pos.Y) + src.Pos.Z) * function.Wave;
		const f32 f = function.evaluate(dt);
		DrawBuffer->Vertices[i].Pos = src.Pos + src.Normal * f;
	}
}

// The offset along the normal swings around the width: width +- height.
void CQuake3ShaderSceneNode::vertextransform_bulge(f32 dt, SModifierFunction& function)
{
	function.Func = 0;
	// The phase grows with the u coordinate divided by the width, and a width of 0 puts every
	// vertex in phase.
	function.Wave = function.Base != 0.0f ? 1.0f / function.Base : 0.0f;
	const f32 phase = function.Phase;
	const f32 time = dt * (function.Frequency * 0.1f);
	const u32 n = DrawBuffer->Vertices.size();
	for (u32 i = 0; i < n; ++i)
	{
		const video::S3DVertex2TCoords& src = SourceBuffer->Vertices[i];
		function.Phase = phase + src.TCoords.X * function.Wave;
		const f32 f = function.evaluate(time);
		DrawBuffer->Vertices[i].Pos = src.Pos + src.Normal * f;
	}
}

// Every quad turns to face the camera, sized by its larger horizontal extent and its height.
void CQuake3ShaderSceneNode::vertextransform_autosprite(f32, SModifierFunction&)
{
	const core::matrix4* view = viewMatrix(0);
	if (!view)
		return;
	const core::matrix4& v = *view;
	const core::vector3df right(v[0], v[4], v[8]);
	const core::vector3df up(v[1], v[5], v[9]);
	const core::vector3df forward(-v[2], -v[6], -v[10]);

	// Vertices are taken four at a time, so a trailing group of fewer than four stays as it was.
	// Each quad is rebuilt around the centre of its source box.
	const u32 quads = DrawBuffer->Vertices.size() / 4;
	for (u32 q = 0; q < quads; ++q)
	{
		const u32 first = q * 4;
		core::aabbox3df box(SourceBuffer->Vertices[first].Pos);
		for (u32 k = 1; k < 4; ++k)
			box.addInternalPoint(SourceBuffer->Vertices[first + k].Pos);
		const core::vector3df c((box.MinEdge.X + box.MaxEdge.X) * 0.5f, (box.MinEdge.Y + box.MaxEdge.Y) * 0.5f,
								(box.MinEdge.Z + box.MaxEdge.Z) * 0.5f);
		const f32 xExtent = box.MaxEdge.X - box.MinEdge.X;
		const f32 zExtent = box.MaxEdge.Z - box.MinEdge.Z;
		const f32 h = (xExtent > zExtent ? xExtent : zExtent) * 0.5f;
		const f32 w = (box.MaxEdge.Y - box.MinEdge.Y) * 0.5f;
		const core::vector3df hr = right * h;
		const core::vector3df wu = up * w;
		// Corner 0 is right and up, 1 is left and down, 2 is right and down, and 3 is left and up;
		// every normal points along forward.
		DrawBuffer->Vertices[first + 0].Pos = c + hr + wu;
		DrawBuffer->Vertices[first + 1].Pos = c - hr - wu;
		DrawBuffer->Vertices[first + 2].Pos = c + hr - wu;
		DrawBuffer->Vertices[first + 3].Pos = c - hr + wu;
		for (u32 k = 0; k < 4; ++k)
			DrawBuffer->Vertices[first + k].Normal = forward;
	}
}

void CQuake3ShaderSceneNode::vertextransform_rgbgen(f32 dt, SModifierFunction& function)
{
	const u32 n = DrawBuffer->Vertices.size();
	switch (function.SubModifier)
	{
	case EF_IDENTITY:
		for (u32 i = 0; i < n; ++i)
			DrawBuffer->Vertices[i].Color = kWhite;
		break;
	case EF_VERTEX:
		for (u32 i = 0; i < n; ++i)
			DrawBuffer->Vertices[i].Color = SourceBuffer->Vertices[i].Color;
		break;
	case EF_WAVE:
	{
		// Clamped before the conversion: a wave's amplitude is the script's and can be any float.
		const f32 scaled = std::floor(function.evaluate(dt) * 255.0f);
		// A wave value of 0.5 becomes 127, 300 becomes 255, and a negative or NaN result becomes
		// 0.
		const u32 value = !(scaled > 0.0f) ? 0u : (scaled > 254.0f ? 255u : static_cast<u32>(scaled));
		const video::SColor grey(value, value, value, value);
		for (u32 i = 0; i < n; ++i)
			DrawBuffer->Vertices[i].Color = grey;
		break;
	}
	default:
		break;
	}
}

void CQuake3ShaderSceneNode::vertextransform_tcgen(f32, SModifierFunction& function)
{
	const u32 n = DrawBuffer->Vertices.size();
	// Texture and lightmap coordinates only need copying when the generator changes. Environment
	// coordinates follow the camera, so they are rebuilt on every call.
	if (function.TcGen == CurrentTcGen && function.TcGen != ETG_ENVIRONMENT)
		return;
	switch (function.TcGen)
	{
	case ETG_TEXTURE:
		for (u32 i = 0; i < n; ++i)
			DrawBuffer->Vertices[i].TCoords = SourceBuffer->Vertices[i].TCoords;
		CurrentTcGen = ETG_TEXTURE;
		break;
	case ETG_LIGHTMAP:
		for (u32 i = 0; i < n; ++i)
			DrawBuffer->Vertices[i].TCoords = SourceBuffer->Vertices[i].TCoords2;
		CurrentTcGen = ETG_LIGHTMAP;
		break;
	case ETG_ENVIRONMENT:
	{
		const core::matrix4* view = viewMatrix(0);
		const core::matrix4* inverse = viewMatrix(4);
		// Without a camera the coordinates stay as they were and CurrentTcGen is unchanged, so the
		// next call tries again.
		if (!view || !inverse)
			break;
		CurrentTcGen = ETG_ENVIRONMENT;
		core::vector3df a;
		core::vector3df b;
		// a and b are the view's x and y axes, carried back by the matrix at index 4 and
		// normalised.
		inverse->transformVect(a, core::vector3df(1, 0, 0));
		inverse->transformVect(b, core::vector3df(0, 1, 0));
		normalizeUnlessZero(a);
		normalizeUnlessZero(b);
		// The view matrix works on world positions: the node-local ones go through the node's
		// transformation first.
		const core::matrix4 toView = *view * AbsoluteTransformation;
		for (u32 i = 0; i < n; ++i)
		{
			core::vector3df d;
			toView.transformVect(d, SourceBuffer->Vertices[i].Pos);
			normalizeUnlessZero(d);
			// From each vertex's direction d in view space, u = 0.5 + dot(d, a) / 2 and v = 0.5 -
			// dot(d, b) / 2. So a direction along b gives v 0, and one against it gives v 1.
			DrawBuffer->Vertices[i].TCoords.X = dot(d, a) * 0.5f + 0.5f;
			DrawBuffer->Vertices[i].TCoords.Y = (dot(d, b) * -0.5f - 0.5f) + 1.0f;
		}
		break;
	}
	default:
		break;
	}
}

void CQuake3ShaderSceneNode::transformtex(const core::matrix4& m, u32 addressMode)
{
	// Applies the 2D affine part of m, in the layout animate builds: u from elements 0, 4 and 8,
	// and v from 1, 5 and 9. addressMode 0 clamps both to [0, 1], so (1.2, -0.3) becomes (1, 0).
	const u32 n = DrawBuffer->Vertices.size();
	for (u32 i = 0; i < n; ++i)
	{
		core::vector2df& tc = DrawBuffer->Vertices[i].TCoords;
		f32 u = m[0] * tc.X + m[4] * tc.Y + m[8];
		f32 v = m[1] * tc.X + m[5] * tc.Y + m[9];
		if (addressMode == 0)
		{
			u = u <= 0.0f ? 0.0f : (u >= 1.0f ? 1.0f : u);
			v = v <= 0.0f ? 0.0f : (v >= 1.0f ? 1.0f : v);
		}
		tc.X = u;
		tc.Y = v;
	}
	// The coordinates are no generator's any more: the next frame writes them afresh.
	CurrentTcGen = -1;
}

// ---------------------------------------------------------------------------------------------
// Rendering

bool CQuake3ShaderSceneNode::isTransparent() const
{
	// A "surfaceparm trans" line in group 1 makes the whole node transparent.
	if (TransparentSurface)
		return true;
	// Only the first textured stage decides.
	for (u32 k = 0; k < StageTextures.size(); ++k)
		if (!StageTextures[k].Frames.empty())
			return StageStates[k].Blend.IsTransparent;
	return false;
}

void CQuake3ShaderSceneNode::OnRegisterSceneNode()
{
	// The node goes to the transparent or the solid pass, as isTransparent decides.
	if (isVisible())
		SceneManager->registerNodeForRendering(this, nullptr, nullptr,
											   isTransparent() ? ESNRP_TRANSPARENT : ESNRP_SOLID, nullptr,
											   NODE_RENDERING_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CQuake3ShaderSceneNode::render(void*)
{
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	const E_SCENE_NODE_RENDER_PASS pass = SceneManager->getSceneNodeRenderPass();
	const core::array<SVarGroup>& groups = ShaderRef->GroupList->Groups;

	video::SMaterial& material = DrawMaterial;
	// Every stage draws the same DrawBuffer with the node's transform, one after another.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);

	u32 drawn = 0;
	for (u32 k = 0; k < groups.size(); ++k)
	{
		core::matrix4 texture;
		// animate runs before the empty-stage check, so a group without textures still deforms or
		// recolours DrawBuffer for the groups after it.
		animate(k, texture);

		SQ3Texture& stage = StageTextures[k];
		if (stage.Frames.empty())
			continue;
		const SStageState& state = StageStates[k];
		video::ITexture* frame = stage.Frames[stage.FrameIndex < stage.Frames.size() ? stage.FrameIndex : 0];
		material.setTexture(0, frame);
		material.setZBufferFunc(state.DepthFunction);
		// Depth is written where the stage asks for it, and also by the first drawn stage outside
		// the transparent pass. Later stages with "depthfunc equal" then find their surface in the
		// depth buffer.
		material.setFlag(video::EMF_ZWRITE_ENABLE, state.DepthWrite || (drawn == 0 && pass != ESNRP_TRANSPARENT));
		material.setMaterialType(state.Blend.Type);
		material.setMaterialTypeParam(state.Blend.Param);
		// Null stands for the identity, which spares the driver's copy of the material an
		// allocation.
		if (texture.getDefinitelyIdentityMatrix())
		{
			delete material.TextureLayer[0].TextureMatrix;
			material.TextureLayer[0].TextureMatrix = nullptr;
		}
		else
			material.TextureLayer[0].setTextureMatrix(texture);

		if (frame)
		{
			frame->setWrapU(static_cast<u8>(stage.ClampMode));
			frame->setWrapV(static_cast<u8>(stage.ClampMode));
		}
		driver->setMaterial(material);
		driver->drawMeshBuffer(DrawBuffer);
		++drawn;
	}
	// The texture is the cache's: no reference is kept between frames.
	material.setTexture(0, nullptr);

	// Bit 1 of DebugDataVisible draws the bounding box with lighting off.
	if (DebugDataVisible & 1)
	{
		video::SMaterial debug;
		debug.setFlag(video::EMF_LIGHTING, false);
		driver->setMaterial(debug);
		driver->draw3DBox(getBoundingBox(), video::SColor(0, 255, 255, 255));
	}
}

video::SMaterial& CQuake3ShaderSceneNode::getMaterial(u32 i)
{
	video::SMaterial& m = i < StageTextures.size() ? DrawBuffer->Material : ReportedMaterial;
	if (i >= StageTextures.size())
		m = DrawBuffer->Material;
	m.setTexture(0, nullptr);
	if (i < StageTextures.size())
	{
		const SQ3Texture& stage = StageTextures[i];
		if (stage.FrameIndex != 0 && stage.FrameIndex < stage.Frames.size() && stage.Frames[stage.FrameIndex])
			m.setTexture(0, stage.Frames[stage.FrameIndex]);
	}
	return m;
}

} // namespace scene
} // namespace zad
