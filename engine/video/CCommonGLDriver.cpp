/*
 * Implements a fixed-function GL ES video driver on top of the null driver. It mirrors GL state
 * (bound buffers, active texture units, material colours, depth mask, colour material) so that
 * unchanged values are not sent again. Transforms are stored in Matrices, marked dirty in the
 * MatrixChanged bit mask and loaded into GL only when applyMatricesChanges runs. Materials go into
 * a batch buffer, and any change that would alter pending geometry flushes it first.
 * genericDriverInit must run before drawing, because it creates the batch, the material renderers
 * and the first render states; beginScene and endScene then take and give back the dynamic batch
 * storage for each frame.
 */
#include "CCommonGLDriver.h"

#include "CBatchBuffer.h"
#include "GLESContext.h"
#include "ICommonGLTexture.h"
#include "IMaterialRenderer.h"
#include "os.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace video
{
namespace
{
// The GL drivers alive now; a texture may outlive its driver, so it asks this list. The list
// itself is never destroyed: textures held by process-wide objects are released while the
// process exits, after function-local statics made later than those objects are gone.
core::array<CCommonGLDriver*>& liveGLDrivers()
{
	// Allocated with new and never deleted, so the list is still usable when textures are released
	// late in process exit.
	static core::array<CCommonGLDriver*>* const drivers = new core::array<CCommonGLDriver*>();
	return *drivers;
}
} // namespace


namespace
{
// Indexed by the low three bits of SMaterial::ZBufferFunc in setBasicRenderStates; the mask keeps
// every index inside the eight entries.
const GLenum ZBufferFuncMap[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Tolerance used by isIdentityWithin, both for the diagonal's distance from 1 and for the size of
// every other element.
const f32 IdentityEpsilon = 0.000001f;
// Bits above the transform-state bits in MatrixChanged. 0x80 records that texture matrices were
// loaded as identity during a flush. It lies outside the 0x7F that applyMatricesChanges tests for
// pending work.
const u16 TextureMatricesIdentityBit = 0x80;
const u16 ViewBit = 1u << ETS_VIEW;
const u16 WorldBit = 1u << ETS_WORLD;
const u16 ProjectionBit = 1u << ETS_PROJECTION;
// Mask of the per-texture-unit dirty bits that applyMatricesChanges clears after loading texture
// matrices.
const u16 TextureBits = 0x78;
// Values of CurrentRenderMode. The constructor starts it at 0, so the first setRenderStates3DMode
// call always takes the full-reset path.
const s32 RenderMode2D = 1;
const s32 RenderMode3D = 2;

// Indices 0, 5, 10 and 15 (i % 5 == 0) are the diagonal and must lie within IdentityEpsilon of 1;
// every other element must be within IdentityEpsilon of 0. For example, m[5] = 1.0000005 passes,
// while m[1] = 0.00001 fails.
bool isIdentityWithin(const core::matrix4& m)
{
	for (u32 i = 0; i < 16; ++i)
	{
		const f32 d = m[i];
		if (i % 5 == 0)
		{
			if (!(d + IdentityEpsilon >= 1.0f && d - IdentityEpsilon <= 1.0f))
				return false;
		}
		else if (std::fabs(d) > IdentityEpsilon)
			return false;
	}
	return true;
}

// Writes red, green, blue and alpha in that order, each scaled to 0..1. For example, 51 becomes
// 0.2 and 255 becomes 1.0.
void colorToFloats(u32 word, f32* out)
{
	const SColor c(word);
	out[0] = c.getRed() / 255.0f;
	out[1] = c.getGreen() / 255.0f;
	out[2] = c.getBlue() / 255.0f;
	out[3] = c.getAlpha() / 255.0f;
}

// Two layers match if they share a pointer or both have none, and fail if only one has a matrix.
// Two matrices both flagged as identity match without reading them. Otherwise the 16 floats are
// compared byte by byte, so 0.0 and -0.0 count as different.
bool textureMatricesEqual(const SMaterialLayer& a, const SMaterialLayer& b)
{
	if (a.TextureMatrix == b.TextureMatrix || (!a.TextureMatrix && !b.TextureMatrix))
		return true;
	if (!a.TextureMatrix || !b.TextureMatrix)
		return false;
	if (a.TextureMatrix->getDefinitelyIdentityMatrix() && b.TextureMatrix->getDefinitelyIdentityMatrix())
		return true;
	return std::memcmp(a.TextureMatrix->pointer(), b.TextureMatrix->pointer(), 16 * sizeof(f32)) == 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// State mirror

CCommonGLDriver::SShadowState::STexEnv::STexEnv()
	: Mode(GL_MODULATE), CombineRGB(GL_MODULATE), CombineAlpha(GL_MODULATE), Src0RGB(GL_TEXTURE),
	  Src0Alpha(GL_TEXTURE), Operand0RGB(GL_SRC_COLOR), Operand0Alpha(GL_SRC_ALPHA), Src1RGB(GL_PREVIOUS),
	  Src1Alpha(GL_PREVIOUS), Operand1RGB(GL_SRC_COLOR), Operand1Alpha(GL_SRC_ALPHA), Src2RGB(GL_CONSTANT),
	  Src2Alpha(GL_CONSTANT), Operand2RGB(GL_SRC_ALPHA), Operand2Alpha(GL_SRC_ALPHA), RGBScale(1.0f),
	  AlphaScale(1.0f)
{
}

// The starting values equal GL's default material (ambient 0.2, diffuse 0.8, black specular and
// emission, shininess 0). The mirror therefore agrees with GL before any material colour has been
// sent.
CCommonGLDriver::SShadowState::SMaterial::SMaterial()
	: Ambient(SColor(255, 51, 51, 51).getWord()), Diffuse(SColor(255, 204, 204, 204).getWord()),
	  Specular(SColor(255, 0, 0, 0).getWord()), Emissive(SColor(255, 0, 0, 0).getWord()), Shininess(0.0f)
{
}

// No array or element buffer bound, colour material off and depth writes on: the same as GL's
// initial state, so bindBuffer and the depth-mask checks start in agreement with GL.
CCommonGLDriver::SShadowState::SShadowState()
	: ArrayBuffer(0), ElementArrayBuffer(0), ColorMaterial(false), DepthMask(true)
{
}

// ---------------------------------------------------------------------------------------------
// Construction and initialisation

CCommonGLDriver::CCommonGLDriver(const SDozazeviCreationParameters& params, io::IFileSystem* io)
	: CNullDriver(io, params.WindowSize), GL(&getCommonGLFunctions()), MatrixChanged(0), CurrentRenderMode(0),
	  OrthoOrientation(EOO_0), Orientation3D(EOO_0), ClearColor(0u), ClearDepth(1.0f), ResetRenderStates(true),
	  Saved2DBatching(false), Flushing(false), LastFlushing(false), MeshBufferChecked(false), PlacedBufferMask(0), PlacedBufferName(0), Batch(nullptr), MaxBatchSegmentSize(0),
	  BatchSegmentLimit(0), EnabledClientArrays(0), CompileData(nullptr), CompileSegment(-1),
	  LastCompileRange(nullptr), SavedSegmentSize(0), SavedBatchVertexBytes(0), SavedBatchIndexBytes(0),
	  SavedBatching(false), DynamicBatchVertexBytes(0), DynamicBatchIndexBytes(0), RenderTargetTexture(nullptr),
	  LastSetLight(-1), CurrentRendertargetSize(0, 0), SoftTexGenUnits(0), ColorFormat(ECF_R8G8B8),
	  IndexUintSupported(false)
{
	// All four texture slots start empty, so the first setTexture on any stage really binds.
	for (u32 i = 0; i < 4; ++i)
	{
		CurrentTexture[i] = nullptr;
		SoftTexGenMode[i] = 0;
	}
	for (u32 i = 0; i < 4; ++i)
		Quad2DVertices[i] = SQuad2DVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, SColor()};
	UserClipPlanes.setAllocationGranularity(1);
	UserClipPlaneEnabled.setAllocationGranularity(1);
	// Registered once per driver; the destructor removes the same entry, and
	// forgetTextureEverywhere walks this list.
	liveGLDrivers().push_back(this);
}

// Changes only the cached CurrentTexture pointers of every live driver and makes no GL call. A
// later setTexture with that stage then rebinds, because the slot no longer matches.
void CCommonGLDriver::forgetTextureEverywhere(const ITexture* texture)
{
	core::array<CCommonGLDriver*>& drivers = liveGLDrivers();
	for (u32 d = 0; d < drivers.size(); ++d)
		for (u32 i = 0; i < 4; ++i)
			if (drivers[d]->CurrentTexture[i] == texture)
				drivers[d]->CurrentTexture[i] = nullptr;
}

CCommonGLDriver::~CCommonGLDriver()
{
	core::array<CCommonGLDriver*>& drivers = liveGLDrivers();
	for (u32 d = 0; d < drivers.size(); ++d)
		if (drivers[d] == this)
		{
			// Each driver is pushed only once, in its constructor, so stopping at the first match
			// removes its only entry.
			drivers.erase(d);
			break;
		}
	// Here, not in the null driver's destructor, so that the GL buffer objects go too.
	removeAllHardwareBuffers();
	// Mesh buffers may outlive the driver: their bindings forget it.
	while (!StreamBindings.empty())
	{
		// The loop ends only because releaseStreamBuffers takes the binding out of StreamBindings.
		// Without that, the last entry would be picked again forever.
		SBinding* binding = StreamBindings[StreamBindings.size() - 1];
		releaseStreamBuffers(binding);
		binding->Driver = nullptr;
	}
	// Batch is reference counted: it is dropped here, not deleted.
	if (Batch)
	{
		Batch->drop();
		Batch = nullptr;
	}
	deleteMaterialRenders();
}

// The middle flag is ignored.
bool CCommonGLDriver::initDriver(const core::dimension2d<s32>& screenSize, bool, bool stencilBuffer)
{
	return genericDriverInit(screenSize, stencilBuffer);
}

bool CCommonGLDriver::genericDriverInit(const core::dimension2d<s32>& screenSize, bool stencilBuffer)
{
	// Name is rebuilt by widening each byte of the GL_VERSION string. A null string leaves Name
	// empty.
	Name = L"";
	const GLubyte* version = GL->glGetString(GL_VERSION);
	for (const GLubyte* p = version; p && *p; ++p)
		Name.append(static_cast<wchar_t>(*p));
	printVersion();

	const GLubyte* renderer = GL->glGetString(GL_RENDERER);
	const GLubyte* vendor = GL->glGetString(GL_VENDOR);
	// Renderer and vendor are logged, and VendorName set, only when GL returns both strings.
	if (renderer && vendor)
	{
		os::Printer::log(reinterpret_cast<const c8*>(renderer), reinterpret_cast<const c8*>(vendor),
						 ELL_INFORMATION);
		VendorName = reinterpret_cast<const c8*>(vendor);
	}
	const GLubyte* extensions = GL->glGetString(GL_EXTENSIONS);
	// A plain substring search of the extension string. A null string means 32-bit element indices
	// are treated as unsupported.
	IndexUintSupported =
		extensions && std::strstr(reinterpret_cast<const c8*>(extensions), "GL_OES_element_index_uint") != nullptr;

	for (u32 i = 0; i < 4; ++i)
		CurrentTexture[i] = nullptr;
	initExtensions(stencilBuffer);

	ClearColor = SColor(0u);
	ClearDepth = 1.0f;
	GL->glViewport(0, 0, screenSize.Width, screenSize.Height);
	setAmbientLight(SColorf(0.0f, 0.0f, 0.0f, 0.0f));
	GL->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
	GL->glDepthFunc(GL_LEQUAL);
	GL->glFrontFace(GL_CCW);

	// One plane slot per supported clip plane, all disabled. applyMatricesChanges sends only the
	// enabled ones.
	UserClipPlanes.reallocate(MaxUserClipPlanes);
	for (u32 i = 0; i < MaxUserClipPlanes; ++i)
	{
		UserClipPlanes.push_back(core::plane3df());
		UserClipPlaneEnabled.push_back(false);
	}

	if (!Batch)
		Batch = new scene::CBatchBuffer(this);
	// Segments start at 512 vertices. The dynamic batch asks for 0x20000 = 131072 vertex bytes and
	// 0x4000 = 16384 index bytes per frame in beginScene.
	SavedSegmentSize = MaxBatchSegmentSize = BatchSegmentLimit = 512;
	DynamicBatchVertexBytes = 0x20000;
	DynamicBatchIndexBytes = 0x4000;
	SavedBatchVertexBytes = SavedBatchIndexBytes = 0;

	// All three quad arrays point into the same Quad2DVertices array with the struct size as
	// stride, so position, texture coordinate and colour are read interleaved from one vertex
	// record.
	Quad2DArrays.Position = {EVCT_FLOAT, &Quad2DVertices[0].X, sizeof(SQuad2DVertex)};
	Quad2DArrays.TexCoord[0].Type = EVCT_FLOAT;
	Quad2DArrays.TexCoord[0].Pointer = &Quad2DVertices[0].U;
	Quad2DArrays.TexCoord[0].Stride = sizeof(SQuad2DVertex);
	Quad2DArrays.Color0 = {EVCT_UNSIGNED_BYTE, &Quad2DVertices[0].Color, sizeof(SQuad2DVertex)};

	createMaterialRenderers();

	GL->glDisable(GL_BLEND);
	GL->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
	// CurrentRenderMode is still 0 here, so this resets every render state and marks the view,
	// world and projection matrices dirty.
	setRenderStates3DMode();
	GL->glAlphaFunc(GL_GREATER, 0.5f);
	// Pushes the fog settings held by the base driver, so GL's fog matches them from the start.
	setFog(FogColor, LinearFog, FogStart, FogEnd, FogDensity, PixelFog, RangeFog);

	SoftTexGenUnits = 0;
	for (u32 i = 0; i < 4; ++i)
		SoftTexGenMode[i] = 0;

	// Read through createGLTextureMatrix, this maps texture coordinate (u, v) to (u, 1 - v). For
	// example, v = 0.25 becomes 0.75. It is applied to render-target textures.
	const f32 flip[16] = {1, -0.0f, 0, 0, -0.0f, -1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1};
	TextureFlipMatrix.setM(flip);

	// The vertex array stays enabled. EnabledClientArrays starts as the batch's current component
	// mask.
	GL->glEnableClientState(GL_VERTEX_ARRAY);
	EnabledClientArrays = Batch->getComponentMask();
	GL->glMatrixMode(GL_MODELVIEW);
	// Flag 1 clears only the colour buffer.
	clearBuffers(1);
	return true;
}

bool CCommonGLDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
	return CCommonGLExtensionHandler::queryFeature(feature);
}

// Sends the mirrored texture-environment values for units 0 and 1 to GL, so GL and
// ShadowState.TexEnv agree. Each unit is enabled only while its values are set. The method
// finishes with unit 0 active and texturing on.
void CCommonGLDriver::resetSShadowState()
{
	for (u32 unit = 0; unit < 2; ++unit)
	{
		const SShadowState::STexEnv& e = ShadowState.TexEnv[unit];
		GL->glActiveTexture(GL_TEXTURE0 + unit);
		GL->glEnable(GL_TEXTURE_2D);
		const GLenum names[11] = {GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,	 GL_COMBINE_ALPHA, GL_SRC0_RGB,
								  GL_SRC0_ALPHA,	   GL_OPERAND0_RGB, GL_OPERAND0_ALPHA, GL_SRC1_RGB,
								  GL_SRC1_ALPHA,	   GL_OPERAND1_RGB, GL_OPERAND1_ALPHA};
		const u32 values[11] = {e.Mode,		   e.CombineRGB, e.CombineAlpha, e.Src0RGB,	  e.Src0Alpha,	e.Operand0RGB,
								e.Operand0Alpha, e.Src1RGB,	  e.Src1Alpha,	  e.Operand1RGB, e.Operand1Alpha};
		for (u32 i = 0; i < 11; ++i)
			GL->glTexEnvi(GL_TEXTURE_ENV, names[i], static_cast<GLint>(values[i]));
		GL->glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, e.RGBScale);
		GL->glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, e.AlphaScale);
		GL->glDisable(GL_TEXTURE_2D);
	}
	GL->glActiveTexture(GL_TEXTURE0);
	GL->glEnable(GL_TEXTURE_2D);
}

