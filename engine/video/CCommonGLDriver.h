#pragma once
// The OpenGL ES 1.x driver that every draw of the game passes through. Over the null driver it
// adds a mirror of GL state (so that only changes reach GL), the draw batch that merges small
// draws of one material into one GL draw, lazy transforms with the four screen orientations,
// material and render-state setting, client-array setup and the 2D path. The leaf driver
// supplies textures, material renderers and the buffer swap.
#include "CCommonGLExtensionHandler.h"
#include "CCommonGLFunctions.h"
#include "CNullDriver.h"
#include "IMaterialRendererServices.h"
#include "SDozazeviCreationParameters.h"

namespace zad
{
namespace scene
{
class CBatchBuffer;
}
namespace video
{

class CCommonGLDriver : public CNullDriver, public IMaterialRendererServices, public CCommonGLExtensionHandler
{
public:
	//! The GL state last sent, compared before every call that would change it.
	struct SShadowState
	{
		struct STexEnv
		{
			STexEnv();
			u32 Mode;
			u32 CombineRGB;
			u32 CombineAlpha;
			u32 Src0RGB;
			u32 Src0Alpha;
			u32 Operand0RGB;
			u32 Operand0Alpha;
			u32 Src1RGB;
			u32 Src1Alpha;
			u32 Operand1RGB;
			u32 Operand1Alpha;
			u32 Src2RGB;
			u32 Src2Alpha;
			u32 Operand2RGB;
			u32 Operand2Alpha;
			f32 RGBScale;
			f32 AlphaScale;
		};

		//! Material colours as the 32-bit values of SColor (bytes red, green, blue, alpha).
		struct SMaterial
		{
			SMaterial();
			u32 Ambient;
			u32 Diffuse;
			u32 Specular;
			u32 Emissive;
			f32 Shininess;
		};

		SShadowState();
		STexEnv TexEnv[4];
		SMaterial Material;
		u32 ArrayBuffer;
		u32 ElementArrayBuffer;
		bool ColorMaterial;
		bool DepthMask;
	};

	//! The GL buffer objects of a mesh buffer drawn from hardware buffers.
	struct SHWBufferLink_opengl : public SHWBufferLink
	{
		explicit SHWBufferLink_opengl(const scene::IMeshBuffer* mb)
			: SHWBufferLink(mb), VertexBufferName(0), IndexBufferName(0), VertexBufferSize(0), IndexBufferSize(0)
		{
		}
		u32 VertexBufferName;
		u32 IndexBufferName;
		u32 VertexBufferSize;
		u32 IndexBufferSize;
	};

	//! The buffer objects of a mesh buffer whose owner rewrites some components before every
	//! draw: its indices (rebased on the vertex range's start) and the texture coordinates and
	//! colours it does not rewrite, each packed from the range's start. The description they were
	//! made from is kept, so that a change of data (the change counters) or of layout refreshes
	//! them.
	struct SStreamBuffers
	{
		u32 VertexName = 0;
		u32 IndexName = 0;
		u32 VertexBytes = 0;
		u32 IndexBytes = 0;
		//! The components held in VertexName.
		u32 Mask = 0;
		u32 Start = 0;
		u32 End = 0;
		u32 ChangedID_Vertex = 0;
		u32 ChangedID_Index = 0;
		const void* Indices = nullptr;
		u32 IndexCount = 0;
		E_INDEX_TYPE IndexType = EIT_16BIT;
		//! The source description; pointers and strides of the held components.
		S3DVertexComponentArrays Source;
		//! Where the held components lie in VertexName (offsets as pointers, tight strides).
		S3DVertexComponentArrays Placed;
		//! GL refused a buffer object for this data: it is drawn from client memory until it changes.
		bool Refused = false;
	};

	//! The driver's data kept on a mesh buffer: its compile placement, its persistent process
	//! buffer and the buffer objects of its unchanging components.
	struct SBinding : public IDriverBinding
	{
		explicit SBinding(CCommonGLDriver* driver)
			: Owner(nullptr), Segment(-1), Range(nullptr), Buffer(nullptr), Start(0), End(0), Mask(0), Stride(0),
			  Driver(driver), Streams(nullptr)
		{
		}
		~SBinding() override;
		E_DRIVER_TYPE getDriverType() const override { return EDT_COMMON_GL; }

		void* Owner;
		s32 Segment;
		void* Range;
		//! Biased so that vertex i starts at Buffer + i × Stride.
		u8* Buffer;
		u32 Start;
		u32 End;
		u32 Mask;
		u32 Stride;
		//! Null once the driver is gone (it deletes the buffer objects first).
		CCommonGLDriver* Driver;
		SStreamBuffers* Streams;
	};

