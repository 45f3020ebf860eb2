#pragma once
// The one interface through which the scene graph, the SWF back end and the game draw: frames,
// transforms, materials, textures, images, 2D and 3D primitives, lights, fog, orientation,
// statistics and driver options. The null driver implements it without drawing; the GL
// drivers derive from the null driver.
#include "EColorFormat.h"
#include "EDriverTypes.h"
#include "EPrimitiveTypes.h"
#include "IDriverBinding.h"
#include "ITextureProvider.h"
#include "S3DVertexComponentArrays.h"
#include "SColor.h"
#include "SLight.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "dimension2d.h"
#include "matrix4.h"
#include "plane3d.h"
#include "position2d.h"
#include "rect.h"
#include "triangle3d.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IAttributes;
class IReadFile;
class IWriteFile;
} // namespace io

namespace scene
{
class IMeshBuffer;
class IMeshManipulator;
} // namespace scene

namespace video
{

class IImage;
class IImageLoader;
class IImageWriter;
class IGPUProgrammingServices;
class IMaterialRenderer;
class ITexture;

enum E_TRANSFORMATION_STATE
{
	ETS_VIEW = 0,
	ETS_WORLD = 1,
	ETS_PROJECTION = 2,
	ETS_TEXTURE_0 = 3,
	ETS_TEXTURE_1 = 4,
	ETS_TEXTURE_2 = 5,
	ETS_TEXTURE_3 = 6,
	ETS_COUNT = 7
};

//! Screen orientation in quarter turns; in 2D the projection is rotated by −90, 180 and +90
//! degrees for 1, 2 and 3.
enum E_ORTHO_ORIENTATION
{
	EOO_0 = 0,
	EOO_90 = 1,
	EOO_180 = 2,
	EOO_270 = 3
};

//! 24 feature codes; the GL driver answers which it has.
enum E_VIDEO_DRIVER_FEATURE
{
	//! Textures whose sides are not powers of two.
	EVDF_TEXTURE_NPOT = 21,
	//! Render to texture through frame-buffer objects.
	EVDF_FRAMEBUFFER_OBJECT = 22,
	EVDF_COUNT = 24
};

//! Bits of the driver options word (getOption, setOption).
enum E_DRIVER_OPTION
{
	//! Texture colour-depth group: switching one on clears all four first.
	EDO_TEXTURE_DEPTH_1 = 0x1,
	EDO_TEXTURE_DEPTH_2 = 0x2,
	EDO_TEXTURE_DEPTH_4 = 0x4,
	EDO_TEXTURE_DEPTH_8 = 0x8,
	EDO_TEXTURE_DEPTH_GROUP = 0xF,
	EDO_CREATE_MIP_MAPS = 0x10,
	EDO_NO_TEXTURE_ALPHA = 0x20,
	EDO_TRANSPARENT_ZWRITE = 0x40,
	EDO_BATCHING = 0x80,
	//! A draw that cannot be batched does not flush the pending batch first.
	EDO_KEEP_BATCH_ON_UNBATCHABLE = 0x100,
	EDO_DEFAULT = 0x12
};

//! Kinds of process buffers (per-frame vertices of deformable meshes).
enum E_PROCESS_BUFFER_TYPE
{
	//! From the process-buffer heap, given back last-in-first-out within the frame.
	EPBT_SCRATCH = 0,
	//! Held by the mesh buffer's binding across frames.
	EPBT_PERSISTENT = 1
};

//! Results of getProcessBuffer.
enum E_PROCESS_BUFFER_RESULT
{
	EPBR_ASSIGNED = 4,
	EPBR_ASSIGNED_COMPILED = 5,
	EPBR_NONE = 8,
	EPBR_OTHER_RANGE = 9,
	EPBR_REFUSED = 16
};

//! Platform handles of the driver; never filled in this system.
struct SExposedVideoData
{
	SExposedVideoData() { Data[0] = Data[1] = Data[2] = nullptr; }
	void* Data[3];
};

class IVideoDriver : public io::ITextureProvider
{
public:
	//! Handed to beginCompile by its caller; no implementation lives inside the engine.
	class ICompileData
	{
	public:
		virtual ~ICompileData() {}
		//! The sink that receives the compiled segments and ranges.
		virtual void* getCompileSink() = 0;
	};

	// Frame, clearing and features
	virtual bool beginScene() = 0;
	virtual bool endScene() = 0;
	//! Shows the frame; non-zero flags then clear as clearBuffers does.
	virtual bool swapBuffers(s32 clearFlags) = 0;
	//! Bit 1 colour, bit 2 depth.
	virtual void clearBuffers(s32 flags) = 0;
	virtual void setClearColor(SColor color) = 0;
	virtual SColor getClearColor() const = 0;
	virtual void setClearDepth(f32 depth) = 0;
	virtual f32 getClearDepth() const = 0;
	virtual void setClearStencil(s32 stencil) = 0;
	virtual s32 getClearStencil() const = 0;
	virtual bool beginScene2D() = 0;
	virtual bool endScene2D() = 0;
	virtual bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const = 0;
	virtual void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) = 0;
	virtual bool checkDriverReset() = 0;

