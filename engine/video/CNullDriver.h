#pragma once
// The driver that draws nothing: the base of the GL drivers. It carries everything that does
// not need GL: the texture manager, the image loaders and writers, the material-renderer table,
// the dynamic lights, fog and viewport values, the per-frame counters, the options word, the
// hardware-buffer links, and the attribute, orientation, clipping and texture utilities.
#include "CFPSCounter.h"
#include "IGPUProgrammingServices.h"
#include "IVideoDriver.h"
#include "zadMap.h"

namespace zad
{
namespace io
{
class IFileSystem;
} // namespace io

namespace video
{

class CTextureManager;

class CNullDriver : public IVideoDriver, public IGPUProgrammingServices
{
public:
	CNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize);
	~CNullDriver() override;

	//! One hardware-buffer link per mesh buffer; drivers derive their own with the GL names.
	struct SHWBufferLink
	{
		explicit SHWBufferLink(const scene::IMeshBuffer* meshBuffer);
		virtual ~SHWBufferLink();

		//! Grabbed by the link, dropped by its destructor.
		const scene::IMeshBuffer* MeshBuffer;
		//! The buffer's change counters when vertices and indices were last uploaded.
		u32 ChangedID_Vertex;
		u32 ChangedID_Index;
		//! Frames since the link was last drawn.
		u32 LastUsed;
		scene::E_HARDWARE_MAPPING Mapped_Vertex;
		scene::E_HARDWARE_MAPPING Mapped_Index;
	};

	//! Links unused for more frames than this are deleted at the end of a frame.
	static const u32 HardwareBufferMaxIdleFrames = 20000;

	// io::ITextureProvider
	ITexture* getTexture(const c8* filename) override;
	core::stringc getTextureName(const ITexture* texture) const override;
	void grabTexture(ITexture* texture) override;
	void dropTexture(ITexture* texture) override;

	// Frame, clearing and features
	bool beginScene() override;
	bool endScene() override;
	bool swapBuffers(s32 clearFlags) override;
	void clearBuffers(s32 flags) override;
	void setClearColor(SColor color) override;
	SColor getClearColor() const override;
	void setClearDepth(f32 depth) override;
	f32 getClearDepth() const override;
	void setClearStencil(s32 stencil) override;
	s32 getClearStencil() const override;
	bool beginScene2D() override;
	bool endScene2D() override;
	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
	void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) override;
	bool checkDriverReset() override;

