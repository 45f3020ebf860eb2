#include "CAnimatedMeshSceneNode.h"

#include "CShadowVolumeSceneNode.h"
#include "IAttributes.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "MeshNodeDrawing.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
// The driver feature a stencil shadow needs (a stencil buffer).
const video::E_VIDEO_DRIVER_FEATURE kStencilBufferFeature = static_cast<video::E_VIDEO_DRIVER_FEATURE>(6);
} // namespace

CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(IAnimatedMesh* mesh, s32 id, const core::vector3df& position,
											   const core::quaternion& rotation, const core::vector3df& scale)
	: IAnimatedMeshSceneNode(id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1), Mesh(nullptr),
	  LoopStartTime(os::Timer::getTime()), StartFrame(0), EndFrame(0), FramesPerMillisecond(0.025f),
	  CurrentFrame(0.0f), Looping(true), ReadOnlyMaterials(false), RenderFromIdentity(false), EndCallback(nullptr),
	  PassCount(0), Shadow(nullptr)
{
	setMesh(mesh);
}

CAnimatedMeshSceneNode::~CAnimatedMeshSceneNode()
{
	if (Mesh)
		Mesh->drop();
	if (Shadow)
		Shadow->drop();
	if (EndCallback)
		EndCallback->drop();
}

void CAnimatedMeshSceneNode::setMesh(IAnimatedMesh* mesh)
{
	if (!mesh)
		return;
	// The new reference first: the mesh may be the one held already.
	mesh->addReference();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	Box = Mesh->getBoundingBox();
	IMesh* first = Mesh->getFrameCount() > 0 ? Mesh->getMesh(0, 0, -1, -1) : nullptr;
	if (first)
	{
		// A missing buffer takes the material of the buffer before it.
		Materials.clear();
		video::SMaterial working;
		for (u32 i = 0; i < first->getMeshBufferCount(); ++i)
		{
			const IMeshBuffer* mb = first->getMeshBuffer(i);
			if (mb)
				working = mb->getMaterial();
			Materials.push_back(working);
		}
	}
	setFrameLoop(0, static_cast<s32>(Mesh->getFrameCount()));
}

bool CAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
	const s32 last = Mesh ? static_cast<s32>(Mesh->getFrameCount()) - 1 : 0;
	if (end < begin)
	{
		const s32 t = begin;
		begin = end;
		end = t;
	}
	StartFrame = core::clamp(begin, 0, last > 0 ? last : 0);
	EndFrame = core::max_(end, StartFrame);
	EndFrame = core::min_(EndFrame, last > 0 ? last : 0);
	setCurrentFrame(static_cast<f32>(StartFrame));
	return true;
}

void CAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
	CurrentFrame = core::max_(frame, static_cast<f32>(StartFrame));
	CurrentFrame = core::min_(CurrentFrame, static_cast<f32>(EndFrame));
	// Restart the timing so that the next computation continues from this frame.
	s32 offset = 0;
	if (FramesPerMillisecond != 0.0f)
	{
		const f32 ms = (CurrentFrame - static_cast<f32>(StartFrame)) / FramesPerMillisecond;
		offset = ms > 2147483520.0f ? 2147483647 : (ms < -2147483520.0f ? -2147483647 : static_cast<s32>(ms));
	}
	LoopStartTime = os::Timer::getTime() - static_cast<u32>(offset);
}

