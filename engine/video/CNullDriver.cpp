/*
 * Implements a driver that draws nothing but keeps the state the drivers share: the texture
 * manager, image loaders and writers, material renderers, lights, fog and options, and
 * hardware-buffer links keyed by mesh buffer. Draw calls are validated by checkDrawArguments or
 * checkMeshBuffer. When accepted, they only add to per-frame counters, which beginScene resets and
 * endScene hands to FPSCounter before aging the links. Images load through loaders tried by file
 * extension first, then by content, and are written by the first writer that claims the name and
 * succeeds. Shader materials are refused after their files are read.
 */
#include "CNullDriver.h"

#include "CAttributes.h"
#include "CTextureManager.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "IImageLoader.h"
#include "IImageWriter.h"
#include "IMaterialRenderer.h"
#include "IMeshBuffer.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "os.h"

#include <cmath>
#include <cstdio>

namespace zad
{
namespace video
{

namespace
{
// When the static TextureManagerFactory is set, it makes the manager; otherwise a plain
// CTextureManager is used. Either way, the destructor frees the manager with delete.
CTextureManager* obtainTextureManager(CNullDriver* driver)
{
	if (CNullDriver::TextureManagerFactory)
		return CNullDriver::TextureManagerFactory(driver);
	return new CTextureManager(driver);
}

// text is a printf format with one %u. The logged line is cut at 159 characters.
void logPrimitiveRefusal(const c8* text, u32 value)
{
	c8 line[160];
	std::snprintf(line, sizeof(line), text, value);
	os::Printer::log(line, ELL_ERROR);
}

// Every primitive type except points and point sprites reads its vertices through an index list.
bool isIndexedPrimitive(scene::E_PRIMITIVE_TYPE type)
{
	return type != scene::EPT_POINTS && type != scene::EPT_POINT_SPRITES;
}

// Reads the whole file into a zero-terminated text; an empty array for no file.
core::array<c8> readWholeText(io::IReadFile* file)
{
	core::array<c8> text;
	if (!file)
		return text;
	// A negative size gives an empty array, which the caller turns into a null text.
	const s32 size = file->getSize();
	if (size < 0)
		return text;
	// The array has one byte more than the file, for the terminating zero. The terminator goes
	// after the bytes actually read. A failed read therefore leaves an empty string, and an empty
	// file gives an array holding only 0.
	text.set_used(static_cast<u32>(size) + 1);
	const s32 got = file->read(text.pointer(), static_cast<u32>(size));
	text[got > 0 ? static_cast<u32>(got) : 0] = 0;
	return text;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CNullDriver::TextureManagerCreator CNullDriver::TextureManagerFactory = nullptr;

// The link holds a reference to the mesh buffer for its whole lifetime and records the buffer's
// change IDs and mapping hints at creation. A null mesh buffer keeps the zero IDs and the
// EHM_NEVER hints.
CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer)
	: MeshBuffer(meshBuffer), ChangedID_Vertex(0), ChangedID_Index(0), LastUsed(0),
	  Mapped_Vertex(scene::EHM_NEVER), Mapped_Index(scene::EHM_NEVER)
{
	if (!MeshBuffer)
		return;
	MeshBuffer->addReference();
	ChangedID_Vertex = MeshBuffer->getChangedID_Vertex();
	ChangedID_Index = MeshBuffer->getChangedID_Index();
	Mapped_Vertex = MeshBuffer->getHardwareMappingHint_Vertex();
	Mapped_Index = MeshBuffer->getHardwareMappingHint_Index();
}

CNullDriver::SHWBufferLink::~SHWBufferLink()
{
	if (MeshBuffer)
		MeshBuffer->drop();
}

// The viewport starts as the whole screen and every feature starts enabled. The texture manager is
// made before the built-in loaders and writers are appended.
CNullDriver::CNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize)
	: TextureManager(nullptr), FileSystem(io), MeshManipulator(nullptr),
	  ViewPort(0, 0, screenSize.Width, screenSize.Height), ScreenSize(screenSize), PrimitivesDrawn(0),
	  DrawCalls(0), DrawCalls2D(0), TextureBindings(0), Options(EDO_DEFAULT), FogStart(50.0f), FogEnd(100.0f),
	  FogDensity(0.01f), FogColor(0x00FFFFFFu), LinearFog(true), PixelFog(false), RangeFog(false),
	  MaxTextureSize(0, 0), AmbientLight(0.0f, 0.0f, 0.0f, 1.0f)
{
	if (FileSystem)
		FileSystem->addReference();
	TransformationMatrix.makeIdentity();
	TextureManager = obtainTextureManager(this);
	appendBuiltInImageLoaders();
	appendBuiltInImageWriters();
	for (u32 i = 0; i < EVDF_COUNT; ++i)
		FeatureEnabled[i] = true;
}

// Releases, in this order: the file system; the textures with their manager; the reference held on
// every loader and writer; the material renderers; and last, every hardware-buffer link along with
// the mesh-buffer reference it holds.
CNullDriver::~CNullDriver()
{
	if (FileSystem)
		FileSystem->drop();
	if (TextureManager)
	{
		TextureManager->deleteAllTextures();
		delete TextureManager;
		TextureManager = nullptr;
	}
	for (u32 i = 0; i < SurfaceLoader.size(); ++i)
		SurfaceLoader[i]->drop();
	for (u32 i = 0; i < SurfaceWriter.size(); ++i)
		SurfaceWriter[i]->drop();
	deleteMaterialRenders();
	removeAllHardwareBuffers();
}

IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize)
{
	CNullDriver* driver = new CNullDriver(io, screenSize);
	// Registers one null renderer per built-in material type, so each built-in index has a
	// renderer and, through addMaterialRenderer, its built-in name. addAndDrop leaves the driver's
	// reference as the only one.
	for (u32 i = 0; i < EMT_BUILT_IN_COUNT; ++i)
		driver->addAndDropMaterialRenderer(new CNullMaterialRenderer());
	return driver;
}

// ---------------------------------------------------------------------------------------------
// Texture provider of attribute sets

core::stringc CNullDriver::getTextureName(const ITexture* texture) const
{
	// Returns an empty name for a null texture.
	return texture ? texture->getName() : core::stringc();
}

void CNullDriver::grabTexture(ITexture* texture)
{
	// A null texture is ignored, here and in dropTexture.
	if (texture)
		texture->addReference();
}

void CNullDriver::dropTexture(ITexture* texture)
{
	if (texture)
		texture->drop();
}

// ---------------------------------------------------------------------------------------------
// Frame, clearing and features

bool CNullDriver::beginScene()
{
	// The per-frame counters restart at each beginScene. Drawing between it and endScene adds to
	// them.
	PrimitivesDrawn = 0;
	DrawCalls = 0;
	DrawCalls2D = 0;
	TextureBindings = 0;
	return true;
}

bool CNullDriver::endScene()
{
	// The frame's counts go to FPSCounter with the current real time before the hardware-buffer
	// links age by one frame.
	FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D, TextureBindings);
	updateAllHardwareBuffers();
	return true;
}

