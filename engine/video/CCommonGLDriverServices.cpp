// Lights, ambient light, fog, clip planes, hardware buffers, render targets and screenshots of
// the common GL driver: rare per frame, so plain immediate GL calls.
#include "CBatchBuffer.h"
#include "CCommonGLDriver.h"
#include "CProcessBufferHeap.h"
#include "CTextureManager.h"
#include "ICommonGLTexture.h"
#include "IImage.h"
#include "IMeshBuffer.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// Byte size of one index: entry 0 for 16-bit indices, entry 1 for 32-bit ones; for example, 300
// 16-bit indices need 600 bytes.
const u32 IndexTypeSize[2] = {2, 4};
// GL ES 1.x knows no stream usage: stream-hinted buffers are uploaded as dynamic ones.
const GLenum HWMappingMap[4] = {0, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};

// Copies the colour into a four-float array in the red, green, blue, alpha order that glLightfv
// and glLightModelfv expect.
void colorfToArray(const SColorf& c, GLfloat* out)
{
	out[0] = c.r;
	out[1] = c.g;
	out[2] = c.b;
	out[3] = c.a;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Lights, ambient light and fog

void CCommonGLDriver::addDynamicLight(const SLight& light)
{
	// LastSetLight is -1 when no light is set, so this stops once every GL light slot up to
	// MaxLights is in use; further lights are silently dropped.
	if (static_cast<u32>(LastSetLight + 1) == MaxLights)
		return;
	// GL transforms light positions and directions by the current modelview matrix when glLightfv
	// is called, so the world matrix is reset and applied first to give the values in world space.
	setTransform(ETS_WORLD, core::IdentityMatrix);
	applyMatricesChanges(false);
	// Slot index is advanced before the base class records the light, and the GL light enum is
	// derived from it: the first light goes to GL_LIGHT0.
	++LastSetLight;
	CNullDriver::addDynamicLight(light);
	const GLenum l = GL_LIGHT0 + static_cast<GLenum>(LastSetLight);
	GLfloat v[4];
	switch (light.Type)
	{
	case ELT_SPOT:
	{
		// w = 0 marks the spot direction as a vector; the position below has w = 1, which makes it
		// a point in space.
		const GLfloat direction[4] = {light.Direction.X, light.Direction.Y, light.Direction.Z, 0.0f};
		const GLfloat position[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.0f};
		GL->glLightfv(l, GL_SPOT_DIRECTION, direction);
		GL->glLightfv(l, GL_POSITION, position);
		GL->glLightf(l, GL_SPOT_EXPONENT, light.Falloff);
		GL->glLightf(l, GL_SPOT_CUTOFF, light.OuterCone);
		break;
	}
	case ELT_DIRECTIONAL:
	{
		// A position with w = 0 makes GL treat the light as directional, shining along this
		// vector. A cutoff of 180 turns the spot cone off.
		const GLfloat position[4] = {light.Direction.X, light.Direction.Y, light.Direction.Z, 0.0f};
		GL->glLightfv(l, GL_POSITION, position);
		GL->glLightf(l, GL_SPOT_EXPONENT, 0.0f);
		GL->glLightf(l, GL_SPOT_CUTOFF, 180.0f);
		break;
	}
	default:
	{
		// Point lights and any other type: a positional light with no spot cone.
		const GLfloat position[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.0f};
		GL->glLightfv(l, GL_POSITION, position);
		GL->glLightf(l, GL_SPOT_EXPONENT, 0.0f);
		GL->glLightf(l, GL_SPOT_CUTOFF, 180.0f);
		break;
	}
	}
	colorfToArray(light.DiffuseColor, v);
	GL->glLightfv(l, GL_DIFFUSE, v);
	colorfToArray(light.SpecularColor, v);
	GL->glLightfv(l, GL_SPECULAR, v);
	colorfToArray(light.AmbientColor, v);
	GL->glLightfv(l, GL_AMBIENT, v);
	// Attenuation components map to GL's constant (X), linear (Y) and quadratic (Z) factors.
	GL->glLightf(l, GL_CONSTANT_ATTENUATION, light.Attenuation.X);
	GL->glLightf(l, GL_LINEAR_ATTENUATION, light.Attenuation.Y);
	GL->glLightf(l, GL_QUADRATIC_ATTENUATION, light.Attenuation.Z);
	GL->glEnable(l);
}

void CCommonGLDriver::deleteAllDynamicLights()
{
	// Disables exactly the slots addDynamicLight enabled (0 through LastSetLight), then resets the
	// counter so the next light reuses GL_LIGHT0.
	for (s32 i = 0; i <= LastSetLight; ++i)
		GL->glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
	LastSetLight = -1;
	CNullDriver::deleteAllDynamicLights();
}

void CCommonGLDriver::setAmbientLight(const SColorf& color)
{
	AmbientLight = color;
	GLfloat v[4];
	colorfToArray(color, v);
	// Besides storing the colour, this sets GL's global ambient term, which is added to every lit
	// vertex regardless of the individual lights.
	GL->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
}

void CCommonGLDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
							 bool rangeFog)
{
	// The base class stores all the parameters; of them, only the mode, start/end or density, and
	// colour are sent to GL here.
	CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);
	if (linearFog)
	{
		GL->glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
		GL->glFogf(GL_FOG_START, start);
		GL->glFogf(GL_FOG_END, end);
	}
	else
	{
		GL->glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_EXP));
		GL->glFogf(GL_FOG_DENSITY, density);
	}
	GL->glHint(GL_FOG_HINT, GL_FASTEST);
	// Converts byte channels to GL's 0–1 range; for example, a red of 128 becomes 128 / 255 ≈
	// 0.502.
	const GLfloat c[4] = {color.getRed() / 255.0f, color.getGreen() / 255.0f, color.getBlue() / 255.0f,
						  color.getAlpha() / 255.0f};
	GL->glFogfv(GL_FOG_COLOR, c);
}

