/*
 * Scene node that plays an animated mesh. OnAnimate turns the scene time into CurrentFrame through
 * buildFrameNr, frameMesh fetches or poses the mesh for that frame, and render draws its buffers
 * with the node's own copies of their materials, plus the debug views chosen by DebugDataVisible
 * bits. For a skinned mesh the node can create bone child nodes, then either read the pose into
 * them or drive the mesh from them, with an optional timed blend from a saved pose. For an MD3
 * mesh it keeps absolute tag transforms by name, so that child nodes can follow a parent's tag.
 * The node holds one reference each to its mesh, shadow, end callback and bone nodes, and drops
 * them in its destructor.
 */
#include "CAnimatedMeshSceneNode.h"

#include "CShadowVolumeSceneNode.h"
#include "IAnimatedMeshMD3.h"
#include "IAttributes.h"
#include "ISkinnedMesh.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "MeshNodeDrawing.h"
#include "SMesh.h"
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

// The default speed of 0.025 frames per ms is 25 frames per second. setMesh then fills Box,
// Materials and the frame loop; a null mesh leaves the unit box and no materials.
CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(IAnimatedMesh* mesh, s32 id, const core::vector3df& position,
											   const core::quaternion& rotation, const core::vector3df& scale)
	: IAnimatedMeshSceneNode(id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1), Mesh(nullptr),
	  LoopStartTime(os::Timer::getTime()), StartFrame(0), EndFrame(0), FramesPerMillisecond(0.025f),
	  CurrentFrame(0.0f), Looping(true), ReadOnlyMaterials(false), RenderFromIdentity(false), EndCallback(nullptr),
	  PassCount(0), Shadow(nullptr), JointMode(EJUOR_NONE), JointsCreated(false), TransitionTime(0), TransitionRate(0.0f),
	  TransitionBlend(0.0f)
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
	// Each bone slot holds the reference taken in checkJoints. removeChild nulls the slots whose
	// reference it has already dropped.
	for (u32 i = 0; i < JointNodes.size(); ++i)
		if (JointNodes[i])
			JointNodes[i]->drop();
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
	// Box starts as the whole mesh's box. OnAnimate replaces it with each frame's box for meshes
	// that are not skinned.
	Box = Mesh->getBoundingBox();
	// A skinned mesh is posed at any frame, even when its animation is a single pose (no
	// frame count); other meshes are asked only for frames they have.
	IMesh* first = (Mesh->getFrameCount() > 0 || skinnedMesh()) ? Mesh->getMesh(0, 0, -1, -1) : nullptr;
	if (first)
	{
		// A missing buffer takes the material of the buffer before it.
		Materials.clear();
		// Starts as a default material, so missing buffers before the first present one get the
		// default. Buffers [null, A, null] give [default, A, A].
		video::SMaterial working;
		for (u32 i = 0; i < first->getMeshBufferCount(); ++i)
		{
			const IMeshBuffer* mb = first->getMeshBuffer(i);
			if (mb)
				working = mb->getMaterial();
			Materials.push_back(working);
		}
	}
	// Resets the loop to all frames and the current frame to 0. An end equal to the frame count is
	// clipped to the last index, and a mesh with no frames gets the loop 0..0.
	setFrameLoop(0, static_cast<s32>(Mesh->getFrameCount()));
}

bool CAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
	const s32 last = Mesh ? static_cast<s32>(Mesh->getFrameCount()) - 1 : 0;
	// Reversed bounds are accepted: (20, 5) plays 5..20.
	if (end < begin)
	{
		const s32 t = begin;
		begin = end;
		end = t;
	}
	// Both ends are clamped into 0..last, the start first so that the end never falls below it.
	// With 10 frames, (-3, 40) gives 0..9.
	StartFrame = core::clamp(begin, 0, last > 0 ? last : 0);
	EndFrame = core::max_(end, StartFrame);
	EndFrame = core::min_(EndFrame, last > 0 ? last : 0);
	// Jumping to the loop's start also restarts its timing and any joint transition.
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
		// How far into the loop this frame lies: frame 15 of a loop from 10 at 0.025 frames per ms
		// is 200 ms in. The range of s32 is saturated, because a tiny speed can make this huge.
		const f32 ms = (CurrentFrame - static_cast<f32>(StartFrame)) / FramesPerMillisecond;
		offset = ms > 2147483520.0f ? 2147483647 : (ms < -2147483520.0f ? -2147483647 : static_cast<s32>(ms));
	}
	// LoopStartTime moves back by that time, so buildFrameNr gives this frame now. The unsigned
	// subtraction wraps like the clock, and buildFrameNr's own subtraction undoes it.
	LoopStartTime = os::Timer::getTime() - static_cast<u32>(offset);
	beginTransition();
}