bool CNullDriver::swapBuffers(s32)
{
	return true;
}

void CNullDriver::clearBuffers(s32) {}
void CNullDriver::setClearColor(SColor) {}

SColor CNullDriver::getClearColor() const
{
	return SColor(0u);
}

void CNullDriver::setClearDepth(f32) {}

f32 CNullDriver::getClearDepth() const
{
	return 1.0f;
}

void CNullDriver::setClearStencil(s32) {}

s32 CNullDriver::getClearStencil() const
{
	return 0;
}

bool CNullDriver::beginScene2D()
{
	return true;
}

bool CNullDriver::endScene2D()
{
	return true;
}

bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE) const
{
	// Every feature reads as unsupported, whatever FeatureEnabled holds.
	return false;
}

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag)
{
	const s32 code = static_cast<s32>(feature);
	if (code < 0 || code >= EVDF_COUNT)
		return;
	// A flag of true disables the feature. Codes outside 0 to EVDF_COUNT − 1 are ignored.
	FeatureEnabled[code] = !flag;
}

bool CNullDriver::checkDriverReset()
{
	return false;
}

// ---------------------------------------------------------------------------------------------
// Transforms and materials

void CNullDriver::setTransform(E_TRANSFORMATION_STATE, const core::matrix4&) {}

const core::matrix4& CNullDriver::getTransform(E_TRANSFORMATION_STATE) const
{
	// setTransform stores nothing, so every state returns the identity matrix set in the
	// constructor.
	return TransformationMatrix;
}

void CNullDriver::setMaterial(const SMaterial&) {}
void CNullDriver::set2DMaterial(SMaterial&) {}
void CNullDriver::set2DTexture(const ITexture*, bool) {}
void CNullDriver::set2DUseVertexAlpha(bool) {}

// ---------------------------------------------------------------------------------------------
// Textures

ITexture* CNullDriver::getTexture(const c8* filename)
{
	// Each texture call forwards to the manager, and answers null, 0 or nothing when there is no
	// manager.
	return TextureManager ? TextureManager->getTexture(filename) : nullptr;
}

ITexture* CNullDriver::getTexture(const core::stringc& filename)
{
	return getTexture(filename.c_str());
}

ITexture* CNullDriver::getTexture(io::IReadFile* file, bool flag)
{
	return TextureManager ? TextureManager->getTexture(file, flag) : nullptr;
}

ITexture* CNullDriver::getTextureByIndex(u32 index)
{
	return TextureManager ? TextureManager->getTextureByIndex(index) : nullptr;
}

u32 CNullDriver::getTextureCount() const
{
	return TextureManager ? TextureManager->getTextureCount() : 0;
}

void CNullDriver::renameTexture(ITexture* texture, const c8* newName)
{
	if (TextureManager)
		TextureManager->renameTexture(texture, newName);
}