// unit is a GL enum such as GL_TEXTURE0 + i, not a plain index. The GL call is skipped when the
// mirror already holds that value.
void CCommonGLDriver::setActiveTexture(u32 unit)
{
	if (ExtensionShadowState.ActiveTexture == unit)
		return;
	GL->glActiveTexture(unit);
	ExtensionShadowState.ActiveTexture = unit;
}

void CCommonGLDriver::setClientActiveTexture(u32 unit)
{
	if (ExtensionShadowState.ClientActiveTexture == unit)
		return;
	GL->glClientActiveTexture(unit);
	ExtensionShadowState.ClientActiveTexture = unit;
}

// Any target other than GL_ARRAY_BUFFER uses the element-array mirror. Rebinding the same name
// costs no GL call.
void CCommonGLDriver::bindBuffer(u32 target, u32 name)
{
	u32& mirror = target == GL_ARRAY_BUFFER ? ShadowState.ArrayBuffer : ShadowState.ElementArrayBuffer;
	if (mirror == name)
		return;
	GL->glBindBuffer(target, name);
	mirror = name;
}

// Units from 4 up are ignored. SoftTexGenUnits holds one bit per unit whose mode is non-zero. For
// example, unit 2 with mode 3 sets bit 0x4, and mode 0 clears it again.
void CCommonGLDriver::setSoftTexGen(u32 unit, u32 mode)
{
	if (unit >= 4)
		return;
	SoftTexGenMode[unit] = mode;
	if (mode)
		SoftTexGenUnits |= 1u << unit;
	else
		SoftTexGenUnits &= ~(1u << unit);
}

