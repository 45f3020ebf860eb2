/*
 * Gives the GL tests their tools. GLRecorder swaps every entry of the driver's GL function table
 * for a generated wrapper, which logs the call's name and numeric arguments into one process-wide
 * list and then forwards to the saved entry; its destructor puts the saved table back.
 * ensureContext makes the GL ES context once, createTestDriver builds and initialises a driver on
 * it, and readPixel reads one pixel back. Screenshots get a plain three-byte-per-pixel image, and
 * TestGLTexture makes its texture with direct GL calls.
 */
#include "GLTestSupport.h"

#include "IImage.h"

#include <GLES/gl.h>

namespace gltest
{

std::vector<GLCall>& recordedCalls()
{
	// Every wrapper and every recorder share this one list, created on first use. Each recorder
	// clears it both when made and when destroyed, so two live recorders see the same log.
	static std::vector<GLCall> calls;
	return calls;
}

namespace
{
template <typename T>
double toNumber(T value)
{
	// Pointer arguments are logged as 0, so tests compare only enums, counts and values.
	if constexpr (std::is_pointer_v<T>)
		return 0.0;
	else
		return static_cast<double>(value);
}

// One enumerator per entry of the function list, used to tell the wrappers apart.
enum EFunctionIndex
{
#define ZAD_GL_INDEX(name) k_##name,
	ZAD_COMMON_GL_FUNCTIONS(ZAD_GL_INDEX)
#undef ZAD_GL_INDEX
};

// Index gives each GL entry its own instantiation, so entries with identical signatures still keep
// separate Real and Name statics.
template <int Index, typename F>
struct Wrapper;

template <int Index, typename R, typename... A>
struct Wrapper<Index, R (*)(A...)>
{
	static R (*Real)(A...);
	static const char* Name;
	static R call(A... args)
	{
		// Logs the call before forwarding, so a call is recorded even if it fails in GL.
		recordedCalls().push_back(GLCall{Name, {toNumber(args)...}});
		return Real(args...);
	}
};

// Real and Name stay null until a GLRecorder constructor fills them.
template <int Index, typename R, typename... A>
R (*Wrapper<Index, R (*)(A...)>::Real)(A...) = nullptr;
template <int Index, typename R, typename... A>
const char* Wrapper<Index, R (*)(A...)>::Name = nullptr;
} // namespace

GLRecorder::GLRecorder() : Saved(video::getCommonGLFunctions())
{
	video::SCommonGLFunctions& table = video::getCommonGLFunctions();
// Each wrapper forwards to the entry saved in the member initialiser, so recorded calls still
// reach GL.
#define ZAD_GL_WRAP(name)                                                                                              \
	{                                                                                                                  \
		using W = Wrapper<k_##name, decltype(&::name)>;                                                                \
		W::Real = Saved.name;                                                                                          \
		W::Name = #name;                                                                                               \
		table.name = &W::call;                                                                                         \
	}
	ZAD_COMMON_GL_FUNCTIONS(ZAD_GL_WRAP)
#undef ZAD_GL_WRAP
	recordedCalls().clear();
}

GLRecorder::~GLRecorder()
{
	// Restoring the whole table also undoes any entry a test replaced while this recorder lived.
	video::getCommonGLFunctions() = Saved;
	recordedCalls().clear();
}

std::vector<GLCall> GLRecorder::named(const std::string& name) const
{
	std::vector<GLCall> result;
	for (const GLCall& call : recordedCalls())
		if (call.Name == name)
			result.push_back(call);
	return result;
}

std::vector<std::string> GLRecorder::names() const
{
	std::vector<std::string> result;
	for (const GLCall& call : recordedCalls())
		result.push_back(call.Name);
	return result;
}

bool ensureContext()
{
	// Runs only once. A failed creation is kept, and every later call returns false without
	// retrying.
	static const bool made = [] {
		platform::SGLESContextParams params;
		params.width = ScreenWidth;
		params.height = ScreenHeight;
		// 4u << 20 is 4 194 304. It is set before the context is created.
		setProcessBufferHeapSize(4u << 20);
		return platform::createGLESContext(params);
	}();
	return made;
}

SDozazeviCreationParameters screenParameters()
{
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
	params.DriverType = video::EDT_OGLES1;
	return params;
}

TestDriver* createTestDriver()
{
	// Without a context no driver is built, and callers get null.
	if (!ensureContext())
		return nullptr;
	TestDriver* driver = new TestDriver(screenParameters());
	const SDozazeviCreationParameters params = screenParameters();
	driver->initDriver(params.WindowSize, false, false);
	return driver;
}

video::SMaterial flatMaterial()
{
	video::SMaterial m;
	m.setFlag(video::EMF_LIGHTING, false);
	m.setFlag(video::EMF_ZBUFFER, false);
	m.setFlag(video::EMF_BACK_FACE_CULLING, false);
	return m;
}

video::SColor readPixel(s32 x, s32 y)
{
	u8 rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// GL counts rows from the bottom, so y 0 reads row ScreenHeight − 1 = 479. A pack alignment of
	// 1 writes exactly the four requested bytes.
	glReadPixels(x, ScreenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	// The bytes come back as R, G, B, A and are reordered into SColor's (alpha, red, green, blue)
	// arguments.
	return video::SColor(rgba[3], rgba[0], rgba[1], rgba[2]);
}

namespace
{
//! Three bytes per pixel, rows top first, pitch = width × 3.
class MemoryImage : public videotest::FakeImage
{
public:
	MemoryImage(video::ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
		: Format(format), Pixels(static_cast<size_t>(size.Width) * size.Height * 3)
	{
		Size = size;
	}
	void* lock() override { return Pixels.data(); }
	video::ECOLOR_FORMAT getColorFormat() const override { return Format; }
	u32 getPitch() const override { return static_cast<u32>(Size.Width) * 3; }
	video::SColor getPixel(u32 x, u32 y) const override
	{
		// Pixels are packed with no row padding: (x, y) sits at (y × width + x) × 3, and alpha is
		// always 255.
		const u8* p = &Pixels[(static_cast<size_t>(y) * Size.Width + x) * 3];
		return video::SColor(255, p[0], p[1], p[2]);
	}

private:
	video::ECOLOR_FORMAT Format;
	std::vector<u8> Pixels;
};
} // namespace

video::IImage* TestDriver::createImage(video::ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
	// Only ECF_R8G8B8 gets an image; any other format returns null.
	return format == video::ECF_R8G8B8 ? new MemoryImage(format, size) : nullptr;
}

TestGLTexture::TestGLTexture(const c8* name, s32 width, s32 height, const std::vector<u8>& pixels)
	: ITexture(name), Size(width, height), Name(0)
{
	GLuint texture = 0;
	glGenTextures(1, &texture);
	Name = texture;
	glBindTexture(GL_TEXTURE_2D, texture);
	// Nearest filtering and edge clamping let a sample at a texel centre return that texel
	// unmixed, without wrapping to the far edge.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	// Binding 0 afterwards leaves no test texture bound when the driver next draws.
	glBindTexture(GL_TEXTURE_2D, 0);
	// Clears every state bit, so the texture starts out as no render target.
	State = 0;
}

TestGLTexture::~TestGLTexture()
{
	GLuint texture = Name;
	glDeleteTextures(1, &texture);
}

} // namespace gltest