f32 CAnimatedMeshSceneNode::buildFrameNr(u32 timeMs)
{
	// Unsigned difference, so it stays right across a wrap of the clock.
	const u32 elapsed = timeMs - LoopStartTime;
	if (TransitionRate != 0.0f)
	{
		// The blend rises linearly, reaching 1 when TransitionTime ms have passed since
		// LoopStartTime. Past 1 the rate is cleared, which ends the blending in animateJoints.
		TransitionBlend = TransitionRate * static_cast<f32>(elapsed);
		if (TransitionBlend > 1.0f)
		{
			TransitionRate = 0.0f;
			TransitionBlend = 0.0f;
		}
	}
	// A one-frame loop or a zero speed stands still at the start frame.
	if (StartFrame == EndFrame || FramesPerMillisecond == 0.0f)
		return static_cast<f32>(StartFrame);
	const f32 speed = FramesPerMillisecond;
	if (Looping)
	{
		// The loop's length in ms. Frames 0..40 at 0.025 frames per ms last 1600 ms, so at elapsed
		// 2000 the frame is 0 + 0.025 × 400 = 10.
		const f32 exact = static_cast<f32>(EndFrame - StartFrame) / speed;
		const f32 magnitude = exact < 0.0f ? -exact : exact;
		// A loop shorter than a millisecond has no length to wrap in: it shows its start.
		if (magnitude < 1.0f)
			return static_cast<f32>(speed > 0.0f ? StartFrame : EndFrame);
		// Capped below 2^32 so that the conversion to u32 is defined. A negative speed counts down
		// from EndFrame.
		const u32 length = magnitude >= 4294967040.0f ? 0xFFFFFF00u : static_cast<u32>(magnitude);
		const f32 base = static_cast<f32>(speed > 0.0f ? StartFrame : EndFrame);
		return base + speed * static_cast<f32>(elapsed % length);
	}
	// Without looping the animation runs once and holds at its far end. The end callback is called
	// on every evaluation past that end, not only the first.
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
	// A negative speed plays from EndFrame down to StartFrame.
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
	// A skinned mesh is posed in place and returned. In control mode the bone nodes drive it,
	// otherwise the animation at CurrentFrame does. In read mode the resulting pose is copied back
	// into the bones, and their absolute positions are refreshed.
	if (ISkinnedMesh* skinned = skinnedMesh())
	{
		if (JointMode == EJUOR_CONTROL)
			skinned->transferJointsToMesh(JointNodes);
		else
			skinned->animateMesh(CurrentFrame, 1.0f);
		skinned->skinMesh();
		if (JointMode == EJUOR_READ)
		{
			skinned->recoverJointsFromMesh(JointNodes);
			refreshRootBones();
		}
		return skinned;
	}
	// Other meshes are looked up by frame within the current loop's bounds; without frames there
	// is nothing to draw.
	if (!Mesh || Mesh->getFrameCount() == 0)
		return nullptr;
	return Mesh->getMesh(static_cast<s32>(CurrentFrame), 255, StartFrame, EndFrame);
}

void CAnimatedMeshSceneNode::OnAnimate(u32 timeMs)
{
	CurrentFrame = buildFrameNr(timeMs);
	// For meshes that are not skinned, the fetched frame sets Box, which the debug box draws.
	// getBoundingBox answers the mesh's own box whenever a mesh is set.
	if (!skinnedMesh())
	{
		IMesh* mesh = frameMesh();
		if (mesh)
			Box = mesh->getBoundingBox();
	}
	ISceneNode::OnAnimate(timeMs);
}

void CAnimatedMeshSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	// PassCount counts render calls since registration, so the shadow update and the debug views
	// happen on the first pass only.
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
		// Each buffer is drawn in the pass matching its material: solid ones in the solid pass,
		// transparent ones in the transparent pass.
		if (!mb || isTransparentMaterial(driver, Materials[i]) != transparentPass)
			continue;
		// Skinned buffers each carry their own transform; identity rendering uses the identity
		// matrix instead.
		if (RenderFromIdentity || skinnedMesh())
			driver->setTransform(video::ETS_WORLD, bufferWorld(i));
		driver->setMaterial(Materials[i]);
		driver->drawMeshBuffer(mb);
	}
}

ISkinnedMesh* CAnimatedMeshSceneNode::skinnedMesh() const
{
	return (Mesh && Mesh->getMeshType() == EAMT_SKINNED) ? static_cast<ISkinnedMesh*>(Mesh) : nullptr;
}

core::matrix4 CAnimatedMeshSceneNode::bufferWorld(u32 bufferIndex) const
{
	if (RenderFromIdentity)
		return core::matrix4();
	ISkinnedMesh* skinned = skinnedMesh();
	// A buffer index past the skinned buffer list, or a null entry, falls back to the node's own
	// transform.
	if (skinned && bufferIndex < skinned->getMeshBuffers().size() && skinned->getMeshBuffers()[bufferIndex])
		return AbsoluteTransformation * skinned->getMeshBuffers()[bufferIndex]->transform;
	return AbsoluteTransformation;
}

void CAnimatedMeshSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	// The running pass decides which buffers drawBuffers takes.
	const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
	++PassCount;
	IMesh* mesh = frameMesh();
	// Set before the shadow update and again after drawing, because per-buffer transforms change
	// it in between.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	if (Shadow && PassCount == 1)
		Shadow->updateShadowVolumes();
	if (!mesh)
		return;
	// Bit 16 replaces normal drawing with a half-transparent view on the first pass only. Later
	// passes of the same frame take the else branch and draw normally.
	if ((DebugDataVisible & 16) && PassCount == 1)
	{
		if (skinnedMesh())
		{
			// Each buffer under its own transformation.
			const u32 count = core::min_(mesh->getMeshBufferCount(), Materials.size());
			for (u32 i = 0; i < count; ++i)
			{
				// A copy, so the node's own material keeps its type.
				video::SMaterial material = Materials[i];
				if (material.MaterialType != video::EMT_TRANSPARENT_ADD_COLOR)
					material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
				const IMeshBuffer* mb = mesh->getMeshBuffer(i);
				if (!mb)
					continue;
				driver->setTransform(video::ETS_WORLD, bufferWorld(i));
				driver->setMaterial(material);
				driver->drawMeshBuffer(mb);
			}
		}
		else
		{
			if (RenderFromIdentity)
				driver->setTransform(video::ETS_WORLD, core::matrix4());
			drawHalfTransparent(driver, mesh, Materials);
		}
	}
	else
	{
		drawBuffers(driver, mesh, transparentPass);
	}
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	// All debug views draw once per frame, under the node's own transform.
	if (DebugDataVisible && PassCount == 1)
		drawDebugData(driver, mesh);
}

void CAnimatedMeshSceneNode::drawDebugData(video::IVideoDriver* driver, IMesh* mesh)
{
	// Unlit, so the debug colours show as given.
	video::SMaterial debug;
	debug.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(debug);
	if (DebugDataVisible & 2)
	{
		if (skinnedMesh())
		{
			for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
			{
				// One buffer at a time, each under its own transformation.
				SMesh single;
				IMeshBuffer* mb = mesh->getMeshBuffer(i);
				if (!mb)
					continue;
				single.addMeshBuffer(mb);
				drawNormalArrows(SceneManager, driver, &single, bufferWorld(i), true);
			}
			driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		}
		else
		{
			drawNormalArrows(SceneManager, driver, mesh, AbsoluteTransformation);
		}
	}
	// Boxes, the skeleton and the tags draw with depth testing off, so they show over the model.
	debug.setFlag(video::EMF_ZBUFFER, false);
	driver->setMaterial(debug);
	if (DebugDataVisible & 1)
		driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
	if (DebugDataVisible & 32)
	{
		if (skinnedMesh())
		{
			for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
			{
				const IMeshBuffer* mb = mesh->getMeshBuffer(i);
				if (!mb)
					continue;
				driver->setTransform(video::ETS_WORLD, bufferWorld(i));
				driver->draw3DBox(mb->getBoundingBox(), video::SColor(255, 128, 128, 190));
			}
			driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		}
		else
		{
			drawBufferBoxes(driver, mesh);
		}
	}
	if (DebugDataVisible & 4)
		drawSkeletonAndTags(driver);
	if (DebugDataVisible & 8)
	{
		// Bit 8: wireframe, with depth testing back on.
		debug.setFlag(video::EMF_WIREFRAME, true);
		debug.setFlag(video::EMF_ZBUFFER, true);
		driver->setMaterial(debug);
		if (RenderFromIdentity)
			driver->setTransform(video::ETS_WORLD, core::matrix4());
		for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		{
			const IMeshBuffer* mb = mesh->getMeshBuffer(i);
			if (!mb)
				continue;
			if (skinnedMesh())
				driver->setTransform(video::ETS_WORLD, bufferWorld(i));
			driver->drawMeshBuffer(mb);
		}
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	}
}