// ---------------------------------------------------------------------------------------------
// Clip planes

bool CCommonGLDriver::setClipPlane(u32 index, const core::plane3df& plane, bool enable)
{
	// Checked against both the GL limit and the stored array, so an index valid for one but not
	// the other is refused with false.
	if (index >= MaxUserClipPlanes || index >= UserClipPlanes.size())
		return false;
	UserClipPlanes[index] = plane;
	enableClipPlane(index, enable);
	return true;
}

void CCommonGLDriver::enableClipPlane(u32 index, bool enable)
{
	if (index >= MaxUserClipPlanes || index >= UserClipPlaneEnabled.size())
		return;
	// Flushing first makes geometry already queued in the batch draw under the old clip state.
	flush();
	if (enable)
	{
		// The equation is sent to GL only when the plane changes from disabled to enabled; the
		// flag below records the new state either way.
		if (!UserClipPlaneEnabled[index])
		{
			const core::plane3df& p = UserClipPlanes[index];
			const GLfloat equation[4] = {p.Normal.X, p.Normal.Y, p.Normal.Z, p.D};
			GL->glClipPlanef(GL_CLIP_PLANE0 + index, equation);
			GL->glEnable(GL_CLIP_PLANE0 + index);
		}
	}
	else
		GL->glDisable(GL_CLIP_PLANE0 + index);
	UserClipPlaneEnabled[index] = enable;
}

// ---------------------------------------------------------------------------------------------
// Hardware buffers

CNullDriver::SHWBufferLink* CCommonGLDriver::createHardwareBuffer(const scene::IMeshBuffer* mb)
{
	// Returns nothing when neither vertices nor indices are to be kept on the GPU.
	if (!mb || (mb->getHardwareMappingHint_Vertex() == scene::EHM_NEVER &&
				mb->getHardwareMappingHint_Index() == scene::EHM_NEVER))
		return nullptr;
	SHWBufferLink_opengl* link = new SHWBufferLink_opengl(mb);
	if (!HWBufferMap.find(mb))
		HWBufferMap.insert(mb, link);
	link->LastUsed = 0;
	// The first upload creates the GL buffers; if it fails, the link and anything created are
	// removed again and the caller gets null.
	if (!updateHardwareBuffer(link))
	{
		deleteHardwareBuffer(link);
		return nullptr;
	}
	return link;
}