// ---------------------------------------------------------------------------------------------
// Options and unsupported services

void CCommonGLDriver::setBatchingOptionQuietly(bool value)
{
	// Sets the option through the base driver only, with no flush and no check for compilation.
	CNullDriver::setOption(EDO_BATCHING, value);
}

// option is tested as a bit mask. Switching batching off draws what is pending; while CompileData
// is set, the option is then forced back on.
void CCommonGLDriver::setOption(u32 option, bool value)
{
	CNullDriver::setOption(option, value);
	if ((option & EDO_BATCHING) && !value)
	{
		flush();
		// Batching cannot be switched off while compiling.
		if (CompileData)
			CNullDriver::setOption(EDO_BATCHING, true);
	}
}

// Shader services are not available in this fixed-function driver: the call logs and returns null.
IGPUProgrammingServices* CCommonGLDriver::getGPUProgrammingServices()
{
	os::Printer::log("Error: CCommonGLDriver::getGPUProgrammingServices() not supported.", ELL_INFORMATION);
	return nullptr;
}

// Returns 0 instead of a new material id, as addShaderMaterial does.
s32 CCommonGLDriver::addHighLevelShaderMaterial(const c8*, const c8*, u32, const c8*, const c8*, u32,
												IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32)
{
	os::Printer::log("Error: CCommonGLDriver::addHighLevelShaderMaterial() not supported.", ELL_INFORMATION);
	return 0;
}

s32 CCommonGLDriver::addShaderMaterial(const c8*, const c8*, IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32)
{
	os::Printer::log("Error: CCommonGLDriver::addShaderMaterial() not supported.", ELL_INFORMATION);
	return 0;
}

// The shader-constant setters only log; the bool variants report failure.
bool CCommonGLDriver::setVertexShaderConstant(const c8*, const f32*, s32)
{
	os::Printer::log("Error: CCommonGLDriver::setVertexShaderConstant() not supported.", ELL_INFORMATION);
	return false;
}

void CCommonGLDriver::setVertexShaderConstant(const f32*, s32, s32)
{
	os::Printer::log("Error: CCommonGLDriver::setVertexShaderConstant() not supported.", ELL_INFORMATION);
}

bool CCommonGLDriver::setPixelShaderConstant(const c8*, const f32*, s32)
{
	os::Printer::log("Error: CCommonGLDriver::setPixelShaderConstant() not supported.", ELL_INFORMATION);
	return false;
}

void CCommonGLDriver::setPixelShaderConstant(const f32*, s32, s32)
{
	os::Printer::log("Error: CCommonGLDriver::setPixelShaderConstant() not supported.", ELL_INFORMATION);
}