	// Transforms and materials
	void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) override;
	const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
	void setMaterial(const SMaterial& material) override;
	void set2DMaterial(SMaterial& material) override;
	void set2DTexture(const ITexture* texture, bool useAlphaChannel) override;
	void set2DUseVertexAlpha(bool useVertexAlpha) override;

	// Textures, delegated to the texture manager
	ITexture* getTexture(const core::stringc& filename) override;
	ITexture* getTexture(io::IReadFile* file, bool flag = false) override;
	ITexture* getTextureByIndex(u32 index) override;
	u32 getTextureCount() const override;
	void renameTexture(ITexture* texture, const c8* newName) override;
	ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
						 ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	ITexture* addTexture(const c8* name, IImage* image) override;
	ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
									 ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr) override;
	void removeTexture(ITexture* texture) override;
	void removeAllTextures() override;
	void deleteAllTextures();
	ITexture* loadTextureFromFile(io::IReadFile* file, const c8* name = nullptr, bool flag = false);

	// Hardware buffers, texture tools, render target and viewport
	void removeHardwareBuffer(const scene::IMeshBuffer* mb) override;
	void removeAllHardwareBuffers() override;
	void makeColorKeyTexture(ITexture* texture, SColor color) const override;
	void makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixelPos) const override;
	void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) const override;
	bool setRenderTarget(ITexture* texture, s32 clearFlags) override;
	void setViewPort(const core::rect<s32>& area) override;
	ITexture* createDeviceDependentNativeTexture(const c8* name, const void* data, u32 dataSize) override;
	const core::rect<s32>& getViewPort() const override;

	// Drawing
	void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
								 u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
								 E_INDEX_TYPE iType, IDriverBinding** binding = nullptr) override;
	void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) override;
	void draw3DTriangle(const core::triangle3df& triangle, SColor color) override;
	void draw3DBox(const core::aabbox3df& box, SColor color) override;
	void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos) override;
	void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
					 const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect, SColor color,
					 bool useAlphaChannelOfTexture) override;
	void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
					 const core::array<core::rect<s32> >& sourceRects, const core::array<s32>& indices,
					 s32 kerningWidth, const core::rect<s32>* clipRect, SColor color,
					 bool useAlphaChannelOfTexture) override;
	void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
					 const core::rect<s32>* clipRect, const SColor* colors, bool useAlphaChannelOfTexture) override;
	void draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip = nullptr) override;
	void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorLeftDown, SColor colorRightUp,
						 SColor colorRightDown, const core::rect<s32>* clip = nullptr) override;
	void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end, SColor color) override;
	void draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color, s32 vertexCount) override;
	bool draw2DRectangle(const core::rect<s32>& dest, const core::rect<s32>& source, const SColor* colors,
						 const core::rect<s32>* clip) override;
	void drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail) override;
	void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge, SColor leftDownEdge,
						   SColor rightDownEdge) override;
	void drawMeshBuffer(const scene::IMeshBuffer* mb) override;
	void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
				bool rangeFog) override;

	// Format, sizes and statistics
	ECOLOR_FORMAT getColorFormat() const override;
	const core::dimension2d<s32>& getScreenSize() const override;
	const core::dimension2d<s32>& getCurrentRenderTargetSize() const override;
	s32 getFPS() const override;
	u32 getPrimitiveCountDrawn(u32 mode = 0) const override;
	u32 getDrawCallCount() const override;
	u32 getDrawCall2DCount() const override;
	u32 getTextureBindingCount() const override;

	// Lights, name, loaders, writers and limits
	void deleteAllDynamicLights() override;
	void addDynamicLight(const SLight& light) override;
	u32 getMaximalDynamicLightAmount() const override;
	u32 getDynamicLightCount() const override;
	const SLight* getDynamicLight(u32 idx) const override;
	const wchar_t* getName() const override;
	void addExternalImageLoader(IImageLoader* loader) override;
	void addExternalImageWriter(IImageWriter* writer) override;
	u32 getMaximalPrimitiveCount() const override;

	// Images and resizing
	IImage* createImageFromFile(const c8* filename) override;
	IImage* createImageFromFile(io::IReadFile* file) override;
	bool writeImageToFile(IImage* image, const c8* filename, u32 param = 0) override;
	IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
								bool ownForeignMemory = false, bool deleteMemory = true) override;
	IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) override;
	IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) override;
	IImage* createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
						const core::dimension2d<s32>& size) override;
	void OnResize(const core::dimension2d<s32>& size) override;

	// Material renderers and attributes
	s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) override;
	//! As addMaterialRenderer without a name, then drops the caller's reference.
	s32 addAndDropMaterialRenderer(IMaterialRenderer* renderer);
	IMaterialRenderer* getMaterialRenderer(u32 idx) override;
	u32 getMaterialRendererCount() const override;
	const c8* getMaterialRendererName(u32 idx) const override;
	//! Only renderers added after the built-in types can be renamed.
	void setMaterialRendererName(s32 idx, const c8* name) override;
	//! Drops every renderer and empties the table (the GL driver calls it from its destructor).
	void deleteMaterialRenders();
	io::IAttributes* createAttributesFromMaterial(const SMaterial& material) override;
	void fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes) override;

	// Queries and settings
	const SExposedVideoData& getExposedVideoData() override;
	E_DRIVER_TYPE getDriverType() const override;
	IGPUProgrammingServices* getGPUProgrammingServices() override;
	scene::IMeshManipulator* getMeshManipulator() override;
	void setMeshManipulator(scene::IMeshManipulator* manipulator) override;
	IImage* createScreenShot() override;
	ITexture* findTexture(const c8* filename) override;
	bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
	void enableClipPlane(u32 index, bool enable) override;
	core::stringc getVendorInfo() override;
	void setAmbientLight(const SColorf& color) override;
	void setMaxTextureSize(const core::dimension2d<s32>& size) override;
	const core::dimension2d<s32>& getMaxTextureSize() const override;

	// Screen orientation
	void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) override;
	E_ORTHO_ORIENTATION getOrthoOrientation() const override;
	void setOrientation3D(E_ORTHO_ORIENTATION orientation) override;
	E_ORTHO_ORIENTATION getOrientation3D() const override;
	void Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) const override;
	void Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) const override;
	void Orientation3D_ScreenPos2Internal(s32& x, s32& y) const override;
	void Orientation3D_Internal2ScreenPos(s32& x, s32& y) const override;

	// Scissor, masks, ambient light and options
	void setScissor(const core::rect<s32>& area) override;
	void resetScissor() override;
	void setColorMask(bool r, bool g, bool b, bool a) override;
	void setDepthRange(f32 zNear, f32 zFar) override;
	const SColorf& getAmbientLight() const override;
	bool getOption(u32 option) const override;
	void setOption(u32 option, bool value) override;

	// Compile mode, post-processing, process buffers and bindings
	void beginCompile(ICompileData* data) override;
	void endCompile() override;
	void beginPostProcess() override;
	void endPostProcess() override;
	void createPostProcess() override;
	void destroyPostProcess() override;
	void* getPostProcess() override;
	u32 getProcessBuffer(u32 vertexStart, u32 vertexEnd, u32 mask, E_PROCESS_BUFFER_TYPE type,
						 S3DVertexComponentArrays& arrays, IDriverBinding** binding, bool persistent) override;
	void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* p, u32 vertexStart, u32 stride) override;
	IDriverBinding* createBinding() override;

	// Hooks of the drivers built on this one
	virtual void setTextureFullPathMode(bool value);
	//! The link of a mesh buffer that asks for a hardware buffer, created on first use.
	virtual SHWBufferLink* getBufferLink(const scene::IMeshBuffer* mb);
	virtual bool updateHardwareBuffer(SHWBufferLink* link);
	//! Creates and registers a link; null here.
	virtual SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb);
	virtual void drawHardwareBuffer(SHWBufferLink* link);
	//! Ages every link by one frame and deletes links idle for too long.
	virtual void updateAllHardwareBuffers();
	//! Unregisters and deletes the link.
	virtual void deleteHardwareBuffer(SHWBufferLink* link);
	//! Whether either mapping hint of the buffer asks for a hardware buffer.
	virtual bool isHardwareBufferRecommend(const scene::IMeshBuffer* mb);
	//! Whether the buffer has a link now (links whose upload failed are deleted at once).
	bool hasHardwareBuffer(const scene::IMeshBuffer* mb) const;

	// IGPUProgrammingServices: shader programs are not supported.
	s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
						  IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
						  s32 userData = 0) override;
	s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
								   IShaderConstantSetCallBack* callback = nullptr,
								   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName, const c8* pixelShaderProgramFileName,
								   IShaderConstantSetCallBack* callback = nullptr,
								   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
								   u32 vsCompileTarget, const c8* pixelShaderProgram,
								   const c8* pixelShaderEntryPointName, u32 psCompileTarget,
								   IShaderConstantSetCallBack* callback = nullptr,
								   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
											const c8* vertexShaderEntryPointName, u32 vsCompileTarget,
											const c8* pixelShaderProgramFileName,
											const c8* pixelShaderEntryPointName, u32 psCompileTarget,
											IShaderConstantSetCallBack* callback = nullptr,
											E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName,
											u32 vsCompileTarget, io::IReadFile* pixelShaderProgram,
											const c8* pixelShaderEntryPointName, u32 psCompileTarget,
											IShaderConstantSetCallBack* callback = nullptr,
											E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;

	virtual io::IFileSystem* getFileSystem();
	//! The texture of this driver's kind made from an image; null here (the GL drivers make them).
	virtual ITexture* createDeviceDependentTexture(IImage* surface, const c8* name);
	virtual ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name, bool flag);

	//! False, with a log line, when count exceeds getMaximalPrimitiveCount.
	bool checkPrimitiveCount(u32 primitiveCount) const;
	//! False, with a log line, for a draw whose types, range, lists or count are unusable: the
	//! drivers refuse such a draw instead of reading out of bounds.
	bool checkDrawArguments(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
							u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
							E_INDEX_TYPE iType) const;
	//! Logs the renderer's name.
	void printVersion();

	//! Clips a textured rectangle and, when given, its four corner colours (upper left, lower
	//! left, lower right, upper right) against clip; false when nothing is left.
	static bool clip(core::rect<s32>& dest, core::rect<f32>& texture, const core::rect<s32>& clip,
					 SColor* colors = nullptr);

	CTextureManager* getTextureManager() { return TextureManager; }

	typedef CTextureManager* (*TextureManagerCreator)(CNullDriver* driver);
	//! How each new driver gets its texture manager. The engine factory lives above this layer,
	//! so the device points this at the factory's createTextureManager; while it is null a
	//! driver makes a plain CTextureManager, as the default factory does.
	static TextureManagerCreator TextureManagerFactory;