bool CCommonGLDriver::updateHardwareBuffer(SHWBufferLink* base)
{
	if (!base)
		return false;
	SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(base);
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	// A part is uploaded when its change counter moved or its GL buffer does not exist yet. The
	// counter is stored before the upload, and a vertex failure returns before the indices are
	// touched.
	if (link->Mapped_Vertex != scene::EHM_NEVER &&
		(link->ChangedID_Vertex != mb->getChangedID_Vertex() || !link->VertexBufferName))
	{
		link->ChangedID_Vertex = mb->getChangedID_Vertex();
		if (!updateVertexHardwareBuffer(link))
			return false;
	}
	if (link->Mapped_Index != scene::EHM_NEVER &&
		(link->ChangedID_Index != mb->getChangedID_Index() || !link->IndexBufferName))
	{
		link->ChangedID_Index = mb->getChangedID_Index();
		return updateIndexHardwareBuffer(link);
	}
	return true;
}

namespace
{
// The one interleaved block the vertex buffer holds: every component in use must lie inside it
// with the position's stride, else the buffer cannot describe the vertices.
bool interleavedBlock(const S3DVertexComponentArrays& a, u32 count, const u8*& data, u64& size)
{
	// Example: 100 vertices with a 36-byte stride give a 3600-byte block starting at the position
	// pointer. The upper limit keeps the size within a u32 and a positive GLsizeiptr.
	data = static_cast<const u8*>(a.Position.Pointer);
	const u32 stride = a.Position.Stride;
	size = static_cast<u64>(count) * stride;
	if (!data || !stride || size == 0 || size > 0x7FFFFFFFu)
		return false;
	auto inside = [&](const S3DVertexComponentArrays::SStream& s) {
		if (!s.Pointer)
			return true;
		const u8* p = static_cast<const u8*>(s.Pointer);
		// A component counts as inside when it shares the stride and begins within the first
		// vertex's bytes, so its later elements lie inside the same block.
		return s.Stride == stride && p >= data && p < data + stride;
	};
	return inside(a.Normal) && inside(a.Color0) && inside(a.TexCoord[0]) && inside(a.TexCoord[1]);
}
} // namespace

bool CCommonGLDriver::updateVertexHardwareBuffer(SHWBufferLink_opengl* link)
{
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	const S3DVertexComponentArrays* arrays = static_cast<const S3DVertexComponentArrays*>(mb->getVertices());
	// Other vertex layouts are described as component arrays in the reused ScratchArrays, so one
	// path serves every vertex type.
	if (mb->getVertexType() != EVT_COMPONENT_ARRAYS)
	{
		ScratchArrays.assign(mb->getVertices(), mb->getVertexType());
		arrays = &ScratchArrays;
	}
	const u8* data = nullptr;
	u64 size = 0;
	if (!arrays || !interleavedBlock(*arrays, mb->getVertexCount(), data, size))
		return false;
	const GLenum usage = HWMappingMap[link->Mapped_Vertex & 3];
	bool allocate = false;
	// New storage is allocated only for a new buffer or for data larger than the recorded
	// capacity; otherwise the data is overwritten from offset 0 and the larger capacity is kept.
	if (!link->VertexBufferName)
	{
		GLuint name = 0;
		GL->glGenBuffers(1, &name);
		if (!name)
			return false;
		link->VertexBufferName = name;
		allocate = true;
	}
	else if (link->VertexBufferSize < size)
		allocate = true;
	bindBuffer(GL_ARRAY_BUFFER, link->VertexBufferName);
	// Clears GL errors left over from earlier calls, so the check at the end reflects only this
	// upload.
	while (GL->glGetError() != GL_NO_ERROR)
	{
	}
	if (allocate)
	{
		GL->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, usage);
		link->VertexBufferSize = static_cast<u32>(size);
	}
	else
		GL->glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
	// Leaves the array binding at 0, so later client-memory draws do not read their pointers as
	// offsets into this buffer.
	bindBuffer(GL_ARRAY_BUFFER, 0);
	return GL->glGetError() == GL_NO_ERROR;
}

bool CCommonGLDriver::updateIndexHardwareBuffer(SHWBufferLink_opengl* link)
{
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	const void* data = mb->getIndices();
	// 32-bit indices select entry 1 of IndexTypeSize and every other index type selects entry 0,
	// giving 4 or 2 bytes per index.
	const u32 type = mb->getIndexType() == EIT_32BIT ? 1 : 0;
	const u64 size = static_cast<u64>(mb->getIndexCount()) * IndexTypeSize[type];
	if (!data || size == 0 || size > 0x7FFFFFFFu)
		return false;
	const GLenum usage = HWMappingMap[link->Mapped_Index & 3];
	bool allocate = false;
	if (!link->IndexBufferName)
	{
		GLuint name = 0;
		GL->glGenBuffers(1, &name);
		if (!name)
			return false;
		link->IndexBufferName = name;
		allocate = true;
	}
	else if (link->IndexBufferSize < size)
		allocate = true;
	bindBuffer(GL_ELEMENT_ARRAY_BUFFER, link->IndexBufferName);
	while (GL->glGetError() != GL_NO_ERROR)
	{
	}
	if (allocate)
	{
		GL->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, usage);
		link->IndexBufferSize = static_cast<u32>(size);
	}
	else
		GL->glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
	bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	return GL->glGetError() == GL_NO_ERROR;
}