	//! The sink of compile mode; the caller of beginCompile provides it through its compile data.
	class ICompileSink
	{
	public:
		virtual ~ICompileSink() {}
		virtual s32 openSegment() = 0;
		virtual void* addRange(s32 segment, u16 firstVertex, u16 endVertex, u32 firstIndex, u32 endIndex) = 0;
		virtual bool keepSegment(s32 segment) = 0;
		virtual void storeBatch(s32 segment, scene::CBatchBuffer* batch) = 0;
		virtual void meshBufferDrawn(s32 segment, void* range, const scene::IMeshBuffer* mb) = 0;
		virtual scene::CBatchBuffer* getBatch(s32 segment) = 0;
		virtual void getRange(s32 segment, void* range, u16& firstVertex, u16& endVertex) = 0;
	};

	//! Sizes of the batch storage while compiling, given with the sink.
	class ICompileDataEx : public IVideoDriver::ICompileData
	{
	public:
		virtual u32 getVertexBytes() const = 0;
		virtual u32 getIndexBytes() const = 0;
	};

	CCommonGLDriver(const SDozazeviCreationParameters& params, io::IFileSystem* io);
	~CCommonGLDriver() override;

	bool genericDriverInit(const core::dimension2d<s32>& screenSize, bool stencilBuffer);
	bool initDriver(const core::dimension2d<s32>& screenSize, bool vsync, bool stencilBuffer);

	// Frame and clearing
	bool beginScene() override;
	bool endScene() override;
	bool swapBuffers(s32 flags) override;
	void clearBuffers(s32 flags) override;
	void setClearColor(SColor color) override { ClearColor = color; }
	SColor getClearColor() const override { return ClearColor; }
	void setClearDepth(f32 depth) override { ClearDepth = depth; }
	f32 getClearDepth() const override { return ClearDepth; }
	bool beginScene2D() override;
	bool endScene2D() override;
	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
	void resetSShadowState() override;

	// Transforms and orientation
	void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) override;
	const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
	void applyMatricesChanges(bool force);
	void setOrthoOrientation(E_ORTHO_ORIENTATION o) override { OrthoOrientation = o; }
	E_ORTHO_ORIENTATION getOrthoOrientation() const override { return OrthoOrientation; }
	void setOrientation3D(E_ORTHO_ORIENTATION o) override { Orientation3D = o; }
	E_ORTHO_ORIENTATION getOrientation3D() const override { return Orientation3D; }
	const core::dimension2d<s32>& getCurrentRenderTargetSize() const override;
	void setViewPort(const core::rect<s32>& area) override;
	void setScissor(const core::rect<s32>& r) override;
	void resetScissor() override;
	void setDepthRange(f32 zNear, f32 zFar) override;
	void setColorMask(bool r, bool g, bool b, bool a) override;

	// Materials and render states
	void setMaterial(const SMaterial& material) override { setCurrentMaterial(material); }
	void setCurrentMaterial(const SMaterial& material);
	void set2DMaterial(SMaterial& material) override;
	void set2DTexture(const ITexture* texture, bool useAlphaChannel) override;
	void set2DUseVertexAlpha(bool useVertexAlpha) override;
	void setRenderStates3DMode();
	void setRenderStates2DMode();
	bool setTexture(u32 stage, const ITexture* texture);
	bool disableTextures(u32 fromStage = 0);
	static void createGLTextureMatrix(f32* glMatrix, const core::matrix4& m);