ITexture* CNullDriver::addTexture(const core::dimension2d<s32>& size, const c8* name, ECOLOR_FORMAT format)
{
	return TextureManager ? TextureManager->addTexture(size, name, format) : nullptr;
}

ITexture* CNullDriver::addTexture(const c8* name, IImage* image)
{
	return TextureManager ? TextureManager->addTexture(name, image) : nullptr;
}

ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2d<s32>&, const c8*, ECOLOR_FORMAT)
{
	return nullptr;
}

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name)
{
	os::Printer::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead", ELL_INFORMATION);
	// In this class addRenderTargetTexture returns null, so this call returns null too.
	ITexture* texture = addRenderTargetTexture(size, name, ECF_A8R8G8B8);
	if (texture)
		texture->addReference(); // the caller's own reference
	return texture;
}

void CNullDriver::removeTexture(ITexture* texture)
{
	if (TextureManager)
		TextureManager->removeTexture(texture);
}

void CNullDriver::removeAllTextures()
{
	if (TextureManager)
		TextureManager->removeAllTextures();
}

void CNullDriver::deleteAllTextures()
{
	if (TextureManager)
		TextureManager->deleteAllTextures();
}

ITexture* CNullDriver::loadTextureFromFile(io::IReadFile* file, const c8* name, bool flag)
{
	return TextureManager ? TextureManager->loadTextureFromFile(file, name, flag) : nullptr;
}

ITexture* CNullDriver::findTexture(const c8* filename)
{
	return TextureManager ? TextureManager->findTexture(filename) : nullptr;
}

void CNullDriver::setTextureFullPathMode(bool value)
{
	if (TextureManager)
		TextureManager->setUseAbsolutePaths(value);
}

ITexture* CNullDriver::createDeviceDependentTexture(IImage*, const c8*)
{
	return nullptr;
}

ITexture* CNullDriver::createDeviceDependentNativeTexture(const c8*, const void*, u32)
{
	return nullptr;
}

ITexture* CNullDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile*, const c8*, bool)
{
	return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Render target, viewport, clip planes and other answers

bool CNullDriver::setRenderTarget(ITexture*, s32)
{
	return false;
}

void CNullDriver::setViewPort(const core::rect<s32>&) {}

const core::rect<s32>& CNullDriver::getViewPort() const
{
	return ViewPort;
}

bool CNullDriver::setClipPlane(u32, const core::plane3df&, bool)
{
	return false;
}

void CNullDriver::enableClipPlane(u32, bool) {}

core::stringc CNullDriver::getVendorInfo()
{
	return core::stringc();
}

void CNullDriver::setAmbientLight(const SColorf&) {}

const SColorf& CNullDriver::getAmbientLight() const
{
	return AmbientLight;
}

void CNullDriver::setMaxTextureSize(const core::dimension2d<s32>& size)
{
	MaxTextureSize = size;
}

const core::dimension2d<s32>& CNullDriver::getMaxTextureSize() const
{
	return MaxTextureSize;
}

const SExposedVideoData& CNullDriver::getExposedVideoData()
{
	return ExposedData;
}

E_DRIVER_TYPE CNullDriver::getDriverType() const
{
	return EDT_NULL;
}

IGPUProgrammingServices* CNullDriver::getGPUProgrammingServices()
{
	return nullptr;
}

scene::IMeshManipulator* CNullDriver::getMeshManipulator()
{
	return MeshManipulator;
}

void CNullDriver::setMeshManipulator(scene::IMeshManipulator* manipulator)
{
	// Only the pointer is stored; no reference is taken.
	MeshManipulator = manipulator;
}

IImage* CNullDriver::createScreenShot()
{
	return nullptr;
}

io::IFileSystem* CNullDriver::getFileSystem()
{
	return FileSystem;
}

ECOLOR_FORMAT CNullDriver::getColorFormat() const
{
	return ECF_R5G6B5;
}

const core::dimension2d<s32>& CNullDriver::getScreenSize() const
{
	return ScreenSize;
}

const core::dimension2d<s32>& CNullDriver::getCurrentRenderTargetSize() const
{
	return ScreenSize;
}

const wchar_t* CNullDriver::getName() const
{
	return L"Dozazevi NullDevice";
}

void CNullDriver::printVersion()
{
	core::stringw text(L"Using renderer: ");
	text += getName();
	os::Printer::log(text.c_str(), ELL_INFORMATION);
}

void CNullDriver::OnResize(const core::dimension2d<s32>& size)
{
	// A viewport that covered the whole screen keeps covering it; a smaller one stays.
	if (ViewPort.getWidth() == ScreenSize.Width && ViewPort.getHeight() == ScreenSize.Height)
		ViewPort = core::rect<s32>(0, 0, size.Width, size.Height);
	// ScreenSize is assigned after the check above, which needs the old size.
	ScreenSize = size;
}

void CNullDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
						 bool rangeFog)
{
	FogColor = color;
	LinearFog = linearFog;
	FogStart = start;
	FogEnd = end;
	FogDensity = density;
	PixelFog = pixelFog;
	RangeFog = rangeFog;
}