// Native texture loading is not offered; the result is always null.
ITexture* CCommonGLDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile*, const c8*, bool)
{
	return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Frame and clearing

bool CCommonGLDriver::beginScene()
{
	// The base driver's frame start runs first. Storage still held from an unended frame is given
	// back before new storage is taken, so two beginScene calls do not hold two allocations.
	CNullDriver::beginScene();
	// A frame begun twice gives the first frame's storage back before taking new storage.
	if (Batch && (Batch->getBuffers().VertexBegin || Batch->getBuffers().IndexBegin))
		releaseDynamicBatch(nullptr, nullptr);
	// Uses the sizes set in genericDriverInit. beginScene always reports success.
	allocateDynamicBatch(DynamicBatchVertexBytes, DynamicBatchIndexBytes);
	return true;
}

// Pending batched geometry must be drawn before glFlush. The dynamic storage it lives in is
// released last, after the base driver's endScene.
bool CCommonGLDriver::endScene()
{
	flush();
	GL->glFlush();
	CNullDriver::endScene();
	releaseDynamicBatch(nullptr, nullptr);
	return true;
}

// Any non-zero flags clear the new back buffer straight after the swap, using the same bits as
// clearBuffers.
bool CCommonGLDriver::swapBuffers(s32 flags)
{
	platform::swapGLESBuffers();
	if (flags)
		clearBuffers(flags);
	return true;
}

// Bit 1 clears colour and bit 2 clears depth, so 3 clears both. The batch is flushed first so that
// pending geometry lands before the clear.
void CCommonGLDriver::clearBuffers(s32 flags)
{
	flush();
	GLbitfield mask = 0;
	if (flags & 1)
	{
		GL->glClearColor(ClearColor.getRed() / 255.0f, ClearColor.getGreen() / 255.0f, ClearColor.getBlue() / 255.0f,
						 ClearColor.getAlpha() / 255.0f);
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if (flags & 2)
	{
		// GL clears depth only while depth writes are on, so the mask is forced on and the mirror
		// updated.
		if (!ShadowState.DepthMask)
		{
			GL->glDepthMask(GL_TRUE);
			ShadowState.DepthMask = true;
		}
		// LastMaterial is made to agree with the depth writes just enabled. The next
		// setRenderStates then sees a difference if the current material has depth writes off.
		if (!(LastMaterial.Flags & EMF_ZWRITE_ENABLE))
		{
			LastMaterial.Flags |= EMF_ZWRITE_ENABLE;
			LastMaterial.ChangeMask |= EMC_STATE;
		}
		GL->glClearDepthf(ClearDepth);
		mask |= GL_DEPTH_BUFFER_BIT;
	}
	if (mask)
		GL->glClear(mask);
}

// ---------------------------------------------------------------------------------------------
// Transforms, viewport and scissor

bool CCommonGLDriver::isFlippedLayer(u32 layer) const
{
	// Render-target textures count as flipped; these are the layers whose matrix gets
	// TextureFlipMatrix. Without a batch, the question is asked with a null texture.
	const ITexture* texture = Batch ? Batch->getMaterial().getTexture(layer) : nullptr;
	return isRenderTargetTexture(texture);
}

void CCommonGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat)
{
	switch (state)
	{
	// Batched vertices are drawn with the current view matrix, so pending geometry is flushed
	// before it changes.
	case ETS_VIEW:
		flush();
		MatrixChanged |= ViewBit;
		Matrices[ETS_VIEW] = mat;
		return;
	case ETS_WORLD:
		// Batched vertices are already in world space: a new world matrix needs no flush.
		Matrices[ETS_WORLD] = mat;
		// In 2D mode the world matrix is stored but not marked dirty.
		if (CurrentRenderMode != RenderMode2D)
			MatrixChanged |= WorldBit;
		return;
	// A projection change also flushes, for the same reason as the view.
	case ETS_PROJECTION:
		flush();
		Matrices[ETS_PROJECTION] = mat;
		MatrixChanged |= ProjectionBit;
		return;
	default:
		break;
	}
	const u32 index = static_cast<u32>(state);
	// Any state that is not a texture state is ignored.
	if (index < ETS_TEXTURE_0 || index > ETS_TEXTURE_3)
		return;
	const bool flipped = isFlippedLayer(index - ETS_TEXTURE_0);
	// A matrix within IdentityEpsilon of identity is stored as an exact identity, so
	// applyMatricesChanges can use glLoadIdentity for it. This happens only for layers without a
	// render-target texture.
	const bool identity = mat.getDefinitelyIdentityMatrix() || isIdentityWithin(mat);
	if (identity && !flipped)
		Matrices[index].makeIdentity();
	else
	{
		Matrices[index] = mat;
		// The stored copy must not claim identity: a flipped texture goes through the flip matrix.
		Matrices[index].pointer();
	}
	// Marks only this texture unit's bit.
	MatrixChanged |= static_cast<u16>(1u << index);
}

const core::matrix4& CCommonGLDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
	const u32 index = static_cast<u32>(state);
	// An out-of-range state returns Matrices[0] instead of reading past the array.
	return Matrices[index < ETS_COUNT ? index : 0];
}