	// Transforms and materials
	virtual void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) = 0;
	virtual const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const = 0;
	virtual void setMaterial(const SMaterial& material) = 0;
	virtual void set2DMaterial(SMaterial& material) = 0;
	virtual void set2DTexture(const ITexture* texture, bool useAlphaChannel) = 0;
	virtual void set2DUseVertexAlpha(bool useVertexAlpha) = 0;

	// Textures
	//! Borrowed; the caller that keeps it takes its own reference.
	virtual ITexture* getTexture(const c8* filename) = 0;
	virtual ITexture* getTexture(const core::stringc& filename) = 0;
	virtual ITexture* getTexture(io::IReadFile* file, bool flag = false) = 0;
	virtual ITexture* getTextureByIndex(u32 index) = 0;
	virtual u32 getTextureCount() const = 0;
	virtual void renameTexture(ITexture* texture, const c8* newName) = 0;
	virtual ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
								 ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
	virtual ITexture* addTexture(const c8* name, IImage* image) = 0;
	virtual ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
											 ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
	//! Deprecated form of addRenderTargetTexture; the caller receives a reference of its own.
	virtual ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr) = 0;
	virtual void removeTexture(ITexture* texture) = 0;
	virtual void removeAllTextures() = 0;

	// Hardware buffers, texture tools, render target and viewport
	virtual void removeHardwareBuffer(const scene::IMeshBuffer* mb) = 0;
	virtual void removeAllHardwareBuffers() = 0;
	virtual void makeColorKeyTexture(ITexture* texture, SColor color) const = 0;
	virtual void makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixelPos) const = 0;
	virtual void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) const = 0;
	virtual bool setRenderTarget(ITexture* texture, s32 clearFlags) = 0;
	virtual void setViewPort(const core::rect<s32>& area) = 0;
	//! A texture of the driver's own native format from bytes in memory.
	virtual ITexture* createDeviceDependentNativeTexture(const c8* name, const void* data, u32 dataSize) = 0;
	virtual const core::rect<s32>& getViewPort() const = 0;

	// Drawing
	virtual void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
										 u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
										 scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType,
										 IDriverBinding** binding = nullptr) = 0;
	virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) = 0;
	virtual void draw3DTriangle(const core::triangle3df& triangle, SColor color) = 0;
	virtual void draw3DBox(const core::aabbox3df& box, SColor color) = 0;
	virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos) = 0;
	virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
							 const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
							 SColor color, bool useAlphaChannelOfTexture) = 0;
	//! Glyph strip: each indexed source rectangle after the previous one, kerningWidth apart.
	virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
							 const core::array<core::rect<s32> >& sourceRects, const core::array<s32>& indices,
							 s32 kerningWidth, const core::rect<s32>* clipRect, SColor color,
							 bool useAlphaChannelOfTexture) = 0;
	virtual void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
							 const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
							 const SColor* colors, bool useAlphaChannelOfTexture) = 0;
	virtual void draw2DRectangle(SColor color, const core::rect<s32>& pos,
								 const core::rect<s32>* clip = nullptr) = 0;
	virtual void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorLeftDown,
								 SColor colorRightUp, SColor colorRightDown,
								 const core::rect<s32>* clip = nullptr) = 0;
	virtual void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
							SColor color) = 0;
	virtual void draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color, s32 vertexCount) = 0;
	//! Textured quad from the current 2D texture; false when nothing was drawn.
	virtual bool draw2DRectangle(const core::rect<s32>& dest, const core::rect<s32>& source,
								 const SColor* colors, const core::rect<s32>* clip) = 0;
	virtual void drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail) = 0;
	virtual void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
								   SColor leftDownEdge, SColor rightDownEdge) = 0;
	virtual void drawMeshBuffer(const scene::IMeshBuffer* mb) = 0;
	virtual void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
						bool rangeFog) = 0;

	// Format, sizes and statistics
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual const core::dimension2d<s32>& getScreenSize() const = 0;
	virtual const core::dimension2d<s32>& getCurrentRenderTargetSize() const = 0;
	virtual s32 getFPS() const = 0;
	//! 0 last frame, 1 average per second, any other value the total.
	virtual u32 getPrimitiveCountDrawn(u32 mode = 0) const = 0;
	virtual u32 getDrawCallCount() const = 0;
	virtual u32 getDrawCall2DCount() const = 0;
	virtual u32 getTextureBindingCount() const = 0;

	// Lights, name, loaders, writers and limits
	virtual void deleteAllDynamicLights() = 0;
	virtual void addDynamicLight(const SLight& light) = 0;
	virtual u32 getMaximalDynamicLightAmount() const = 0;
	virtual u32 getDynamicLightCount() const = 0;
	//! Null for an index outside the list.
	virtual const SLight* getDynamicLight(u32 idx) const = 0;
	virtual const wchar_t* getName() const = 0;
	virtual void addExternalImageLoader(IImageLoader* loader) = 0;
	virtual void addExternalImageWriter(IImageWriter* writer) = 0;
	virtual u32 getMaximalPrimitiveCount() const = 0;

	// Images and resizing; every image returned belongs to the caller.
	virtual IImage* createImageFromFile(const c8* filename) = 0;
	virtual IImage* createImageFromFile(io::IReadFile* file) = 0;
	virtual bool writeImageToFile(IImage* image, const c8* filename, u32 param = 0) = 0;
	virtual IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
										bool ownForeignMemory = false, bool deleteMemory = true) = 0;
	virtual IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) = 0;
	virtual IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) = 0;
	virtual IImage* createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
								const core::dimension2d<s32>& size) = 0;
	virtual void OnResize(const core::dimension2d<s32>& size) = 0;

	// Material renderers and attributes
	//! The new renderer's index (its material type), or -1.
	virtual s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) = 0;
	virtual IMaterialRenderer* getMaterialRenderer(u32 idx) = 0;
	virtual u32 getMaterialRendererCount() const = 0;
	virtual const c8* getMaterialRendererName(u32 idx) const = 0;
	virtual void setMaterialRendererName(s32 idx, const c8* name) = 0;
	virtual io::IAttributes* createAttributesFromMaterial(const SMaterial& material) = 0;
	virtual void fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes) = 0;

	// Queries and settings
	virtual const SExposedVideoData& getExposedVideoData() = 0;
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	virtual IGPUProgrammingServices* getGPUProgrammingServices() = 0;
	//! The scene layer's manipulator, handed over when a scene manager is built; null before.
	virtual scene::IMeshManipulator* getMeshManipulator() = 0;
	//! Borrowed: it must outlive the driver (the scene layer hands its process-wide one, since
	//! the video layer sits below the scene layer and cannot make one).
	virtual void setMeshManipulator(scene::IMeshManipulator* manipulator) = 0;
	virtual IImage* createScreenShot() = 0;
	//! Never loads.
	virtual ITexture* findTexture(const c8* filename) = 0;
	virtual bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) = 0;
	virtual void enableClipPlane(u32 index, bool enable) = 0;
	virtual core::stringc getVendorInfo() = 0;
	virtual void setAmbientLight(const SColorf& color) = 0;
	//! (0, 0) means no limit.
	virtual void setMaxTextureSize(const core::dimension2d<s32>& size) = 0;
	virtual const core::dimension2d<s32>& getMaxTextureSize() const = 0;

	// Screen orientation
	virtual void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) = 0;
	virtual E_ORTHO_ORIENTATION getOrthoOrientation() const = 0;
	virtual void setOrientation3D(E_ORTHO_ORIENTATION orientation) = 0;
	virtual E_ORTHO_ORIENTATION getOrientation3D() const = 0;
	//! Adapts a perspective projection (16 floats, in place) to the orientation.
	virtual void Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) const = 0;
	//! Rotates a view matrix (16 floats, in place) for the orientation.
	virtual void Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) const = 0;
	virtual void Orientation3D_ScreenPos2Internal(s32& x, s32& y) const = 0;
	virtual void Orientation3D_Internal2ScreenPos(s32& x, s32& y) const = 0;

	// Scissor, masks, ambient light, options and flush
	virtual void setScissor(const core::rect<s32>& area) = 0;
	virtual void resetScissor() = 0;
	virtual void setColorMask(bool r, bool g, bool b, bool a) = 0;
	virtual void setDepthRange(f32 zNear, f32 zFar) = 0;
	virtual const SColorf& getAmbientLight() const = 0;
	//! True when any of the bits is set.
	virtual bool getOption(u32 option) const = 0;
	virtual void setOption(u32 option, bool value) = 0;
	//! Draws pending batched geometry.
	virtual void flush() {}

	// Compile mode, post-processing, process buffers, bindings and state reset
	virtual void beginCompile(ICompileData* data) = 0;
	virtual void endCompile() = 0;
	virtual void beginPostProcess() = 0;
	virtual void endPostProcess() = 0;
	virtual void createPostProcess() = 0;
	virtual void destroyPostProcess() = 0;
	virtual void* getPostProcess() = 0;
	//! One of E_PROCESS_BUFFER_RESULT: whether the description's pointers now point into a buffer.
	virtual u32 getProcessBuffer(u32 vertexStart, u32 vertexEnd, u32 mask, E_PROCESS_BUFFER_TYPE type,
								 S3DVertexComponentArrays& arrays, IDriverBinding** binding,
								 bool persistent) = 0;
	virtual void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* p, u32 vertexStart, u32 stride) = 0;
	virtual IDriverBinding* createBinding() = 0;
	//! Resends the texture environment from the driver's state mirror.
	virtual void resetSShadowState() {}

	virtual ~IVideoDriver() {}
};

} // namespace video
} // namespace zad