f32 CAnimatedMeshSceneNode::buildFrameNr(u32 timeMs)
{
	const u32 elapsed = timeMs - LoopStartTime;
	if (StartFrame == EndFrame || FramesPerMillisecond == 0.0f)
		return static_cast<f32>(StartFrame);
	const f32 speed = FramesPerMillisecond;
	if (Looping)
	{
		const f32 exact = static_cast<f32>(EndFrame - StartFrame) / speed;
		const f32 magnitude = exact < 0.0f ? -exact : exact;
		// A loop shorter than a millisecond has no length to wrap in: it shows its start.
		if (magnitude < 1.0f)
			return static_cast<f32>(speed > 0.0f ? StartFrame : EndFrame);
		const u32 length = magnitude >= 4294967040.0f ? 0xFFFFFF00u : static_cast<u32>(magnitude);
		const f32 base = static_cast<f32>(speed > 0.0f ? StartFrame : EndFrame);
		return base + speed * static_cast<f32>(elapsed % length);
	}
	if (speed > 0.0f)
	{
		const f32 frame = static_cast<f32>(StartFrame) + speed * static_cast<f32>(elapsed);
		if (static_cast<f32>(EndFrame) < frame)
		{
			if (EndCallback)
				EndCallback->animationEnded(this);
			return static_cast<f32>(EndFrame);
		}
		return frame;
	}
	const f32 frame = static_cast<f32>(EndFrame) + speed * static_cast<f32>(elapsed);
	if (static_cast<f32>(StartFrame) > frame)
	{
		if (EndCallback)
			EndCallback->animationEnded(this);
		return static_cast<f32>(StartFrame);
	}
	return frame;
}

IMesh* CAnimatedMeshSceneNode::frameMesh()
{
	if (!Mesh || Mesh->getFrameCount() == 0)
		return nullptr;
	return Mesh->getMesh(static_cast<s32>(CurrentFrame), 255, StartFrame, EndFrame);
}

void CAnimatedMeshSceneNode::OnAnimate(u32 timeMs)
{
	CurrentFrame = buildFrameNr(timeMs);
	IMesh* mesh = frameMesh();
	if (mesh)
		Box = mesh->getBoundingBox();
	ISceneNode::OnAnimate(timeMs);
}

void CAnimatedMeshSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	PassCount = 0;
	registerForMaterialPasses(this, SceneManager, Materials);
	ISceneNode::OnRegisterSceneNode();
}

void CAnimatedMeshSceneNode::drawBuffers(video::IVideoDriver* driver, IMesh* mesh, bool transparentPass)
{
	// Copies made from frame 0 cover only its buffers.
	const u32 count = core::min_(mesh->getMeshBufferCount(), Materials.size());
	for (u32 i = 0; i < count; ++i)
	{
		const IMeshBuffer* mb = mesh->getMeshBuffer(i);
		if (!mb || isTransparentMaterial(driver, Materials[i]) != transparentPass)
			continue;
		if (RenderFromIdentity)
			driver->setTransform(video::ETS_WORLD, core::matrix4());
		driver->setMaterial(Materials[i]);
		driver->drawMeshBuffer(mb);
	}
}

void CAnimatedMeshSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
	++PassCount;
	IMesh* mesh = frameMesh();
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	if (Shadow && PassCount == 1)
		Shadow->updateShadowVolumes();
	if (!mesh)
		return;
	if ((DebugDataVisible & 16) && PassCount == 1)
	{
		if (RenderFromIdentity)
			driver->setTransform(video::ETS_WORLD, core::matrix4());
		drawHalfTransparent(driver, mesh, Materials);
	}
	else
	{
		drawBuffers(driver, mesh, transparentPass);
	}
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	if (DebugDataVisible && PassCount == 1)
		drawDebugData(driver, mesh);
}

void CAnimatedMeshSceneNode::drawDebugData(video::IVideoDriver* driver, IMesh* mesh)
{
	video::SMaterial debug;
	debug.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(debug);
	if (DebugDataVisible & 2)
		drawNormalArrows(SceneManager, driver, mesh, AbsoluteTransformation);
	debug.setFlag(video::EMF_ZBUFFER, false);
	driver->setMaterial(debug);
	if (DebugDataVisible & 1)
		driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
	if (DebugDataVisible & 32)
		drawBufferBoxes(driver, mesh);
	if (DebugDataVisible & 8)
	{
		debug.setFlag(video::EMF_WIREFRAME, true);
		debug.setFlag(video::EMF_ZBUFFER, true);
		driver->setMaterial(debug);
		if (RenderFromIdentity)
			driver->setTransform(video::ETS_WORLD, core::matrix4());
		for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		{
			const IMeshBuffer* mb = mesh->getMeshBuffer(i);
			if (mb)
				driver->drawMeshBuffer(mb);
		}
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	}
}