// While Flushing, batched vertices are already in world space, so the modelview is the view matrix
// alone. Otherwise it is view times world. Dirty bits decide what is loaded, and force reloads
// everything.
void CCommonGLDriver::applyMatricesChanges(bool force)
{
	if (Flushing != LastFlushing)
	{
		// Entering a flush always reloads the view-only modelview. Leaving one needs a reload only
		// when world is not identity, since otherwise the view alone is already correct.
		if (Flushing)
			MatrixChanged |= ViewBit;
		else if (!Matrices[ETS_WORLD].getDefinitelyIdentityMatrix())
			MatrixChanged |= ViewBit | WorldBit;
		LastFlushing = Flushing;
	}
	// The 0x80 identity marker alone does not count as pending work.
	if (!force && !(MatrixChanged & 0x7F))
		return;

	// A world-only change is ignored while flushing, because the world transform is already in the
	// vertices.
	if (force || (MatrixChanged & ViewBit) || ((MatrixChanged & WorldBit) && !Flushing))
	{
		core::matrix4& view = Matrices[ETS_VIEW];
		core::matrix4& world = Matrices[ETS_WORLD];
		// The multiplication is skipped whenever either matrix is flagged identity.
		if (Flushing)
			GL->glLoadMatrixf(view.pointer());
		else if (view.getDefinitelyIdentityMatrix())
			GL->glLoadMatrixf(world.getDefinitelyIdentityMatrix() ? view.pointer() : world.pointer());
		else if (world.getDefinitelyIdentityMatrix())
			GL->glLoadMatrixf(view.pointer());
		else
		{
			const core::matrix4 modelView = view * world;
			GL->glLoadMatrixf(modelView.pointer());
		}
		MatrixChanged &= static_cast<u16>(~(ViewBit | WorldBit));
		// GL transforms a clip-plane equation by the modelview current when glClipPlane is called,
		// so enabled planes are sent again after each new modelview.
		for (u32 i = 0; i < UserClipPlanes.size(); ++i)
		{
			if (!UserClipPlaneEnabled[i])
				continue;
			const core::plane3df& p = UserClipPlanes[i];
			const GLfloat equation[4] = {p.Normal.X, p.Normal.Y, p.Normal.Z, p.D};
			GL->glClipPlanef(GL_CLIP_PLANE0 + i, equation);
		}
	}

	if (force || (MatrixChanged & ProjectionBit))
	{
		core::matrix4& projection = Matrices[ETS_PROJECTION];
		// For a rotated 2D screen, the translation elements 12 to 14 are overwritten with -1, 1, 0
		// and the projection is multiplied by a rotation about z plus a shift. EOO_90 rotates -90
		// degrees and shifts by (0, h). EOO_180 rotates 180 degrees and shifts by (w, h). Any
		// other non-zero orientation rotates 90 degrees and shifts by (w, 0).
		if (CurrentRenderMode == RenderMode2D && OrthoOrientation != EOO_0)
		{
			projection[12] = -1.0f;
			projection[13] = 1.0f;
			projection[14] = 0.0f;
			const core::dimension2d<s32>& size = getCurrentRenderTargetSize();
			const f32 w = static_cast<f32>(size.Width);
			const f32 h = static_cast<f32>(size.Height);
			f32 angle = 0.0f, tx = 0.0f, ty = 0.0f;
			switch (OrthoOrientation)
			{
			case EOO_90:
				angle = -90.0f;
				ty = h;
				break;
			case EOO_180:
				angle = 180.0f;
				tx = w;
				ty = h;
				break;
			default:
				angle = 90.0f;
				tx = w;
				break;
			}
			core::matrix4 rotation;
			rotation.setRotationDegrees(core::vector3df(0.0f, 0.0f, angle));
			rotation.setTranslation(core::vector3df(tx, ty, 0.0f));
			projection = projection * rotation;
		}
		// Other code expects GL_MODELVIEW to be the current matrix mode, so the mode is switched
		// back after loading.
		GL->glMatrixMode(GL_PROJECTION);
		GL->glLoadMatrixf(projection.pointer());
		GL->glMatrixMode(GL_MODELVIEW);
		MatrixChanged &= static_cast<u16>(~ProjectionBit);
	}

	if (Flushing)
	{
		// Batched texture coordinates are already transformed.
		if (!force && (MatrixChanged & TextureMatricesIdentityBit))
			return;
		GL->glMatrixMode(GL_TEXTURE);
		for (u32 i = 0; i < MaxTextureUnits; ++i)
		{
			setActiveTexture(GL_TEXTURE0 + i);
			GL->glLoadIdentity();
		}
		// Records that identities are loaded and clears the per-unit bits. The stored matrices are
		// not touched.
		MatrixChanged |= TextureMatricesIdentityBit;
		MatrixChanged &= static_cast<u16>(~TextureBits);
		GL->glMatrixMode(GL_MODELVIEW);
		return;
	}

	// After a flush loaded identities, every unit must get its stored matrix again.
	if (force || (MatrixChanged & TextureMatricesIdentityBit))
	{
		MatrixChanged |= TextureBits;
		MatrixChanged &= static_cast<u16>(~TextureMatricesIdentityBit);
	}
	if (!(MatrixChanged & TextureBits))
		return;
	GL->glMatrixMode(GL_TEXTURE);
	for (u32 i = 0; i < MaxTextureUnits; ++i)
	{
		const u16 bit = static_cast<u16>(1u << (ETS_TEXTURE_0 + i));
		if (!(MatrixChanged & bit))
			continue;
		const bool flipped = isFlippedLayer(i);
		setActiveTexture(GL_TEXTURE0 + i);
		const core::matrix4& stored = Matrices[ETS_TEXTURE_0 + i];
		if (stored.getDefinitelyIdentityMatrix())
			GL->glLoadIdentity();
		else
		{
			// Render-target layers get TextureFlipMatrix applied in addition to their stored
			// matrix.
			const core::matrix4 m = flipped ? stored * TextureFlipMatrix : stored;
			f32 glMatrix[16];
			createGLTextureMatrix(glMatrix, m);
			GL->glLoadMatrixf(glMatrix);
		}
		MatrixChanged &= static_cast<u16>(~bit);
	}
	GL->glMatrixMode(GL_MODELVIEW);
	MatrixChanged &= static_cast<u16>(~TextureBits);
}

// Keeps the 2D part of the engine matrix as a GL column-major texture matrix. Elements 0, 1, 4 and
// 5 form the upper-left 2 x 2 block, and elements 8 and 9 become the translation. For example,
// m[8] = 0.5 shifts u by 0.5.
void CCommonGLDriver::createGLTextureMatrix(f32* o, const core::matrix4& m)
{
	const f32 values[16] = {m[0], m[1], 0, 0, m[4], m[5], 0, 0, 0, 0, 1, 0, m[8], m[9], 0, 1};
	std::memcpy(o, values, sizeof(values));
}

const core::dimension2d<s32>& CCommonGLDriver::getCurrentRenderTargetSize() const
{
	// A zero width means no render target is set, so the screen size is used.
	return CurrentRendertargetSize.Width != 0 ? CurrentRendertargetSize : ScreenSize;
}

// The area is clamped to the target, and an inverted corner is pulled onto the other. The Y value
// is flipped for GL's bottom-left origin. For example, with an 800 x 600 target,
// (-10,20)-(900,700) becomes (0,20)-(800,600), giving glViewport(0, 0, 800, 580). An empty
// rectangle is still stored in ViewPort but not sent to GL.
void CCommonGLDriver::setViewPort(const core::rect<s32>& area)
{
	const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
	core::rect<s32> r = area;
	if (r.UpperLeftCorner.X < 0)
		r.UpperLeftCorner.X = 0;
	if (r.UpperLeftCorner.Y < 0)
		r.UpperLeftCorner.Y = 0;
	if (r.LowerRightCorner.X > target.Width)
		r.LowerRightCorner.X = target.Width;
	if (r.LowerRightCorner.Y > target.Height)
		r.LowerRightCorner.Y = target.Height;
	if (r.UpperLeftCorner.X > r.LowerRightCorner.X)
		r.UpperLeftCorner.X = r.LowerRightCorner.X;
	if (r.UpperLeftCorner.Y > r.LowerRightCorner.Y)
		r.UpperLeftCorner.Y = r.LowerRightCorner.Y;
	const s32 w = r.getWidth();
	const s32 h = r.getHeight();
	if (w > 0 && h > 0)
		GL->glViewport(r.UpperLeftCorner.X, target.Height - r.LowerRightCorner.Y, w, h);
	ViewPort = r;
}