void CNullDriver::setScissor(const core::rect<s32>&) {}
void CNullDriver::resetScissor() {}
void CNullDriver::setColorMask(bool, bool, bool, bool) {}
void CNullDriver::setDepthRange(f32, f32) {}

bool CNullDriver::getOption(u32 option) const
{
	// True when any bit of option is set in Options.
	return (Options & option) != 0;
}

void CNullDriver::setOption(u32 option, bool value)
{
	// Switching off clears only the given bits, without touching the rest of a group.
	if (!value)
	{
		Options &= ~option;
		return;
	}
	// The texture colour depths are exclusive: switching one on clears the group first.
	if (option & EDO_TEXTURE_DEPTH_GROUP)
		Options &= ~static_cast<u32>(EDO_TEXTURE_DEPTH_GROUP);
	Options |= option;
}

void CNullDriver::setOrthoOrientation(E_ORTHO_ORIENTATION) {}

E_ORTHO_ORIENTATION CNullDriver::getOrthoOrientation() const
{
	return EOO_0;
}

void CNullDriver::setOrientation3D(E_ORTHO_ORIENTATION) {}

E_ORTHO_ORIENTATION CNullDriver::getOrientation3D() const
{
	return EOO_0;
}

// ---------------------------------------------------------------------------------------------
// Compile mode, post-processing, process buffers and bindings: the GL driver's business.

void CNullDriver::beginCompile(ICompileData*) {}
void CNullDriver::endCompile() {}
void CNullDriver::beginPostProcess() {}
void CNullDriver::endPostProcess() {}
void CNullDriver::createPostProcess() {}
void CNullDriver::destroyPostProcess() {}

void* CNullDriver::getPostProcess()
{
	return nullptr;
}

u32 CNullDriver::getProcessBuffer(u32, u32, u32, E_PROCESS_BUFFER_TYPE, S3DVertexComponentArrays&, IDriverBinding**,
								  bool)
{
	return EPBR_NONE;
}

void CNullDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE, void*, u32, u32) {}