const core::aabbox3df& CAnimatedMeshSceneNode::getBoundingBox() const
{
	// Without a mesh the node answers its own box.
	return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial& CAnimatedMeshSceneNode::getMaterial(u32 i)
{
	if (i < Materials.size())
		return Materials[i];
	return ISceneNode::getMaterial(i);
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
	if (callback)
		callback->addReference();
	if (EndCallback)
		EndCallback->drop();
	EndCallback = callback;
}

IShadowVolumeSceneNode* CAnimatedMeshSceneNode::addShadowVolumeSceneNode(const IMesh* shadowMesh, s32 id,
																		 bool zfailmethod, f32 infinity)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !driver->queryFeature(kStencilBufferFeature))
		return nullptr;
	if (Shadow)
	{
		os::Printer::log("This node already has a shadow.", ELL_WARNING);
		return nullptr;
	}
	if (!shadowMesh)
		shadowMesh = Mesh;
	Shadow = new CShadowVolumeSceneNode(shadowMesh, this, SceneManager, id, zfailmethod, infinity);
	return Shadow;
}

bool CAnimatedMeshSceneNode::removeChild(ISceneNode* child)
{
	if (child && child == Shadow)
	{
		// The shadow leaves the children too, so that nothing keeps drawing it.
		Shadow = nullptr;
		ISceneNode::removeChild(child);
		child->drop();
		return true;
	}
	return ISceneNode::removeChild(child);
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	const c8* name = (Mesh && SceneManager && SceneManager->getMeshCache())
						 ? SceneManager->getMeshCache()->getMeshFilename(Mesh)
						 : nullptr;
	out->addString("Mesh", name ? name : "");
	out->addBool("Looping", Looping);
	out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
	// Frames per second, as the name says (the node keeps frames per millisecond).
	out->addFloat("FramesPerSecond", FramesPerMillisecond * 1000.0f);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	core::stringc oldName;
	if (Mesh && SceneManager && SceneManager->getMeshCache())
	{
		const c8* cached = SceneManager->getMeshCache()->getMeshFilename(Mesh);
		oldName = cached ? cached : "";
	}
	const core::stringc newName = in->getAttributeAsString("Mesh");
	Looping = in->getAttributeAsBool("Looping");
	ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
	// A missing speed keeps the one the node has rather than freezing it.
	if (in->existsAttribute("FramesPerSecond"))
		FramesPerMillisecond = in->getAttributeAsFloat("FramesPerSecond") * 0.001f;
	if (newName.size() && newName != oldName && SceneManager)
	{
		IAnimatedMesh* mesh = SceneManager->getMesh(newName.c_str());
		if (mesh)
			setMesh(mesh);
	}
}

ISceneNode* CAnimatedMeshSceneNode::clone()
{
	CAnimatedMeshSceneNode* copy = new CAnimatedMeshSceneNode(Mesh, ID, Position, Rotation, Scale);
	copy->cloneMembers(this);
	copy->Materials = Materials;
	copy->Box = Box;
	copy->StartFrame = StartFrame;
	copy->EndFrame = EndFrame;
	copy->FramesPerMillisecond = FramesPerMillisecond;
	copy->CurrentFrame = CurrentFrame;
	copy->LoopStartTime = LoopStartTime;
	copy->Looping = Looping;
	copy->ReadOnlyMaterials = ReadOnlyMaterials;
	copy->PassCount = PassCount;
	copy->RenderFromIdentity = RenderFromIdentity;
	// The shadow and the end callback stay with this node: the copy holds no reference to them.
	return copy;
}

} // namespace scene
} // namespace zad