void CCommonGLDriver::setScissor(const core::rect<s32>& r)
{
	// Pending geometry must not be cut by the new rectangle, so it is drawn first.
	flush();
	GL->glEnable(GL_SCISSOR_TEST);
	const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
	const s32 W = target.Width;
	const s32 H = target.Height;
	const s32 w = r.LowerRightCorner.X - r.UpperLeftCorner.X;
	const s32 h = r.LowerRightCorner.Y - r.UpperLeftCorner.Y;
	// The rectangle is remapped for the 3D orientation, and width and height swap for the 90 and
	// 270 cases. For example, with the default orientation on an 800 x 600 target,
	// (10,20)-(110,70) becomes glScissor(10, 530, 100, 50).
	switch (Orientation3D)
	{
	case EOO_90:
		GL->glScissor(r.UpperLeftCorner.Y, r.UpperLeftCorner.X, h, w);
		break;
	case EOO_180:
		GL->glScissor(W - r.LowerRightCorner.X, r.UpperLeftCorner.Y, w, h);
		break;
	case EOO_270:
		GL->glScissor(W - r.LowerRightCorner.Y, H - r.LowerRightCorner.X, h, w);
		break;
	default:
		GL->glScissor(r.UpperLeftCorner.X, H - r.LowerRightCorner.Y, w, h);
		break;
	}
}

void CCommonGLDriver::resetScissor()
{
	GL->glDisable(GL_SCISSOR_TEST);
}

// Both setters flush, so pending geometry is drawn under the old state.
void CCommonGLDriver::setDepthRange(f32 zNear, f32 zFar)
{
	flush();
	GL->glDepthRangef(zNear, zFar);
}

void CCommonGLDriver::setColorMask(bool r, bool g, bool b, bool a)
{
	flush();
	GL->glColorMask(r, g, b, a);
}

// ---------------------------------------------------------------------------------------------
// Materials

bool CCommonGLDriver::materialsDiffer(const SMaterial& a, const SMaterial& b) const
{
	// Decides whether pending batched geometry must be flushed before a material change. The two
	// materials differ on any sort key, type, colour, scalar, flag, depth-function, parameter or
	// texture pointer difference. Texture matrices are not compared here.
	a.refreshSortKey();
	b.refreshSortKey();
	if (a.SortKey != b.SortKey || a.MaterialType != b.MaterialType ||
		a.AmbientColor.getWord() != b.AmbientColor.getWord() ||
		a.EmissiveColor.getWord() != b.EmissiveColor.getWord() ||
		a.SpecularColor.getWord() != b.SpecularColor.getWord() || a.Shininess != b.Shininess ||
		a.Thickness != b.Thickness || a.Flags != b.Flags || a.ZBufferFunc != b.ZBufferFunc)
		return true;
	// A diffuse colour folded into the vertex colours does not part the batch.
	if (!(a.Flags & EMF_DIFFUSE_BATCHABLE_BIT) && a.DiffuseColor.getWord() != b.DiffuseColor.getWord())
		return true;
	if (a.MaterialTypeParam != b.MaterialTypeParam || a.MaterialTypeParam2 != b.MaterialTypeParam2 ||
		a.MaterialTypeParam3 != b.MaterialTypeParam3 || a.MaterialTypeParam4 != b.MaterialTypeParam4)
		return true;
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		if (a.TextureLayer[i].Texture != b.TextureLayer[i].Texture)
			return true;
	return false;
}

void CCommonGLDriver::copyMaterial(SMaterial& to, const SMaterial& from)
{
	to = from;
}

u32 CCommonGLDriver::computeMaterialMask(const SMaterial& m)
{
	return scene::CBatchBuffer::getMaterialLayoutMask(m, this);
}

// fit is the number of current-layout vertices that the batch capacity holds, and the limit is the
// smaller of this and 512. For example, 131072 bytes with a 36-byte vertex fits 3640, so the limit
// is 512. A vertex size of 0 gives a limit of 0.
void CCommonGLDriver::updateSegmentLimit()
{
	const u32 vertexSize = Batch->getVertexSize();
	const u32 fit = vertexSize ? Batch->getVertexCapacityBytes() / vertexSize : 0;
	BatchSegmentLimit = MaxBatchSegmentSize < fit ? MaxBatchSegmentSize : fit;
}

void CCommonGLDriver::commitBatchMask()
{
	// The batch is re-laid out only when the material's component mask changes.
	const u32 mask = computeMaterialMask(Batch->getMaterial());
	if (mask != Batch->getComponentMask())
		Batch->commitMaterialChanges(mask);
}

void CCommonGLDriver::setCurrentMaterial(const SMaterial& material)
{
	if (!Batch)
		return;
	SMaterial& current = Batch->getMaterial();
	// Copying a material onto itself is skipped.
	if (&material == &current)
		return;
	// With batching off there is no flush here.
	if (getOption(EDO_BATCHING) && materialsDiffer(material, current))
		flush();
	copyMaterial(current, material);
	commitBatchMask();
	updateSegmentLimit();

	// highest is one past the last of the first two texture-coordinate sets the layout uses.
	// Texture matrices are updated only for those units.
	const u32 mask = Batch->getComponentMask();
	u32 highest = 0;
	for (u32 i = 0; i < 2; ++i)
		if (mask & (EVCM_TEXCOORD0 << i))
			highest = i + 1;
	for (u32 i = 0; i < highest; ++i)
	{
		const E_TRANSFORMATION_STATE state = static_cast<E_TRANSFORMATION_STATE>(ETS_TEXTURE_0 + i);
		const SMaterialLayer& layer = current.TextureLayer[i];
		if (layer.TextureMatrix)
			setTransform(state, *layer.TextureMatrix);
		else if (!Matrices[state].getDefinitelyIdentityMatrix())
			setTransform(state, core::IdentityMatrix);
		else if (isRenderTargetTexture(layer.Texture))
			setTransform(state, core::IdentityMatrix);
	}
}

// Changes the caller's material in place. Lighting, depth test, depth writes and back-face culling
// are removed, the type becomes EMT_2D_ALPHA when either 2D alpha flag is set (EMT_SOLID
// otherwise), and the diffuse colour is made batchable. This happens only when one of those 3D
// flags was set.
void CCommonGLDriver::set2DMaterial(SMaterial& material)
{
	if (!Batch)
		return;
	if (material.Flags & (EMF_LIGHTING | EMF_ZBUFFER | EMF_ZWRITE_ENABLE | EMF_BACK_FACE_CULLING))
	{
		const s32 type = (material.Flags & (EMF_2D_VERTEX_ALPHA | EMF_2D_TEXTURE_ALPHA)) ? EMT_2D_ALPHA : EMT_SOLID;
		if (material.MaterialType != type)
		{
			material.MaterialType = type;
			material.ChangeMask |= EMC_TYPE_AND_FLAGS;
		}
		material.Flags &= ~static_cast<u32>(EMF_ZBUFFER | EMF_ZWRITE_ENABLE | EMF_BACK_FACE_CULLING);
		material.Flags &= ~static_cast<u32>(EMF_LIGHTING);
		material.Flags |= EMF_DIFFUSE_BATCHABLE_BIT;
		material.ChangeMask |= EMC_STATE | EMC_TYPE_AND_FLAGS;
	}
	if (!materialsDiffer(material, Batch->getMaterial()))
		return;
	flush();
	setCurrentMaterial(material);
}

