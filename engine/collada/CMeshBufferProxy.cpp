/*
 * Implements the proxy buffer's vertex access and stream bookkeeping. The constructor copies the
 * source's stream description when the source uses component arrays. Element accessors read
 * through that copy, so they follow wherever the owner has pointed it. detachStreams,
 * showSourceStreams and getStreamedComponents let the owner switch positions and normals between
 * nothing, a process buffer and the source, and then report which components no longer match the
 * source.
 */
#include "CMeshBufferProxy.h"

namespace zad
{
namespace collada
{

namespace
{
template <typename T> T& streamElement(const video::S3DVertexComponentArrays::SStream& stream, u32 i)
{
	// The element address is Pointer + i * Stride, multiplied in 64 bits so that a large index
	// times the stride cannot wrap in 32 bits; for example, stride 12 and i 5 give byte 60. The
	// bytes are read as T whatever the stream's Type says.
	return *reinterpret_cast<T*>(static_cast<u8*>(stream.Pointer) + static_cast<u64>(i) * stream.Stride);
}
} // namespace

CMeshBufferProxy::CMeshBufferProxy(scene::IMeshBuffer* source, const core::aabbox3df* box)
	: Source(source), Box(box ? box : &source->getBoundingBox())
{
	// For any other vertex type Streams keeps its default description, and getStreamedComponents
	// reports every bit for such a source.
	if (source->getVertexType() == video::EVT_COMPONENT_ARRAYS)
		Streams = *static_cast<const video::S3DVertexComponentArrays*>(
			static_cast<const scene::IMeshBuffer*>(source)->getVertices());
	Flag = true;
}

const core::vector3df& CMeshBufferProxy::getPosition(u32 i) const
{
	return streamElement<core::vector3df>(Streams.Position, i);
}

core::vector3df& CMeshBufferProxy::getPosition(u32 i) { return streamElement<core::vector3df>(Streams.Position, i); }

const core::vector3df& CMeshBufferProxy::getNormal(u32 i) const
{
	return streamElement<core::vector3df>(Streams.Normal, i);
}

core::vector3df& CMeshBufferProxy::getNormal(u32 i) { return streamElement<core::vector3df>(Streams.Normal, i); }

const core::vector2df& CMeshBufferProxy::getTCoords(u32 i, u32 set) const
{
	// A set at or past VertexTexCoordSets falls back to set 0 rather than indexing past the array.
	return streamElement<core::vector2df>(Streams.TexCoord[set < video::VertexTexCoordSets ? set : 0], i);
}

core::vector2df& CMeshBufferProxy::getTCoords(u32 i, u32 set)
{
	return streamElement<core::vector2df>(Streams.TexCoord[set < video::VertexTexCoordSets ? set : 0], i);
}

u32 CMeshBufferProxy::getStreamedComponents() const
{
	if (Source->getVertexType() != video::EVT_COMPONENT_ARRAYS)
		return ~0u;
	const video::S3DVertexComponentArrays& from =
		*static_cast<const video::S3DVertexComponentArrays*>(static_cast<const scene::IMeshBuffer*>(Source)->getVertices());
	const u32 sourceStreamed = Source->getStreamedComponents();
	u32 streamed = 0;
	auto compare = [&](const video::S3DVertexComponentArrays::SStream& own,
					   const video::S3DVertexComponentArrays::SStream& source, u32 bit) {
		// A component counts as streamed when its pointer, stride or type differs from the
		// source's, or when the source already reports it as streamed; for example, after
		// detachStreams the null position pointer differs from the source's, so EVCM_POSITION is
		// set.
		if (own.Pointer != source.Pointer || own.Stride != source.Stride || own.Type != source.Type ||
			(sourceStreamed & bit))
			streamed |= bit;
	};
	compare(Streams.Position, from.Position, video::EVCM_POSITION);
	compare(Streams.Normal, from.Normal, video::EVCM_NORMAL);
	compare(Streams.Color0, from.Color0, video::EVCM_COLOR);
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
		compare(Streams.TexCoord[set], from.TexCoord[set], video::EVCM_TEXCOORD0 << set);
	return streamed;
}

void CMeshBufferProxy::detachStreams()
{
	// Process buffers hold 32-bit floats whatever the source's component types.
	Streams.Position.Pointer = nullptr;
	Streams.Position.Type = video::EVCT_FLOAT;
	// Strides are left as they were; only the pointer and the type change.
	Streams.Normal.Pointer = nullptr;
	Streams.Normal.Type = video::EVCT_FLOAT;
}

void CMeshBufferProxy::showSourceStreams()
{
	if (Source->getVertexType() != video::EVT_COMPONENT_ARRAYS)
		return;
	const video::S3DVertexComponentArrays& from =
		*static_cast<const video::S3DVertexComponentArrays*>(static_cast<const scene::IMeshBuffer*>(Source)->getVertices());
	// Only positions and normals, together with the per-axis position scale and offset, are copied
	// back; colour and texture coordinate streams keep whatever the proxy holds.
	Streams.Position.Pointer = from.Position.Pointer;
	Streams.Position.Stride = from.Position.Stride;
	Streams.Position.Type = from.Position.Type;
	Streams.Normal.Pointer = from.Normal.Pointer;
	Streams.Normal.Stride = from.Normal.Stride;
	Streams.Normal.Type = from.Normal.Type;
	for (u32 k = 0; k < 3; ++k)
	{
		Streams.PositionScale[k] = from.PositionScale[k];
		Streams.PositionOffset[k] = from.PositionOffset[k];
	}
}

} // namespace collada
} // namespace zad