	// IMaterialRendererServices
	void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
							  bool resetAllRenderstates) override;
	bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) override;
	void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
	bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) override;
	void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
	IVideoDriver* getVideoDriver() override { return this; }

	// Drawing
	void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
								 u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
								 E_INDEX_TYPE iType, IDriverBinding** binding = nullptr) override;
	//! The one place that issues GL draws of geometry; with fromBufferObjects the pointers are
	//! offsets into the bound buffer objects.
	void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
								 u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
								 E_INDEX_TYPE iType, bool fromBufferObjects);
	void flush() override;
	void drawMeshBuffer(const scene::IMeshBuffer* mb) override;
	//! Draws a mesh buffer that names streamed components with its other texture coordinates,
	//! colours and its indices from buffer objects; false (nothing drawn) when it cannot. True
	//! also for a buffer refused (with a log line) because it does not fit its arrays.
	bool drawWithStreamBuffers(const scene::IMeshBuffer* mb);
	//! Deletes the buffer objects a binding holds (the binding stays).
	void releaseStreamBuffers(SBinding* binding);
	void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) override;
	using CNullDriver::draw2DImage;
	void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
					 const core::rect<s32>* clipRect, const SColor* colors, bool useAlphaChannelOfTexture) override;
	void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
					 const core::rect<s32>* clipRect, SColor color, bool useAlphaChannelOfTexture) override;
	//! A row of glyphs or icons from one texture, one after the other.
	virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
							 const core::array<core::rect<s32> >& sourceRects, const core::array<s32>& indices,
							 const core::rect<s32>* clipRect, SColor color, bool useAlphaChannelOfTexture);
	void draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip = nullptr) override;
	void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorLeftDown, SColor colorRightUp,
						 SColor colorRightDown, const core::rect<s32>* clip = nullptr) override;
	bool draw2DRectangle(const core::rect<s32>& dest, const core::rect<s32>& source, const SColor* colors,
						 const core::rect<s32>* clip) override;
	void drawQuads(const core::rect<s32>& dest, const core::rect<f32>& uv, const SColor* colors);
	void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end, SColor color) override;

	// Vertex arrays
	u32 setupArrays(u32 mask, const S3DVertexComponentArrays* arrays, bool fromBufferObjects,
					bool* textureMatrixPushed);
	void unsetupArrays(u32 mask, const S3DVertexComponentArrays* arrays, bool resetMatrixMode);
	void setupArrayEnables(u32 mask);
	void setupPositionOnlyArrays();
	bool convertVertexType(const void* vertices, u32 vertexStart, u32 vertexEnd, E_VERTEX_TYPE vType);

	// Lights, fog, clip planes
	void deleteAllDynamicLights() override;
	void addDynamicLight(const SLight& light) override;
	u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
	void setAmbientLight(const SColorf& color) override;
	void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
				bool rangeFog) override;
	bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
	void enableClipPlane(u32 index, bool enable) override;

	// Hardware buffers
	SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override;
	bool updateHardwareBuffer(SHWBufferLink* link) override;
	void drawHardwareBuffer(SHWBufferLink* link) override;
	void deleteHardwareBuffer(SHWBufferLink* link) override;
	bool updateVertexHardwareBuffer(SHWBufferLink_opengl* link);
	bool updateIndexHardwareBuffer(SHWBufferLink_opengl* link);

	// Render targets and screenshots
	ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name, bool flag1, bool flag2);
	ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
									 ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	bool setRenderTarget(ITexture* texture, s32 clearFlags) override;
	IImage* createScreenShot() override;

	// Batching, compile mode and process buffers
	void beginCompile(ICompileData* data) override;
	void endCompile() override;
	void setDynamicBatchCapatity(u32 vertexBytes, u32 indexBytes);
	void setMaxBatchSegmentSize(u32 size) { MaxBatchSegmentSize = size; }
	void allocateDynamicBatch(u32 vertexBytes, u32 indexBytes);
	void releaseDynamicBatch(u32* vertexBytes, u32* indexBytes);
	IDriverBinding* createBinding() override;
	SBinding* ensureBinding(IDriverBinding** binding);
	u32 getProcessBuffer(u32 vertexStart, u32 vertexEnd, u32 mask, E_PROCESS_BUFFER_TYPE type,
						 S3DVertexComponentArrays& arrays, IDriverBinding** binding, bool persistent) override;
	void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* p, u32 vertexStart, u32 stride) override;

	// Identity, options and unsupported services
	void setOption(u32 option, bool value) override;
	core::stringc getVendorInfo() override { return VendorName; }
	const wchar_t* getName() const override { return Name.c_str(); }
	E_DRIVER_TYPE getDriverType() const override { return EDT_COMMON_GL; }
	ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
	u32 getMaximalPrimitiveCount() const override { return 0xFFFF; }
	IGPUProgrammingServices* getGPUProgrammingServices() override;
	s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
								   u32 vsCompileTarget, const c8* pixelShaderProgram,
								   const c8* pixelShaderEntryPointName, u32 psCompileTarget,
								   IShaderConstantSetCallBack* callback = nullptr,
								   E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
						  IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
						  s32 userData = 0) override;
	ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name, bool flag) override;
	bool testGLError() { return false; }
	void OnResize(const core::dimension2d<s32>&) override {}
	void beginPostProcess() override {}
	void endPostProcess() override {}
	void createPostProcess() override {}
	void destroyPostProcess() override {}
	void* getPostProcess() override { return nullptr; }

	virtual ITexture* createDeviceDependentRTTexture(const core::dimension2d<s32>& size, const c8* name, bool flag1,
													 bool flag2) = 0;
	virtual void createMaterialRenderers() = 0;

	// What the material renderers and tests reach
	const SCommonGLFunctions& getGL() const { return *GL; }
	SShadowState& getShadowState() { return ShadowState; }
	//! Selects the texture unit (GL_TEXTURE0 + n) through the mirror.
	void setActiveTexture(u32 unit);
	void setClientActiveTexture(u32 unit);
	//! Binds a buffer object through the mirror (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER).
	void bindBuffer(u32 target, u32 name);
	//! Software texture-coordinate generation for a unit: 0 off, 1 and 2 the two sphere maps.
	void setSoftTexGen(u32 unit, u32 mode);
	scene::CBatchBuffer* getBatch() const { return Batch; }
	//! Tells every live GL driver that a texture is gone, so that none keeps it as bound: a new
	//! texture made at the same address would otherwise have its bind skipped.
	static void forgetTextureEverywhere(const ITexture* texture);
	//! The texture the driver believes bound to a unit (null for none or a unit it does not manage).
	const ITexture* getCurrentTexture(u32 stage) const
	{
		return stage < MaxTextureUnits && stage < 4 ? CurrentTexture[stage] : nullptr;
	}
	//! Whether 32-bit index lists can be drawn (GL_OES_element_index_uint).
	bool hasIndexUint() const { return IndexUintSupported; }