IDriverBinding* CNullDriver::createBinding()
{
	return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing and statistics

bool CNullDriver::checkPrimitiveCount(u32 primitiveCount) const
{
	// This class allows up to 0xFFFFFFFF primitives, so every count passes. When a count does not
	// pass, the log line shows the count and the limit.
	const u32 maximum = getMaximalPrimitiveCount();
	if (primitiveCount <= maximum)
		return true;
	c8 line[160];
	std::snprintf(line, sizeof(line), "Could not draw triangles, too many primitives(%u), maxium is %u.",
				  primitiveCount, maximum);
	os::Printer::log(line, ELL_ERROR);
	return false;
}

bool CNullDriver::checkDrawArguments(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
									 u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
									 E_INDEX_TYPE iType) const
{
	// The enum ranges are checked first so that the later checks only ever see known types. Each
	// refusal is logged.
	if (static_cast<u32>(vType) > EVT_COMPONENT_ARRAYS)
	{
		logPrimitiveRefusal("Refused draw: unknown vertex type %u.", static_cast<u32>(vType));
		return false;
	}
	if (static_cast<u32>(pType) > scene::EPT_POINT_SPRITES)
	{
		logPrimitiveRefusal("Refused draw: unknown primitive type %u.", static_cast<u32>(pType));
		return false;
	}
	if (static_cast<u32>(iType) > EIT_32BIT)
	{
		logPrimitiveRefusal("Refused draw: unknown index type %u.", static_cast<u32>(iType));
		return false;
	}
	if (vertexEnd < vertexStart)
	{
		logPrimitiveRefusal("Refused draw: the vertex range ends before vertex %u.", vertexStart);
		return false;
	}
	if (!checkPrimitiveCount(primitiveCount))
		return false;
	// A draw of nothing is accepted before the pointers are checked, so it may come with null
	// vertices and indices.
	if (primitiveCount == 0)
		return true;
	if (!vertices)
	{
		logPrimitiveRefusal("Refused draw of %u primitives: no vertices.", primitiveCount);
		return false;
	}
	if (isIndexedPrimitive(pType) && !indexList)
	{
		logPrimitiveRefusal("Refused draw of %u primitives: no indices.", primitiveCount);
		return false;
	}
	// Points are drawn from the vertex array itself, from its first vertex.
	if (!isIndexedPrimitive(pType) && primitiveCount > vertexEnd)
	{
		// With a vertexEnd of 10, 10 points pass and 11 are refused.
		logPrimitiveRefusal("Refused draw of %u points: more than the vertex range.", primitiveCount);
		return false;
	}
	return true;
}

bool CNullDriver::checkMeshBuffer(const scene::IMeshBuffer* mb) const
{
	// mb must not be null; drawMeshBuffer checks that first. The vertex range must keep start ≤
	// end ≤ the vertex count.
	const u32 vertexCount = mb->getVertexCount();
	const u32 start = mb->getVertexIndexStart();
	const u32 end = mb->getVertexIndexEnd();
	if (start > end || end > vertexCount)
	{
		logPrimitiveRefusal("Refused mesh buffer: its vertex range does not fit its %u vertices.", vertexCount);
		return false;
	}
	const u32 indexCount = mb->getIndexCount();
	// A buffer without indices passes on its vertex range alone.
	if (indexCount == 0)
		return true;
	const void* indices = mb->getIndices();
	if (!indices)
	{
		logPrimitiveRefusal("Refused mesh buffer: %u indices but no index list.", indexCount);
		return false;
	}
	// The drivers read vertices through the indices, and the batch rebases them on the range start.
	const E_INDEX_TYPE type = mb->getIndexType();
	const u32 at = findIndexOutside(indices, type, indexCount, start, end);
	// A result equal to count means no index lies outside the range. Any smaller value is the
	// position of the first index outside, and its value goes into the log.
	if (at == indexCount)
		return true;
	// Any index type other than EIT_32BIT is read as 16-bit.
	const u32 index = type == EIT_32BIT ? static_cast<const u32*>(indices)[at] : static_cast<const u16*>(indices)[at];
	logPrimitiveRefusal("Refused mesh buffer: index %u lies outside its vertex range.", index);
	return false;
}

namespace
{
//! The smallest and largest of count indices: a loop without early exit, which the compiler
//! turns into vector code (every draw of a large mesh passes here).
template <class T>
void indexBounds(const T* indices, u32 count, u32& low, u32& high)
{
	// lo starts at the largest value of T and hi at 0, so the first index replaces both.
	T lo = static_cast<T>(~T(0)), hi = 0;
	for (u32 i = 0; i < count; ++i)
	{
		const T v = indices[i];
		lo = v < lo ? v : lo;
		hi = v > hi ? v : hi;
	}
	low = lo;
	high = hi;
}
} // namespace

u32 CNullDriver::findIndexOutside(const void* indices, E_INDEX_TYPE type, u32 count, u32 start, u32 end)
{
	// There is nothing to check. The result 0 equals count, which means none lies outside.
	if (count == 0)
		return 0;
	u32 low = 0, high = 0;
	if (type == EIT_32BIT)
		indexBounds(static_cast<const u32*>(indices), count, low, high);
	else
		indexBounds(static_cast<const u16*>(indices), count, low, high);
	// The range is half-open: a start of 2 and an end of 6 accept 2 through 5. The indices {2, 5,
	// 6} give a high of 6, which fails here, and the scan below returns 2.
	if (low >= start && high < end)
		return count;
	// Only a refused draw pays for finding the first offender.
	for (u32 i = 0; i < count; ++i)
	{
		const u32 index = type == EIT_32BIT ? static_cast<const u32*>(indices)[i] : static_cast<const u16*>(indices)[i];
		if (index < start || index >= end)
			return i;
	}
	return count;
}

void CNullDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
										  u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
										  scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType, IDriverBinding**)
{
	if (!checkDrawArguments(vertices, indexList, vertexStart, vertexEnd, primitiveCount, vType, pType, iType))
		return;
	// Only accepted draws count toward the frame's statistics.
	PrimitivesDrawn += primitiveCount;
	++DrawCalls;
}

void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
	// The mesh buffer is checked before any link is made or used.
	if (!mb || !checkMeshBuffer(mb))
		return;
	SHWBufferLink* link = getBufferLink(mb);
	if (link)
	{
		// The hardware path bypasses drawVertexPrimitiveList, so here it adds nothing to the
		// counters.
		drawHardwareBuffer(link);
		return;
	}
	const scene::E_PRIMITIVE_TYPE type = mb->getPrimitiveType();
	// The primitive count is derived from the index count and the primitive type.
	drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(), mb->getVertexIndexStart(),
							mb->getVertexIndexEnd(), scene::getPrimitiveCountFromIndexCount(type, mb->getIndexCount()),
							mb->getVertexType(), type, mb->getIndexType(), nullptr);
}

u32 CNullDriver::getMaximalPrimitiveCount() const
{
	return 0xFFFFFFFFu;
}

s32 CNullDriver::getFPS() const
{
	return FPSCounter.getFPS();
}

u32 CNullDriver::getPrimitiveCountDrawn(u32 mode) const
{
	switch (mode)
	{
	// Mode 0 gives the last frame's primitives, mode 1 the average, and any other mode the total.
	case 0:
		return FPSCounter.getPrimitive();
	case 1:
		return FPSCounter.getPrimitiveAverage();
	default:
		return FPSCounter.getPrimitiveTotal();
	}
}

u32 CNullDriver::getDrawCallCount() const
{
	return FPSCounter.getDrawCalls();
}

u32 CNullDriver::getDrawCall2DCount() const
{
	return FPSCounter.getDrawCalls2D();
}

u32 CNullDriver::getTextureBindingCount() const
{
	return FPSCounter.getTextureBindings();
}