protected:
	struct SMaterialRenderer
	{
		core::stringc Name;
		IMaterialRenderer* Renderer;
	};

	typedef core::map<const scene::IMeshBuffer*, SHWBufferLink*> HWBufferMapType;

	//! False, with a log line, when the buffer's vertex range or indices do not fit its arrays.
	bool checkMeshBuffer(const scene::IMeshBuffer* mb) const;
	//! The position of the first of count indices outside [start, end), or count when all lie
	//! inside.
	static u32 findIndexOutside(const void* indices, E_INDEX_TYPE type, u32 count, u32 start, u32 end);
	//! Makes every texel opaque and clears those equal to the key (taken at keyPosition when given).
	void applyColorKey(ITexture* texture, u32 key, const core::position2d<s32>* keyPosition) const;
	void appendBuiltInImageLoaders();
	void appendBuiltInImageWriters();
	s32 refuseShaderFiles(io::IReadFile* vertexFile, io::IReadFile* pixelFile, bool highLevel,
						  const c8* vertexEntry, u32 vsTarget, const c8* pixelEntry, u32 psTarget,
						  IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData);

	CTextureManager* TextureManager;
	core::array<IImageLoader*> SurfaceLoader;
	core::array<IImageWriter*> SurfaceWriter;
	core::array<SLight> Lights;
	core::array<SMaterialRenderer> MaterialRenderers;
	HWBufferMapType HWBufferMap;
	io::IFileSystem* FileSystem;
	scene::IMeshManipulator* MeshManipulator;
	core::rect<s32> ViewPort;
	core::dimension2d<s32> ScreenSize;
	core::matrix4 TransformationMatrix;
	CFPSCounter FPSCounter;
	u32 PrimitivesDrawn;
	u32 DrawCalls;
	u32 DrawCalls2D;
	u32 TextureBindings;
	u32 Options;
	f32 FogStart;
	f32 FogEnd;
	f32 FogDensity;
	SColor FogColor;
	bool LinearFog;
	bool PixelFog;
	bool RangeFog;
	SExposedVideoData ExposedData;
	bool FeatureEnabled[EVDF_COUNT];
	core::dimension2d<s32> MaxTextureSize;
	SColorf AmbientLight;
};

//! A null driver with one null material renderer per built-in material type.
IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize);

} // namespace video
} // namespace zad