protected:
	//! Flips texture coordinates (u, v) to (u, 1 - v): render-target textures are stored upside down.
	bool isFlippedLayer(u32 layer) const;
	bool materialsDiffer(const SMaterial& a, const SMaterial& b) const;
	void copyMaterial(SMaterial& to, const SMaterial& from);
	void commitBatchMask();
	u32 computeMaterialMask(const SMaterial& m);
	void setRenderStates(bool mode3D);
	void sendMaterialColor(u32 which, u32 word);
	void drawBatchableDirect(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
							 u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
							 E_INDEX_TYPE iType);
	void drawPrimitives(const void* indexList, u32 vertexStart, u32 primitiveCount, scene::E_PRIMITIVE_TYPE pType,
						E_INDEX_TYPE iType);
	void softTexGen(u32 units, void** buffers, S3DVertexComponentArrays* arrays, u32 vertexStart, u32 vertexEnd);
	bool batchHasRoom(u32 vertexCount, u32 primitiveCount) const;
	void updateSegmentLimit();
	void setBatchingOptionQuietly(bool value);
	void quadToBatch();
	ICompileSink* getCompileSink() const;

	const SCommonGLFunctions* GL;

	core::stringw Name;
	core::matrix4 Matrices[ETS_COUNT];
	u16 MatrixChanged;
	core::matrix4 Saved2DProjection;
	core::matrix4 Saved2DWorld;
	core::matrix4 Saved2DView;
	s32 CurrentRenderMode;
	E_ORTHO_ORIENTATION OrthoOrientation;
	E_ORTHO_ORIENTATION Orientation3D;
	SColor ClearColor;
	f32 ClearDepth;
	bool ResetRenderStates;
	bool Saved2DBatching;
	bool Flushing;
	bool LastFlushing;
	//! Set while drawMeshBuffer submits a buffer whose indices checkMeshBuffer has just checked.
	bool MeshBufferChecked;
	//! While a draw with stream buffers is set up: the components whose pointers are offsets
	//! into PlacedBufferName (the others are in client memory).
	u32 PlacedBufferMask;
	u32 PlacedBufferName;
	//! The bindings holding buffer objects, released with the driver.
	core::array<SBinding*> StreamBindings;
	scene::CBatchBuffer* Batch;
	u32 MaxBatchSegmentSize;
	u32 BatchSegmentLimit;
	SMaterial LastMaterial;
	u32 EnabledClientArrays;
	ICompileData* CompileData;
	s32 CompileSegment;
	void* LastCompileRange;
	u32 SavedSegmentSize;
	u32 SavedBatchVertexBytes;
	u32 SavedBatchIndexBytes;
	bool SavedBatching;
	u32 DynamicBatchVertexBytes;
	u32 DynamicBatchIndexBytes;
	ITexture* RenderTargetTexture;
	const ITexture* CurrentTexture[4];
	s32 LastSetLight;
	core::array<core::plane3df> UserClipPlanes;
	core::array<bool> UserClipPlaneEnabled;
	core::dimension2d<s32> CurrentRendertargetSize;
	core::stringc VendorName;
	core::matrix4 TextureFlipMatrix;
	SShadowState ShadowState;
	struct SQuad2DVertex
	{
		f32 X, Y, Z;
		f32 U, V;
		SColor Color;
	};
	SQuad2DVertex Quad2DVertices[4];
	S3DVertexComponentArrays Quad2DArrays;
	u32 SoftTexGenUnits;
	u32 SoftTexGenMode[4];
	ECOLOR_FORMAT ColorFormat;
	S3DVertexComponentArrays ScratchArrays;
	//! Read once at initialisation: the only extension the driver asks GL about, since 32-bit
	//! index lists are not part of GL ES 1.1 itself.
	bool IndexUintSupported;
};

} // namespace video
} // namespace zad