void CNullDriver::draw3DLine(const core::vector3df&, const core::vector3df&, SColor) {}
void CNullDriver::draw2DImage(const ITexture*, const core::position2d<s32>&, const core::rect<s32>&,
							  const core::rect<s32>*, SColor, bool)
{
}
void CNullDriver::draw2DImage(const ITexture*, const core::rect<s32>&, const core::rect<s32>&,
							  const core::rect<s32>*, const SColor*, bool)
{
}
void CNullDriver::draw2DRectangle(const core::rect<s32>&, SColor, SColor, SColor, SColor, const core::rect<s32>*) {}
void CNullDriver::draw2DLine(const core::position2d<s32>&, const core::position2d<s32>&, SColor) {}

bool CNullDriver::draw2DRectangle(const core::rect<s32>&, const core::rect<s32>&, const SColor*,
								  const core::rect<s32>*)
{
	return false;
}

void CNullDriver::drawStencilShadowVolume(const core::vector3df*, s32, bool) {}
void CNullDriver::drawStencilShadow(bool, SColor, SColor, SColor, SColor) {}

// ---------------------------------------------------------------------------------------------
// Lights

void CNullDriver::deleteAllDynamicLights()
{
	Lights.clear();
}

void CNullDriver::addDynamicLight(const SLight& light)
{
	// Lights are kept and counted even though the driver reports a maximum of 0.
	Lights.push_back(light);
}

u32 CNullDriver::getMaximalDynamicLightAmount() const
{
	return 0;
}

u32 CNullDriver::getDynamicLightCount() const
{
	return Lights.size();
}

const SLight* CNullDriver::getDynamicLight(u32 idx) const
{
	// Returns null for an index past the end.
	return idx < Lights.size() ? &Lights[idx] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Image loaders and writers

void CNullDriver::addExternalImageLoader(IImageLoader* loader)
{
	if (!loader)
		return;
	// The driver takes its own reference, which the destructor drops. Loaders are tried in the
	// order they were added, so external loaders come after the built-in ones.
	loader->addReference();
	SurfaceLoader.push_back(loader);
}

void CNullDriver::addExternalImageWriter(IImageWriter* writer)
{
	if (!writer)
		return;
	writer->addReference();
	SurfaceWriter.push_back(writer);
}

IImage* CNullDriver::createImageFromFile(const c8* filename)
{
	if (!filename || !FileSystem)
		return nullptr;
	// The driver drops its reference to the opened file once loading is over.
	io::IReadFile* file = FileSystem->createAndOpenFile(filename);
	if (!file)
	{
		os::Printer::log("Could not open file of image", filename, ELL_WARNING);
		return nullptr;
	}
	IImage* image = createImageFromFile(file);
	file->drop();
	return image;
}

IImage* CNullDriver::createImageFromFile(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// First the loaders that claim the extension; a failure there lets the search go on.
	for (u32 i = 0; i < SurfaceLoader.size(); ++i)
	{
		if (!SurfaceLoader[i]->isALoadableFileExtension(file->getFileName()))
			continue;
		// The file is rewound before every attempt because a failed loader may have left the
		// position anywhere.
		file->seek(0);
		IImage* image = SurfaceLoader[i]->loadImage(file);
		if (image)
			return image;
	}
	// Then the loaders that recognise the content.
	for (u32 i = 0; i < SurfaceLoader.size(); ++i)
	{
		// A loader already tried by extension is probed again here. The probe reads, so the file
		// is rewound again before loading.
		file->seek(0);
		if (!SurfaceLoader[i]->isALoadableFileFormat(file))
			continue;
		file->seek(0);
		IImage* image = SurfaceLoader[i]->loadImage(file);
		if (image)
			return image;
	}
	// Reached when both passes failed, including when there are no loaders.
	os::Printer::log("Could not load image from file", file->getFileName(), ELL_WARNING);
	return nullptr;
}

bool CNullDriver::writeImageToFile(IImage* image, const c8* filename, u32 param)
{
	if (!image || !filename || !FileSystem)
		return false;
	for (u32 i = 0; i < SurfaceWriter.size(); ++i)
	{
		if (!SurfaceWriter[i]->isAWriteableFileExtension(filename))
			continue;
		// Each writer that claims the name gets a newly opened file. If that writer fails, as the
		// PSD writer always does, the next claiming writer tries. A name that cannot be opened
		// skips that writer.
		io::IWriteFile* file = FileSystem->createAndWriteFile(filename, false);
		if (!file)
			continue;
		const bool written = SurfaceWriter[i]->writeImage(file, image, param);
		file->drop();
		if (written)
			return true;
	}
	return false;
}

// ---------------------------------------------------------------------------------------------
// Material renderers

s32 CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const c8* name)
{
	if (!renderer)
		return -1;
	SMaterialRenderer entry;
	entry.Renderer = renderer;
	// An explicit name wins. Without one, the first EMT_BUILT_IN_COUNT renderers take the built-in
	// names by position, and later ones keep an empty name.
	if (name)
		entry.Name = name;
	else if (MaterialRenderers.size() < EMT_BUILT_IN_COUNT)
		entry.Name = sBuiltInMaterialTypeNames[MaterialRenderers.size()];
	renderer->addReference();
	MaterialRenderers.push_back(entry);
	// The result is the index at which getMaterialRenderer and getMaterialRendererName find the
	// new entry.
	return static_cast<s32>(MaterialRenderers.size()) - 1;
}