void CAnimatedMeshSceneNode::drawSkeletonAndTags(video::IVideoDriver* driver)
{
	if (ISkinnedMesh* skinned = skinnedMesh())
	{
		// Each bone is a line from a joint's animated position to the position of each of its
		// children.
		const video::SColor boneColor(255, 255, 66, 51);
		const core::array<ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
		for (u32 j = 0; j < joints.size(); ++j)
		{
			const ISkinnedMesh::SJoint* joint = joints[j];
			for (u32 c = 0; c < joint->childJoints.size(); ++c)
				if (joint->childJoints[c])
					driver->draw3DLine(joint->animatedGlobalTransform.getTranslation(),
									   joint->childJoints[c]->animatedGlobalTransform.getTranslation(), boneColor);
		}
	}
	if (Mesh && Mesh->getMeshType() == EAMT_MD3)
	{
		// The arrow mesh is made under a fixed name. When adding returns null, the mesh already
		// under that name is looked up.
		IAnimatedMesh* arrow = SceneManager->addArrowMesh("__tag_show", video::SColor(0xFFFF0000),
														  video::SColor(0xFF880000), 4, 8, 5.0f, 4.0f, 0.5f, 1.0f);
		if (!arrow)
			arrow = SceneManager->getMesh("__tag_show");
		IMesh* arrowMesh = (arrow && arrow->getFrameCount() > 0) ? arrow->getMesh(0, 255, -1, -1) : nullptr;
		SMD3QuaterionTagList* tags =
			static_cast<IAnimatedMeshMD3*>(Mesh)->getTagList(static_cast<s32>(CurrentFrame), 255, StartFrame, EndFrame);
		if (!arrowMesh || !tags)
			return;
		for (u32 t = 0; t < tags->size(); ++t)
		{
			core::matrix4 m;
			(*tags)[t].rotation.getMatrix(m);
			m.setTranslation((*tags)[t].position);
			// The world transform is the tag's own matrix alone, without the node's transform.
			driver->setTransform(video::ETS_WORLD, m);
			for (u32 a = 0; a < arrowMesh->getMeshBufferCount(); ++a)
				driver->drawMeshBuffer(arrowMesh->getMeshBuffer(a));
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
	// Indices past the node's copies fall back to the base class.
	if (i < Materials.size())
		return Materials[i];
	return ISceneNode::getMaterial(i);
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
	// The new callback is referenced before the old one is dropped, so setting the same callback
	// again keeps it alive.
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
	// Without stencil support, or with a shadow already there, the result is null and the node is
	// unchanged.
	if (!driver || !driver->queryFeature(kStencilBufferFeature))
		return nullptr;
	if (Shadow)
	{
		os::Printer::log("This node already has a shadow.", ELL_WARNING);
		return nullptr;
	}
	// Without a given mesh, the shadow is cast from the node's own animated mesh.
	if (!shadowMesh)
		shadowMesh = Mesh;
	// Made with this node as its parent. Shadow keeps the reference returned by new, which
	// removeChild or the destructor drops.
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
		// Releases the reference that Shadow held.
		child->drop();
		return true;
	}
	if (!ISceneNode::removeChild(child))
		return false;
	// A removed bone leaves a null slot, so the indices of the other bones stay those of the
	// mesh's joints.
	for (u32 i = 0; i < JointNodes.size(); ++i)
		if (JointNodes[i] && JointNodes[i] == child)
		{
			JointNodes[i]->drop();
			JointNodes[i] = nullptr;
			break;
		}
	return true;
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	// The mesh is saved under the file name the cache knows it by; an uncached mesh writes an
	// empty name.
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
	// The mesh is replaced only when a name is given and differs from the current one, so reading
	// the same scene again keeps the node's mesh and materials. A name the scene manager cannot
	// load leaves the mesh as it is.
	if (newName.size() && newName != oldName && SceneManager)
	{
		IAnimatedMesh* mesh = SceneManager->getMesh(newName.c_str());
		if (mesh)
			setMesh(mesh);
	}
}

ISceneNode* CAnimatedMeshSceneNode::clone()
{
	// The constructor's setMesh resets the materials and the loop, so the copied fields below
	// overwrite what it set.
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
	copy->JointMode = JointMode;
	copy->TransitionTime = TransitionTime;
	copy->TransitionRate = TransitionRate;
	copy->TransitionBlend = TransitionBlend;
	copy->SavedJointTransforms = SavedJointTransforms;
	copy->MD3Tags.TagName = MD3Tags.TagName;
	copy->MD3Tags.AbsoluteTags.Container = MD3Tags.AbsoluteTags.Container;
	// The shadow, the end callback and the bone nodes stay with this node: the copy holds no
	// reference to them, and makes bone nodes of its own when asked for joints.
	return copy;
}

// ---------------------------------------------------------------------------------------------
// Joints

u32 CAnimatedMeshSceneNode::getJointCount() const
{
	const ISkinnedMesh* skinned = skinnedMesh();
	return skinned ? skinned->getJointCount() : 0;
}

void CAnimatedMeshSceneNode::checkJoints()
{
	ISkinnedMesh* skinned = skinnedMesh();
	// Bone nodes are made once per node, on first need; a mesh that is not skinned never gets any.
	if (!skinned || JointsCreated)
		return;
	// Only the entries from index first on, those createJoints added, get this node's extra
	// reference.
	const u32 first = JointNodes.size();
	skinned->createJoints(JointNodes, this, SceneManager);
	// The scene graph owns the bones; this node keeps a reference of its own to each.
	for (u32 i = first; i < JointNodes.size(); ++i)
		if (JointNodes[i])
			JointNodes[i]->addReference();
	// The bones start at the mesh's current pose, and the node starts in read mode.
	skinned->recoverJointsFromMesh(JointNodes);
	JointMode = EJUOR_READ;
	JointsCreated = true;
}

IBoneSceneNode* CAnimatedMeshSceneNode::getJointNode(u32 jointID)
{
	// By index, with no call to checkJoints, so before joints exist every index logs and gives
	// null.
	if (jointID >= JointNodes.size())
	{
		os::Printer::log("Joint not loaded into node", ELL_WARNING);
		return nullptr;
	}
	return JointNodes[jointID];
}

IBoneSceneNode* CAnimatedMeshSceneNode::getJointNode(const c8* jointName)
{
	ISkinnedMesh* skinned = skinnedMesh();
	if (!skinned)
		return nullptr;
	// Creates the bones on demand, so that a lookup by name works on first use.
	checkJoints();
	const s32 number = skinned->getJointNumber(jointName);
	if (number == -1)
	{
		os::Printer::log("Joint with specified name not found in skinned mesh.", jointName ? jointName : "",
						 ELL_WARNING);
		return nullptr;
	}
	if (number >= 0 && number < static_cast<s32>(JointNodes.size()))
		return getJointNode(static_cast<u32>(number));
	os::Printer::log("Joint was found in mesh, but is not loaded into node", jointName ? jointName : "", ELL_WARNING);
	return nullptr;
}

void CAnimatedMeshSceneNode::setJointMode(E_JOINT_UPDATE_ON_RENDER mode)
{
	checkJoints();
	// checkJoints first, so that the mode applies to existing bones. It sets read mode, which this
	// call then overrides.
	JointMode = mode;
}

void CAnimatedMeshSceneNode::setTransitionTime(f32 seconds)
{
	// Zero leaves the joint mode and the transition time alone.
	if (seconds == 0.0f)
		return;
	checkJoints();
	// A transition needs control mode: at render time the bones, not the animation, drive the
	// mesh.
	setJointMode(EJUOR_CONTROL);
	// 0.25 s gives 250 ms; -1 s gives a floor of -1000, which stores 0.
	const f64 ms = std::floor(static_cast<f64>(seconds) * 1000.0);
	// A negative or absurd time is no transition at all rather than a blend that never ends.
	TransitionTime = (ms > 0.0 && ms <= 2147483647.0) ? static_cast<s32>(ms) : 0;
}

void CAnimatedMeshSceneNode::beginTransition()
{
	// Without bones there is nothing to blend from.
	if (!JointsCreated)
		return;
	if (TransitionTime <= 0)
	{
		TransitionBlend = 0.0f;
		return;
	}
	// The saved poses grow with the bone list, one per slot.
	while (SavedJointTransforms.size() < JointNodes.size())
		SavedJointTransforms.push_back(core::matrix4());
	// The bones' current relative transforms are the pose the blend starts from.
	for (u32 j = 0; j < JointNodes.size(); ++j)
		if (JointNodes[j])
			SavedJointTransforms[j] = JointNodes[j]->getRelativeTransformation();
	// The rate in blend per millisecond: a whole-number division would make it 0 and the
	// transition would never run.
	TransitionRate = 1.0f / static_cast<f32>(TransitionTime);
	TransitionBlend = 0.0f;
}

void CAnimatedMeshSceneNode::animateJoints(bool calculateAbsolutePositions)
{
	if (!Mesh)
		return;
	checkJoints();
	ISkinnedMesh* skinned = skinnedMesh();
	if (!skinned || !JointsCreated)
		return;
	// Bone hints go to the mesh, the animation at the current frame poses it, and the pose comes
	// back into the bones. The blend below then mixes each bone from its saved transform toward
	// that pose.
	skinned->transferOnlyJointsHintsToMesh(JointNodes);
	skinned->animateMesh(getFrameNr(), 1.0f);
	skinned->recoverJointsFromMesh(JointNodes);
	if (TransitionRate != 0.0f)
	{
		// At blend 0 a bone sits at its saved transform, at 1 at the animated one. With b = 0.25,
		// a saved x of 0 and an animated x of 8 give 2.
		const f32 b = TransitionBlend;
		const u32 count = core::min_(JointNodes.size(), SavedJointTransforms.size());
		for (u32 j = 0; j < count; ++j)
		{
			IBoneSceneNode* bone = JointNodes[j];
			if (!bone)
				continue;
			const core::matrix4& saved = SavedJointTransforms[j];
			const core::vector3df from = saved.getTranslation();
			bone->setPosition(from + (bone->getPosition() - from) * b);
			// The saved matrix is a scene-node relative matrix, whose rotation block is the
			// transpose of the quaternion's own matrix: the conjugate recovers the node's turn.
			core::quaternion start(saved);
			start.makeInverse();
			core::quaternion blended;
			blended.slerp(start, bone->getRotation(), b);
			bone->setRotation(blended);
		}
	}
	if (calculateAbsolutePositions)
		refreshRootBones();
}

void CAnimatedMeshSceneNode::refreshRootBones()
{
	// Only bones parented directly to this node are roots; updating them reaches the rest through
	// their children.
	for (u32 j = 0; j < JointNodes.size(); ++j)
		if (JointNodes[j] && JointNodes[j]->getParent() == this)
			JointNodes[j]->updateAbsolutePositionOfAllChildren();
}

// ---------------------------------------------------------------------------------------------
// MD2 animations

bool CAnimatedMeshSceneNode::setMD2Animation(EMD2_ANIMATION_TYPE anim)
{
	// Only MD2 meshes have these loops; any other mesh gives false and leaves the animation
	// unchanged.
	if (!Mesh || Mesh->getMeshType() != EAMT_MD2)
		return false;
	s32 begin = 0;
	s32 end = 0;
	s32 speed = 0;
	static_cast<IAnimatedMeshMD2*>(Mesh)->getFrameLoop(anim, begin, end, speed);
	setAnimationSpeed(static_cast<f32>(speed));
	setFrameLoop(begin, end);
	return true;
}

bool CAnimatedMeshSceneNode::setMD2Animation(const c8* animationName)
{
	if (!Mesh || Mesh->getMeshType() != EAMT_MD2 || !animationName)
		return false;
	s32 begin = 0;
	s32 end = 0;
	s32 speed = 0;
	// An unknown name gives false and changes nothing.
	if (!static_cast<IAnimatedMeshMD2*>(Mesh)->getFrameLoop(animationName, begin, end, speed))
		return false;
	setAnimationSpeed(static_cast<f32>(speed));
	setFrameLoop(begin, end);
	return true;
}

// ---------------------------------------------------------------------------------------------
// MD3 tags

namespace
{
//! A tag as a matrix: its turn (the quaternion's own matrix) and its position.
core::matrix4 tagMatrix(const core::quaternion& rotation, const core::vector3df& position)
{
	core::matrix4 m;
	rotation.getMatrix(m);
	m.setTranslation(position);
	return m;
}

//! The tag whose quaternion matrix and position make up m's rotation and translation.
void tagFromMatrix(const core::matrix4& m, SMD3QuaterionTag& tag)
{
	tag.position = m.getTranslation();
	tag.rotation = core::quaternion(m);
	// Renormalised only when the quaternion read from the matrix does not have length 1, such as
	// from a matrix with scale.
	if (tag.rotation.dotProduct(tag.rotation) != 1.0f)
		tag.rotation.normalize();
}
} // namespace

const SMD3QuaterionTag* CAnimatedMeshSceneNode::getMD3TagTransformation(const core::stringc& tagname)
{
	// Looked up by name. An unknown name gets an entry built from the node's absolute transform,
	// kept until updateAbsolutePosition rebuilds the list from the frame's tags.
	SMD3QuaterionTag* found = MD3Tags.AbsoluteTags.get(tagname);
	if (found)
		return found;
	SMD3QuaterionTag tag;
	tag.Name = tagname;
	tagFromMatrix(AbsoluteTransformation, tag);
	MD3Tags.AbsoluteTags.push_back(tag);
	// Looked up again, because push_back may have moved the array's storage.
	return MD3Tags.AbsoluteTags.get(tagname);
}

void CAnimatedMeshSceneNode::updateAbsolutePosition(bool updateChildren)
{
	ISceneNode::updateAbsolutePosition(updateChildren);
	if (!Mesh || Mesh->getMeshType() != EAMT_MD3)
		return;
	SMD3QuaterionTag parentTag;
	// Only an animated mesh node parent is asked for its tag; otherwise parentTag keeps its
	// default value.
	if (Parent && Parent->getType() == ESNT_ANIMATED_MESH)
	{
		const SMD3QuaterionTag* p =
			static_cast<IAnimatedMeshSceneNode*>(Parent)->getMD3TagTransformation(MD3Tags.TagName);
		if (p)
			parentTag = *p;
	}
	SMD3QuaterionTagList* frameTags = static_cast<IAnimatedMeshMD3*>(Mesh)->getTagList(
		static_cast<s32>(getFrameNr()), 255, getStartFrame(), getEndFrame());
	if (!frameTags)
		return;
	// A point of the model is carried by the frame's tag, then by the node's own placement
	// relative to the parent's tag, then by that tag: the turns compose with the positions.
	// The node's rotation matrix is the transpose of its quaternion's own matrix.
	core::quaternion relativeTurn = Rotation;
	relativeTurn.makeInverse();
	// placed is the parent's tag composed with the node's own placement; each frame tag t then
	// becomes placed × t.
	const core::matrix4 placed =
		tagMatrix(parentTag.rotation, parentTag.position) * tagMatrix(relativeTurn, Position);
	core::array<SMD3QuaterionTag>& out = MD3Tags.AbsoluteTags.Container;
	const u32 n = frameTags->size();
	// Entries are made and removed whole, so every name in the list is a valid string.
	if (out.allocated_size() < n)
		out.reallocate(n);
	while (out.size() < n)
		out.push_back(SMD3QuaterionTag());
	while (out.size() > n)
		out.erase(out.size() - 1);
	for (u32 i = 0; i < n; ++i)
	{
		const SMD3QuaterionTag& t = (*frameTags)[i];
		// A tag at (0,0,10) with no turn, under a placement with no turn at (5,0,0), ends at
		// (5,0,10).
		tagFromMatrix(placed * tagMatrix(t.rotation, t.position), out[i]);
		// Found by name later: each entry carries the name of its frame tag.
		out[i].Name = t.Name;
	}
}

} // namespace scene
} // namespace zad