void CCommonGLDriver::set2DTexture(const ITexture* texture, bool useAlphaChannel)
{
	if (!Batch)
		return;
	SMaterial& m = Batch->getMaterial();
	const bool alpha = (m.Flags & EMF_2D_TEXTURE_ALPHA) != 0;
	// Same texture and same alpha use: nothing to do.
	if (m.TextureLayer[0].Texture == texture && alpha == useAlphaChannel)
		return;
	if (getOption(EDO_BATCHING))
		flush();
	// Either texture alpha or vertex alpha makes the material EMT_2D_ALPHA.
	const s32 type = (useAlphaChannel || (m.Flags & EMF_2D_VERTEX_ALPHA)) ? EMT_2D_ALPHA : EMT_SOLID;
	if (m.MaterialType != type)
	{
		m.MaterialType = type;
		m.ChangeMask |= EMC_TYPE_AND_FLAGS;
	}
	if (alpha != useAlphaChannel)
	{
		// The flag is known to differ here, so XOR sets it to useAlphaChannel.
		m.Flags ^= EMF_2D_TEXTURE_ALPHA;
		m.ChangeMask |= EMC_STATE;
	}
	if (m.TextureLayer[0].Texture != texture)
	{
		m.ChangeMask |= EMC_TEXTURES;
		ITexture* t = const_cast<ITexture*>(texture);
		// The new texture gets a reference before the old one is dropped. A null texture is stored
		// without a reference.
		if (t)
			t->addReference();
		if (m.TextureLayer[0].Texture)
			m.TextureLayer[0].Texture->drop();
		m.TextureLayer[0].Texture = t;
	}
	commitBatchMask();
}

void CCommonGLDriver::set2DUseVertexAlpha(bool useVertexAlpha)
{
	if (!Batch)
		return;
	SMaterial& m = Batch->getMaterial();
	if (((m.Flags & EMF_2D_VERTEX_ALPHA) != 0) == useVertexAlpha)
		return;
	if (getOption(EDO_BATCHING))
		flush();
	const s32 type = (useVertexAlpha || (m.Flags & EMF_2D_TEXTURE_ALPHA)) ? EMT_2D_ALPHA : EMT_SOLID;
	if (m.MaterialType != type)
	{
		m.MaterialType = type;
		m.ChangeMask |= EMC_TYPE_AND_FLAGS;
	}
	// The early return above guarantees the flag differs, so XOR sets it to useVertexAlpha.
	m.Flags ^= EMF_2D_VERTEX_ALPHA;
	m.ChangeMask |= EMC_STATE;
	commitBatchMask();
}

void CCommonGLDriver::setRenderStates3DMode()
{
	// Coming from another mode, blending is turned off, a full state reset is requested and the
	// view, world and projection matrices are marked dirty.
	if (CurrentRenderMode != RenderMode3D)
	{
		GL->glDisable(GL_BLEND);
		GL->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
		ResetRenderStates = true;
		MatrixChanged |= ViewBit | WorldBit | ProjectionBit;
	}
	setRenderStates(true);
}

void CCommonGLDriver::setRenderStates2DMode()
{
	// Applies the same material states without changing CurrentRenderMode.
	setRenderStates(false);
}

// Compares the batch material with LastMaterial, the one last applied to GL. When they match and
// no reset is pending, only the renderer's onRender runs. Otherwise the old renderer is unset if
// the type changed, the new one gets onSetMaterial with the reset flag, and LastMaterial becomes a
// copy.
void CCommonGLDriver::setRenderStates(bool mode3D)
{
	if (!Batch)
		return;
	const SMaterial& m = Batch->getMaterial();
	SMaterial& last = LastMaterial;
	IMaterialRenderer* renderer = getMaterialRenderer(static_cast<u32>(m.MaterialType));
	if (!ResetRenderStates)
	{
		m.refreshSortKey();
		last.refreshSortKey();
		bool same = m.SortKey == last.SortKey && m.MaterialType == last.MaterialType &&
					m.AmbientColor.getWord() == last.AmbientColor.getWord() &&
					m.DiffuseColor.getWord() == last.DiffuseColor.getWord() &&
					m.EmissiveColor.getWord() == last.EmissiveColor.getWord() &&
					m.SpecularColor.getWord() == last.SpecularColor.getWord() && m.Shininess == last.Shininess &&
					m.Thickness == last.Thickness && m.Flags == last.Flags && m.ZBufferFunc == last.ZBufferFunc &&
					m.MaterialTypeParam == last.MaterialTypeParam && m.MaterialTypeParam2 == last.MaterialTypeParam2 &&
					m.MaterialTypeParam3 == last.MaterialTypeParam3 && m.MaterialTypeParam4 == last.MaterialTypeParam4;
		// Unlike materialsDiffer, this also compares texture matrices, and diffuse is always
		// compared.
		for (u32 i = 0; same && i < MATERIAL_MAX_TEXTURES; ++i)
			same = m.TextureLayer[i].Texture == last.TextureLayer[i].Texture &&
				   textureMatricesEqual(m.TextureLayer[i], last.TextureLayer[i]);
		if (same)
		{
			if (renderer)
				renderer->onRender(this, EVT_STANDARD);
			if (mode3D)
				CurrentRenderMode = RenderMode3D;
			return;
		}
	}
	if (last.MaterialType != m.MaterialType)
	{
		IMaterialRenderer* previous = getMaterialRenderer(static_cast<u32>(last.MaterialType));
		if (previous)
			previous->onUnsetMaterial();
	}
	if (renderer)
		renderer->onSetMaterial(m, last, ResetRenderStates, this);
	copyMaterial(last, m);
	ResetRenderStates = false;
	if (renderer)
		renderer->onRender(this, EVT_STANDARD);
	if (mode3D)
		CurrentRenderMode = RenderMode3D;
}

void CCommonGLDriver::sendMaterialColor(u32 which, u32 word)
{
	f32 c[4];
	colorToFloats(word, c);
	GL->glMaterialfv(GL_FRONT_AND_BACK, which, c);
}