s32 CNullDriver::addAndDropMaterialRenderer(IMaterialRenderer* renderer)
{
	// Meant for renderers made with new. After the driver takes its own reference, the caller's
	// reference is dropped, leaving the driver as the only owner. A null renderer returns −1 and
	// nothing is dropped.
	const s32 index = addMaterialRenderer(renderer, nullptr);
	if (renderer)
		renderer->drop();
	return index;
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(u32 idx)
{
	// Returns null for an index past the end, as getMaterialRendererName does.
	return idx < MaterialRenderers.size() ? MaterialRenderers[idx].Renderer : nullptr;
}

u32 CNullDriver::getMaterialRendererCount() const
{
	return MaterialRenderers.size();
}

const c8* CNullDriver::getMaterialRendererName(u32 idx) const
{
	return idx < MaterialRenderers.size() ? MaterialRenderers[idx].Name.c_str() : nullptr;
}

void CNullDriver::setMaterialRendererName(s32 idx, const c8* name)
{
	// The built-in types keep their names.
	if (idx < EMT_BUILT_IN_COUNT || static_cast<u32>(idx) >= MaterialRenderers.size())
		return;
	// A null name clears the name.
	MaterialRenderers[idx].Name = name ? name : "";
}

void CNullDriver::deleteMaterialRenders()
{
	for (u32 i = 0; i < MaterialRenderers.size(); ++i)
		if (MaterialRenderers[i].Renderer)
			MaterialRenderers[i].Renderer->drop();
	MaterialRenderers.clear();
}

// ---------------------------------------------------------------------------------------------
// Hardware-buffer links

bool CNullDriver::isHardwareBufferRecommend(const scene::IMeshBuffer* mb)
{
	if (!mb)
		return false;
	// A hint other than EHM_NEVER on either the vertices or the indices asks for a hardware
	// buffer.
	return mb->getHardwareMappingHint_Vertex() != scene::EHM_NEVER ||
		   mb->getHardwareMappingHint_Index() != scene::EHM_NEVER;
}

CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* mb)
{
	if (!mb || !isHardwareBufferRecommend(mb))
		return nullptr;
	// Links are keyed by the mesh buffer's address. On a miss, createHardwareBuffer is asked; it
	// makes no link in this class, so null returns and drawMeshBuffer draws directly.
	HWBufferMapType::Node* node = HWBufferMap.find(mb);
	if (node)
		return node->getValue();
	return createHardwareBuffer(mb);
}

bool CNullDriver::hasHardwareBuffer(const scene::IMeshBuffer* mb) const
{
	// This is a lookup only; unlike getBufferLink, it never creates a link.
	return mb && HWBufferMap.find(mb) != nullptr;
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink*)
{
	return false;
}

CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer*)
{
	return nullptr;
}

void CNullDriver::drawHardwareBuffer(SHWBufferLink*) {}

void CNullDriver::updateAllHardwareBuffers()
{
	// Every link ages by exactly one frame; the idle ones are deleted after the walk, so that
	// deleting does not disturb it.
	core::array<SHWBufferLink*> idle;
	for (HWBufferMapType::Iterator it = HWBufferMap.getIterator(); !it.atEnd(); ++it)
	{
		SHWBufferLink* link = it->getValue();
		// LastUsed counts up at every endScene. Once it passes HardwareBufferMaxIdleFrames (for
		// example, reaching 4 with a limit of 3), the link is collected for deletion.
		if (++link->LastUsed > HardwareBufferMaxIdleFrames)
			idle.push_back(link);
	}
	for (u32 i = 0; i < idle.size(); ++i)
		deleteHardwareBuffer(idle[i]);
}

void CNullDriver::deleteHardwareBuffer(SHWBufferLink* link)
{
	if (!link)
		return;
	// Only this link's own entry: a second link made for the same buffer must keep the first's.
	HWBufferMapType::Node* node = HWBufferMap.find(link->MeshBuffer);
	if (node && node->getValue() == link)
		HWBufferMap.remove(node);
	// Deleting the link drops its reference to the mesh buffer.
	delete link;
}

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* mb)
{
	HWBufferMapType::Node* node = HWBufferMap.find(mb);
	// A mesh buffer without a link is ignored.
	if (node)
		deleteHardwareBuffer(node->getValue());
}

void CNullDriver::removeAllHardwareBuffers()
{
	// Each call removes the root's entry, so the map shrinks until it is empty.
	while (!HWBufferMap.empty())
		deleteHardwareBuffer(HWBufferMap.getRoot()->getValue());
}

