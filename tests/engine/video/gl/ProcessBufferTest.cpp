// Process buffers of deformable meshes: scratch blocks from the per-frame heap and buffers held
// by a mesh buffer's binding across frames.
#include "GLTestSupport.h"

using namespace zad;
using namespace gltest;

namespace
{
// Checks the driver's process buffers, which getProcessBuffer hands out as per-component pointers
// and strides in Arrays and which releaseProcessBuffer takes back. Scratch requests need a
// non-empty range and a non-zero mask, and get one interleaved block. Persistent requests go
// through a binding and are refused until a binding exists and the last argument is true. Each
// test gets a fresh driver that is constructed but never initialised. The fixture deletes any
// binding a test created before it drops the driver.
class ProcessBuffers : public ::testing::Test
{
protected:
	// No GL is needed: the driver is only constructed, not initialised.
	ProcessBuffers() : Driver(new TestDriver(screenParameters())) {}
	~ProcessBuffers() override
	{
		delete Binding;
		Driver->drop();
	}

	TestDriver* Driver;
	video::IDriverBinding* Binding = nullptr;
	video::S3DVertexComponentArrays Arrays;
};
} // namespace

TEST_F(ProcessBuffers, ScratchBufferLaysOutTheMaskFromTheFirstVertex)
{
	const u32 mask = video::EVCM_POSITION | video::EVCM_NORMAL | video::EVCM_COLOR | video::EVCM_TEXCOORD0;
	ASSERT_EQ(Driver->getProcessBuffer(10, 20, mask, video::EPBT_SCRATCH, Arrays, nullptr, false),
			  static_cast<u32>(video::EPBR_ASSIGNED));
	// The component pointers are biased so that indexing with the vertex number itself lands in
	// the block: vertex 10, the first one asked for, sits at the block's start.
	const u8* first = static_cast<const u8*>(Arrays.Position.Pointer) + 10 * Arrays.Position.Stride;
	// 12 bytes of position, 12 of normal, 4 of colour and 8 of one texture coordinate make 36
	// bytes, with the components at offsets 0, 12, 24 and 28.
	EXPECT_EQ(Arrays.Position.Stride, 36u);
	EXPECT_EQ(static_cast<const u8*>(Arrays.Normal.Pointer) + 10 * 36, first + 12);
	EXPECT_EQ(static_cast<const u8*>(Arrays.Color0.Pointer) + 10 * 36, first + 24);
	EXPECT_EQ(static_cast<const u8*>(Arrays.TexCoord[0].Pointer) + 10 * 36, first + 28);
	// The block is writable over the whole range.
	std::memset(const_cast<u8*>(first), 0xAB, 10 * 36);
	// Released with the same position pointer, vertex count (20 − 10) and stride that were handed
	// out.
	Driver->releaseProcessBuffer(video::EPBT_SCRATCH, Arrays.Position.Pointer, 10, 36);
}

TEST_F(ProcessBuffers, EmptyRequestsAssignNothing)
{
	// A start equal to the end is an empty range; the next call has a zero mask.
	EXPECT_EQ(Driver->getProcessBuffer(5, 5, 1, video::EPBT_SCRATCH, Arrays, nullptr, false),
			  static_cast<u32>(video::EPBR_NONE));
	EXPECT_EQ(Driver->getProcessBuffer(0, 5, 0, video::EPBT_SCRATCH, Arrays, nullptr, false),
			  static_cast<u32>(video::EPBR_NONE));
	// The logger exists only for the reversed range, where start 9 lies past end 5; that request
	// must log something.
	videotest::RecordingLogger log;
	EXPECT_EQ(Driver->getProcessBuffer(9, 5, 1, video::EPBT_SCRATCH, Arrays, nullptr, false),
			  static_cast<u32>(video::EPBR_NONE));
	EXPECT_FALSE(log.Lines.empty());
}

TEST_F(ProcessBuffers, HeldBufferIsMadeOnceAndThenReused)
{
	const u32 mask = video::EVCM_POSITION | video::EVCM_NORMAL;
	// With no binding there is nowhere to keep a held buffer.
	EXPECT_EQ(Driver->getProcessBuffer(0, 8, mask, video::EPBT_PERSISTENT, Arrays, &Binding, false),
			  static_cast<u32>(video::EPBR_REFUSED));
	Binding = Driver->createBinding();
	EXPECT_EQ(Driver->getProcessBuffer(0, 8, mask, video::EPBT_PERSISTENT, Arrays, &Binding, false),
			  static_cast<u32>(video::EPBR_REFUSED));
	// Only with the last argument true is a buffer made; position and normal give a 24-byte
	// stride.
	ASSERT_EQ(Driver->getProcessBuffer(0, 8, mask, video::EPBT_PERSISTENT, Arrays, &Binding, true),
			  static_cast<u32>(video::EPBR_ASSIGNED));
	void* first = Arrays.Position.Pointer;
	EXPECT_EQ(Arrays.Position.Stride, 24u);
	// Clearing Arrays shows that the next request fills it from the buffer already kept in the
	// binding.
	Arrays = video::S3DVertexComponentArrays();
	EXPECT_EQ(Driver->getProcessBuffer(0, 8, mask, video::EPBT_PERSISTENT, Arrays, &Binding, true),
			  static_cast<u32>(video::EPBR_ASSIGNED));
	EXPECT_EQ(Arrays.Position.Pointer, first);
	// Another range without asking for a new buffer, and a scratch buffer while one is held.
	EXPECT_EQ(Driver->getProcessBuffer(0, 9, mask, video::EPBT_PERSISTENT, Arrays, &Binding, false),
			  static_cast<u32>(video::EPBR_OTHER_RANGE));
	EXPECT_EQ(Driver->getProcessBuffer(0, 8, mask, video::EPBT_SCRATCH, Arrays, &Binding, false),
			  static_cast<u32>(video::EPBR_REFUSED));
	Driver->releaseProcessBuffer(video::EPBT_PERSISTENT, Binding, 0, 0);
	// Release empties the binding's buffer but leaves the binding itself for the fixture to
	// delete.
	EXPECT_EQ(static_cast<video::CCommonGLDriver::SBinding*>(Binding)->Buffer, nullptr);
}