void CCommonGLDriver::drawHardwareBuffer(SHWBufferLink* base)
{
	if (!base)
		return;
	SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(base);
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	// Each draw first brings the GL buffers up to date with the mesh buffer's change counters.
	if (!updateHardwareBuffer(link))
	{
		// A failed update leaves no usable buffer: the link goes and the mesh buffer is drawn
		// from client memory.
		deleteHardwareBuffer(link);
		const scene::E_PRIMITIVE_TYPE type = mb->getPrimitiveType();
		drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(), mb->getVertexIndexStart(),
								mb->getVertexIndexEnd(), scene::getPrimitiveCountFromIndexCount(type, mb->getIndexCount()),
								mb->getVertexType(), type, mb->getIndexType(), false);
		return;
	}
	// Resetting LastUsed marks the link as used in this frame.
	link->LastUsed = 0;
	const bool vertexBuffer = link->Mapped_Vertex != scene::EHM_NEVER;
	const bool indexBuffer = link->Mapped_Index != scene::EHM_NEVER;
	if (vertexBuffer)
		bindBuffer(GL_ARRAY_BUFFER, link->VertexBufferName);
	if (indexBuffer)
		bindBuffer(GL_ELEMENT_ARRAY_BUFFER, link->IndexBufferName);
	const scene::E_PRIMITIVE_TYPE type = mb->getPrimitiveType();
	// While an element buffer is bound, GL reads the index pointer as an offset, so null means the
	// indices start at offset 0 of that buffer. The last argument is true exactly when the vertex
	// buffer is bound.
	drawVertexPrimitiveList(mb->getVertices(), indexBuffer ? nullptr : mb->getIndices(), 0, mb->getVertexCount(),
							scene::getPrimitiveCountFromIndexCount(type, mb->getIndexCount()), mb->getVertexType(), type,
							mb->getIndexType(), vertexBuffer);
	if (vertexBuffer)
		bindBuffer(GL_ARRAY_BUFFER, 0);
	if (indexBuffer)
		bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCommonGLDriver::deleteHardwareBuffer(SHWBufferLink* base)
{
	if (!base)
		return;
	SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(base);
	if (link->VertexBufferName)
	{
		// The shadow binding is cleared when it names the deleted buffer, since GL may hand the
		// same name out again for a new buffer.
		if (ShadowState.ArrayBuffer == link->VertexBufferName)
			ShadowState.ArrayBuffer = 0;
		GL->glDeleteBuffers(1, &link->VertexBufferName);
		link->VertexBufferName = 0;
	}
	if (link->IndexBufferName)
	{
		if (ShadowState.ElementArrayBuffer == link->IndexBufferName)
			ShadowState.ElementArrayBuffer = 0;
		GL->glDeleteBuffers(1, &link->IndexBufferName);
		link->IndexBufferName = 0;
	}
	CNullDriver::deleteHardwareBuffer(link);
}

// ---------------------------------------------------------------------------------------------
// Render targets and screenshots

ITexture* CCommonGLDriver::addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name, bool flag1,
												  bool flag2)
{
	// Both sides must lie between 1 and 4096 pixels; anything else is logged and refused.
	if (size.Width <= 0 || size.Height <= 0 || size.Width > 4096 || size.Height > 4096)
	{
		os::Printer::log("Refused render target: its size is not between 1 and 4096.", ELL_ERROR);
		return nullptr;
	}
	const bool mipmaps = getOption(EDO_CREATE_MIP_MAPS);
	// Mipmap creation is switched off for the new texture and restored to its previous value
	// before returning.
	CNullDriver::setOption(EDO_CREATE_MIP_MAPS, false);
	if (!name)
		name = "rt";
	ITexture* texture = nullptr;
	if (queryFeature(EVDF_FRAMEBUFFER_OBJECT))
	{
		// On the framebuffer-object path the texture is handed to the texture manager and then
		// released.
		texture = createDeviceDependentRTTexture(size, name, flag1, flag2);
		if (texture)
		{
			if (TextureManager)
				TextureManager->addTexture(texture);
			texture->drop();
		}
	}
	else
	{
		// Without framebuffer objects, the target is an ordinary A8R8G8B8 texture that is given an
		// extra reference and marked as a render target.
		texture = addTexture(size, name, ECF_A8R8G8B8);
		ICommonGLTexture* gl = getCommonGLTexture(texture);
		if (texture)
			texture->addReference();
		if (gl)
			gl->setIsRenderTarget(true);
	}
	CNullDriver::setOption(EDO_CREATE_MIP_MAPS, mipmaps);
	return texture;
}