// ---------------------------------------------------------------------------------------------
// Shader programs: not supported

s32 CNullDriver::addShaderMaterial(const c8*, const c8*, IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32)
{
	// Shader materials are refused; −1 is the failed material index.
	os::Printer::log("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION);
	return -1;
}

s32 CNullDriver::addHighLevelShaderMaterial(const c8*, const c8*, u32, const c8*, const c8*, u32,
											IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32)
{
	os::Printer::log("High level shader materials not available (yet) in this driver, sorry", ELL_INFORMATION);
	return -1;
}

s32 CNullDriver::refuseShaderFiles(io::IReadFile* vertexFile, io::IReadFile* pixelFile, bool highLevel,
								   const c8* vertexEntry, u32 vsTarget, const c8* pixelEntry, u32 psTarget,
								   IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	// A missing or unsized file yields null text. Both texts stay alive until the forwarded call
	// returns.
	const core::array<c8> vertexText = readWholeText(vertexFile);
	const core::array<c8> pixelText = readWholeText(pixelFile);
	const c8* vs = vertexText.empty() ? nullptr : vertexText.const_pointer();
	const c8* ps = pixelText.empty() ? nullptr : pixelText.const_pointer();
	if (highLevel)
		return addHighLevelShaderMaterial(vs, vertexEntry, vsTarget, ps, pixelEntry, psTarget, callback,
										  baseMaterial, userData);
	return addShaderMaterial(vs, ps, callback, baseMaterial, userData);
}

s32 CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
											IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
											s32 userData)
{
	// Both file overloads go through refuseShaderFiles, which in this class ends in a logged
	// refusal.
	return refuseShaderFiles(vertexShaderProgram, pixelShaderProgram, false, nullptr, 0, nullptr, 0, callback,
							 baseMaterial, userData);
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
													 const c8* vertexShaderEntryPointName, u32 vsCompileTarget,
													 io::IReadFile* pixelShaderProgram,
													 const c8* pixelShaderEntryPointName, u32 psCompileTarget,
													 IShaderConstantSetCallBack* callback,
													 E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	return refuseShaderFiles(vertexShaderProgram, pixelShaderProgram, true, vertexShaderEntryPointName,
							 vsCompileTarget, pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial,
							 userData);
}

namespace
{
// Opens a named shader file; false (with a warning) when a given name does not open.
bool openShaderFile(io::IFileSystem* fileSystem, const c8* name, const c8* failure, io::IReadFile*& file)
{
	file = nullptr;
	// A missing name is not an error: the file stays null, and the material call decides.
	if (!name)
		return true;
	file = fileSystem ? fileSystem->createAndOpenFile(name) : nullptr;
	if (file)
		return true;
	// The warning names the file that did not open; a missing file system fails the same way.
	os::Printer::log(failure, name, ELL_WARNING);
	return false;
}

//! The two program files of a shader material, opened by name (the vertex one first) and
//! dropped with the holder.
struct SShaderFiles
{
	SShaderFiles(io::IFileSystem* fileSystem, const c8* vertexName, const c8* pixelName)
		: Vertex(nullptr), Pixel(nullptr)
	{
		// Because of &&, the pixel file is not opened when the vertex file fails. Whatever did
		// open is dropped by the destructor.
		Opened = openShaderFile(fileSystem, vertexName, "Could not open vertex shader program file", Vertex) &&
				 openShaderFile(fileSystem, pixelName, "Could not open pixel shader program file", Pixel);
	}
	~SShaderFiles()
	{
		if (Vertex)
			Vertex->drop();
		if (Pixel)
			Pixel->drop();
	}
	// Copies are deleted so that no file is dropped twice.
	SShaderFiles(const SShaderFiles&) = delete;
	SShaderFiles& operator=(const SShaderFiles&) = delete;

	io::IReadFile* Vertex;
	io::IReadFile* Pixel;
	bool Opened;
};
} // namespace

s32 CNullDriver::addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
											const c8* pixelShaderProgramFileName, IShaderConstantSetCallBack* callback,
											E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	SShaderFiles files(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName);
	// An early return still drops any opened file through the holder's destructor.
	if (!files.Opened)
		return -1;
	// The holder outlives the call, so the files stay open while they are read.
	return addShaderMaterialFromFiles(files.Vertex, files.Pixel, callback, baseMaterial, userData);
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
													 const c8* vertexShaderEntryPointName, u32 vsCompileTarget,
													 const c8* pixelShaderProgramFileName,
													 const c8* pixelShaderEntryPointName, u32 psCompileTarget,
													 IShaderConstantSetCallBack* callback,
													 E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	SShaderFiles files(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName);
	if (!files.Opened)
		return -1;
	return addHighLevelShaderMaterialFromFiles(files.Vertex, vertexShaderEntryPointName, vsCompileTarget, files.Pixel,
											   pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial,
											   userData);
}

} // namespace video
} // namespace zad