void CCommonGLDriver::setBasicRenderStates(const SMaterial& material, const SMaterial& last, bool resetAll)
{
	SShadowState::SMaterial& mirror = ShadowState.Material;
	// Material colours are sent only while lighting is on or during a full reset. The mirror skips
	// values GL already holds.
	if (resetAll || (material.Flags & EMF_LIGHTING))
	{
		const u32 ambient = material.AmbientColor.getWord();
		if (mirror.Ambient != ambient)
		{
			sendMaterialColor(GL_AMBIENT, ambient);
			mirror.Ambient = ambient;
		}
		// With colour material on, the vertex colours supply the diffuse value, so only the mirror
		// is updated.
		if (material.Flags & EMF_DIFFUSE_BATCHABLE_BIT)
		{
			if (!ShadowState.ColorMaterial)
			{
				GL->glEnable(GL_COLOR_MATERIAL);
				ShadowState.ColorMaterial = true;
			}
			mirror.Diffuse = material.DiffuseColor.getWord();
		}
		else
		{
			const u32 diffuse = material.DiffuseColor.getWord();
			if (mirror.Diffuse != diffuse)
			{
				sendMaterialColor(GL_DIFFUSE, diffuse);
				mirror.Diffuse = diffuse;
			}
			if (ShadowState.ColorMaterial)
			{
				// The vertex colours overwrote both while colour material was on.
				GL->glDisable(GL_COLOR_MATERIAL);
				sendMaterialColor(GL_AMBIENT, mirror.Ambient);
				sendMaterialColor(GL_DIFFUSE, mirror.Diffuse);
				ShadowState.ColorMaterial = false;
			}
		}
		if (mirror.Shininess != material.Shininess)
		{
			GL->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.Shininess);
			mirror.Shininess = material.Shininess;
		}
		// Specular is sent only for a non-zero shininess.
		if (material.Shininess != 0.0f && mirror.Specular != material.SpecularColor.getWord())
		{
			mirror.Specular = material.SpecularColor.getWord();
			sendMaterialColor(GL_SPECULAR, mirror.Specular);
		}
		if (mirror.Emissive != material.EmissiveColor.getWord())
		{
			mirror.Emissive = material.EmissiveColor.getWord();
			sendMaterialColor(GL_EMISSION, mirror.Emissive);
		}
	}

	// A state is resent on a full reset or when its flag differs between the new and the previous
	// material.
	auto changed = [&](u32 flag) { return resetAll || ((material.Flags ^ last.Flags) & flag) != 0; };
	auto enable = [&](GLenum cap, bool on) {
		if (on)
			GL->glEnable(cap);
		else
			GL->glDisable(cap);
	};
	if (changed(EMF_GOURAUD_SHADING))
		GL->glShadeModel((material.Flags & EMF_GOURAUD_SHADING) ? GL_SMOOTH : GL_FLAT);
	if (changed(EMF_LIGHTING))
		enable(GL_LIGHTING, (material.Flags & EMF_LIGHTING) != 0);
	if (changed(EMF_ZBUFFER))
		enable(GL_DEPTH_TEST, (material.Flags & EMF_ZBUFFER) != 0);
	// Only the low three bits select the depth function.
	if (resetAll || (material.ZBufferFunc & 7) != (last.ZBufferFunc & 7))
		GL->glDepthFunc(ZBufferFuncMap[material.ZBufferFunc & 7]);

	IMaterialRenderer* renderer = getMaterialRenderer(static_cast<u32>(material.MaterialType));
	// Transparent renderers do not write depth unless EDO_TRANSPARENT_ZWRITE is set. The result is
	// checked against the mirrored depth mask, not against last.
	const bool transparentNoWrite =
		renderer && renderer->isTransparent() && !getOption(EDO_TRANSPARENT_ZWRITE);
	const bool depthWrite = (material.Flags & EMF_ZWRITE_ENABLE) && !transparentNoWrite;
	if (depthWrite != ShadowState.DepthMask)
	{
		GL->glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
		ShadowState.DepthMask = depthWrite;
	}

	if (changed(EMF_BACK_FACE_CULLING | EMF_FRONT_FACE_CULLING))
	{
		const bool back = (material.Flags & EMF_BACK_FACE_CULLING) != 0;
		const bool front = (material.Flags & EMF_FRONT_FACE_CULLING) != 0;
		if (back || front)
		{
			// With both culling flags set, GL_FRONT_AND_BACK is used.
			GL->glCullFace(back && front ? GL_FRONT_AND_BACK : (back ? GL_BACK : GL_FRONT));
			GL->glEnable(GL_CULL_FACE);
		}
		else
			GL->glDisable(GL_CULL_FACE);
	}
	if (changed(EMF_FOG_ENABLE))
		enable(GL_FOG, (material.Flags & EMF_FOG_ENABLE) != 0);
	if (changed(EMF_NORMALIZE_NORMALS))
		enable(GL_NORMALIZE, (material.Flags & EMF_NORMALIZE_NORMALS) != 0);
	if (resetAll || material.Thickness != last.Thickness)
	{
		// Thickness sets both point size and line width.
		GL->glPointSize(material.Thickness);
		GL->glLineWidth(material.Thickness);
	}
	// Leaves unit 0 as the active texture unit.
	setActiveTexture(GL_TEXTURE0);
}

bool CCommonGLDriver::setTexture(u32 stage, const ITexture* texture)
{
	// Stages from MaxTextureUnits up are refused.
	if (stage >= MaxTextureUnits)
		return false;
	if (CurrentTexture[stage] == texture)
	{
		// When the texture is already bound, only its pending parameters are applied, when its
		// state carries apply bits.
		if (texture && (texture->getState() & ETS_APPLY_MASK))
		{
			ICommonGLTexture* gl = getCommonGLTexture(texture);
			if (gl)
				gl->updateParameters();
		}
		return true;
	}
	setActiveTexture(GL_TEXTURE0 + stage);
	CurrentTexture[stage] = texture;
	// A null texture turns off texturing on that unit.
	if (!texture)
	{
		GL->glDisable(GL_TEXTURE_2D);
		return true;
	}
	ICommonGLTexture* gl = getCommonGLTexture(texture);
	if (texture->getDriverType() != getDriverType() || !gl)
	{
		// A texture from another driver type, or one without a GL texture, leaves the slot empty
		// and texturing off, and the call returns false.
		CurrentTexture[stage] = nullptr;
		GL->glDisable(GL_TEXTURE_2D);
		os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
		return false;
	}
	// Counts only real binds; repeated calls with the same texture return above and are not
	// counted.
	++TextureBindings;
	GL->glEnable(GL_TEXTURE_2D);
	GL->glBindTexture(GL_TEXTURE_2D, gl->getOpenGLTextureName());
	if (texture->getState() & ETS_APPLY_MASK)
		gl->updateParameters();
	return true;
}

bool CCommonGLDriver::disableTextures(u32 fromStage)
{
	// Only stages holding a texture are touched, so stages already empty cost no GL call. The call
	// always returns true.
	for (u32 stage = fromStage; stage < MaxTextureUnits; ++stage)
	{
		if (!CurrentTexture[stage])
			continue;
		setActiveTexture(GL_TEXTURE0 + stage);
		CurrentTexture[stage] = nullptr;
		GL->glDisable(GL_TEXTURE_2D);
	}
	return true;
}

} // namespace video
} // namespace zad