ITexture* CCommonGLDriver::addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name, ECOLOR_FORMAT)
{
	// The format is ignored: every call uses flag1 = true and flag2 = false.
	return addRenderTargetTexture(size, name, true, false);
}

bool CCommonGLDriver::setRenderTarget(ITexture* texture, s32 clearFlags)
{
	// Flushing first draws any queued geometry into the target that was active before the switch.
	flush();
	ICommonGLTexture* gl = getCommonGLTexture(texture);
	// Null is allowed (back to the screen); a texture of another driver type or without the common
	// GL texture interface is refused.
	if (texture && (texture->getDriverType() != getDriverType() || !gl))
	{
		os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
		return false;
	}
	disableTextures(0);
	ResetRenderStates = true;
	ICommonGLTexture* current = getCommonGLTexture(RenderTargetTexture);
	if (current)
		current->unbindRTT();
	if (texture)
	{
		RenderTargetTexture = texture;
		gl->bindRTT();
		gl->setIsRenderTarget(true);
		CurrentRendertargetSize = texture->getSize();
	}
	else
	{
		// Returning to the screen restores the full-window viewport, and a zero size marks that no
		// texture target is active.
		GL->glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
		RenderTargetTexture = nullptr;
		CurrentRendertargetSize = core::dimension2d<s32>(0, 0);
	}
	// Clearing happens after the switch, so it affects the new target.
	if (clearFlags)
		clearBuffers(clearFlags);
	return true;
}

IImage* CCommonGLDriver::createScreenShot()
{
	flush();
	const s32 width = ScreenSize.Width;
	const s32 height = ScreenSize.Height;
	if (width <= 0 || height <= 0)
		return nullptr;
	IImage* image = createImage(ECF_R8G8B8, ScreenSize);
	if (!image)
		return nullptr;
	u8* pixels = static_cast<u8*>(image->lock());
	if (!pixels)
	{
		image->drop();
		return nullptr;
	}
	// GL ES guarantees only RGBA reads; rows come bottom first.
	const u64 rgbaRow = static_cast<u64>(width) * 4;
	u8* rgba = static_cast<u8*>(allocProcessBuffer(static_cast<u32>(rgbaRow * height)));
	if (!rgba)
	{
		image->unlock();
		image->drop();
		return nullptr;
	}
	// An alignment of 1 makes GL pack rows back to back, matching the rgbaRow stride used below.
	GL->glPixelStorei(GL_PACK_ALIGNMENT, 1);
	while (GL->glGetError() != GL_NO_ERROR)
	{
	}
	GL->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	const GLenum error = GL->glGetError();
	if (error != GL_NO_ERROR)
	{
		os::Printer::log("Could not read the screen for a screenshot.", ELL_ERROR);
		zad::releaseProcessBuffer(rgba);
		image->unlock();
		image->drop();
		return nullptr;
	}
	const u32 pitch = image->getPitch();
	for (s32 y = 0; y < height; ++y)
	{
		// Output row y takes input row height-1-y to turn the bottom-first rows upright, and each
		// pixel's alpha byte is dropped.
		const u8* in = rgba + static_cast<u64>(height - 1 - y) * rgbaRow;
		u8* out = pixels + static_cast<u64>(y) * pitch;
		for (s32 x = 0; x < width; ++x)
		{
			out[3 * x + 0] = in[4 * x + 0];
			out[3 * x + 1] = in[4 * x + 1];
			out[3 * x + 2] = in[4 * x + 2];
		}
	}
	zad::releaseProcessBuffer(rgba);
	image->unlock();
	return image;
}

} // namespace video
} // namespace zad
