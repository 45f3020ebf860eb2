/*
 * Keeps a camera's projection, view and frustum in ViewArea. Setters of near, far, aspect and
 * field of view rebuild the projection immediately. The view matrix, the combined matrix in slot
 * 3, the inverse view in slot 4 and the frustum planes are rebuilt in OnRegisterSceneNode. render
 * only hands projection and view to the driver, so it relies on registration having run first. The
 * target-tracker subclass holds a reference on its target node and re-aims itself at every render.
 */
#include "CCameraSceneNode.h"

#include <cmath>

#include "IAttributes.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
//! The float nearest pi / 2.5.
const f32 kDefaultFovy = 1.2566371f;
// Used whenever there is no driver or the render target is empty.
const f32 kDefaultAspect = 4.0f / 3.0f;

core::vector3df farCorner(const SViewVolume& v, SViewVolume::E_PLANES second, SViewVolume::E_PLANES third)
{
	// A corner that does not exist counts as the origin.
	core::vector3df corner(0, 0, 0);
	v.planes[SViewVolume::VF_FAR_PLANE].getIntersectionWithPlanes(v.planes[second], v.planes[third], corner);
	return corner;
}
} // namespace

CCameraSceneNode::CCameraSceneNode(s32 id, const core::vector3df& position, const core::vector3df& lookat)
	: ICameraSceneNode(id, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)), Target(lookat),
	  UpVector(0.0f, 1.0f, 0.0f), Fovy(kDefaultFovy), Aspect(kDefaultAspect), ZNear(1.0f), ZFar(3000.0f),
	  InputReceiverEnabled(true)
{
	// Placeholder planes and box stand until the first registration computes real ones.
	ViewArea.cameraPosition.set(0, 0, 0);
	for (u32 i = 0; i < SViewVolume::VF_PLANE_COUNT; ++i)
		ViewArea.planes[i].setPlane(core::vector3df(0, 1, 0), 0.0f);
	ViewArea.boundingBox = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	// With no scene manager set yet, the driver orientation step is skipped; onChangedSceneManager
	// rebuilds the projection once one is set.
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
	IsOrthogonal = isOrthogonal;
	// The matrix is kept exactly as given, without the driver's orientation step, until a setter
	// rebuilds it from the stored parameters and overwrites it.
	ViewArea.Matrices[video::ETS_PROJECTION] = projection;
}

const core::matrix4& CCameraSceneNode::getProjectionMatrix() const { return ViewArea.Matrices[video::ETS_PROJECTION]; }

const core::matrix4& CCameraSceneNode::getViewMatrix() const { return ViewArea.Matrices[video::ETS_VIEW]; }

bool CCameraSceneNode::OnEvent(const SEvent& event)
{
	// A disabled camera reports the event as unhandled, so it can pass on to other receivers.
	if (!InputReceiverEnabled)
		return false;
	// Animators are asked in list order, and the first enabled one that handles the event stops
	// the loop.
	for (core::list<ISceneNodeAnimator*>::ConstIterator it = Animators.begin(); it != Animators.end(); ++it)
		if ((*it)->isEventReceiverEnabled() && (*it)->OnEvent(event))
			return true;
	return false;
}

void CCameraSceneNode::setNearValue(f32 zn)
{
	ZNear = zn;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(f32 zf)
{
	ZFar = zf;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(f32 aspect)
{
	Aspect = aspect;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFOV(f32 fovy)
{
	Fovy = fovy;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setMAG(f32 mag)
{
	// Shares Fovy with setFOV; the orthogonal flag at rebuild time decides whether it is read as
	// an angle or a magnification.
	Fovy = mag;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
	core::matrix4& m = ViewArea.Matrices[video::ETS_PROJECTION];
	f32* p = m.pointer();
	for (u32 i = 0; i < 16; ++i)
		p[i] = 0.0f;
	if (isOrthogonal())
	{
		// Fovy holds the magnification here.
		p[0] = 2.0f / (2.0f * Fovy * Aspect);
		// Example: magnification 10 and aspect 2 give p[0] = 0.05 and p[5] = 0.1, a view 40 wide
		// and 20 high. Depth maps linearly from 0 at ZNear to 1 at ZFar.
		p[5] = 2.0f / (2.0f * Fovy);
		p[10] = 1.0f / (ZFar - ZNear);
		p[14] = ZNear / (ZNear - ZFar);
		p[15] = 1.0f;
	}
	else
	{
		// Left-handed perspective in the engine's row-vector convention.
		const f64 h = 1.0 / std::tan(static_cast<f64>(Fovy) * 0.5);
		// Example: a Fovy of pi/2 gives h = 1, and aspect 2 then gives p[0] = 0.5. p[11] copies
		// view depth into w, so depth runs from 0 at ZNear to 1 at ZFar after the divide.
		p[5] = static_cast<f32>(h);
		p[0] = static_cast<f32>(h / static_cast<f64>(Aspect));
		p[10] = ZFar / (ZFar - ZNear);
		p[11] = 1.0f;
		p[14] = -(ZNear * ZFar) / (ZFar - ZNear);
	}
	// The driver then adjusts the matrix in place for its current 3D orientation.
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver)
		driver->Orientation3DProjectionTransform(m.pointer(), driver->getOrientation3D());
}

void CCameraSceneNode::recalculateViewMatrix()
{
	const core::vector3df position = getAbsolutePosition();
	core::vector3df zaxis = Target - position;
	zaxis.normalize();
	core::vector3df up = UpVector;
	up.normalize();
	// Parallel view and up vectors would give no x axis: the up vector is tipped.
	if (core::equals(std::fabs(zaxis.dotProduct(up)), 1.0f, 0.000001f))
		up.X += 0.5f;

	// x = z x up (not up x z): the camera's x axis is mirrored, and billboards match it.
	core::vector3df xaxis = zaxis.crossProduct(up);
	xaxis.normalize();
	const core::vector3df yaxis = xaxis.crossProduct(zaxis);

	core::matrix4& view = ViewArea.Matrices[video::ETS_VIEW];
	f32* v = view.pointer();
	// The axes go into columns and the translation into the last row, so the camera position maps
	// to the origin.
	v[0] = xaxis.X;
	v[1] = yaxis.X;
	v[2] = zaxis.X;
	v[3] = 0.0f;
	v[4] = xaxis.Y;
	v[5] = yaxis.Y;
	v[6] = zaxis.Y;
	v[7] = 0.0f;
	v[8] = xaxis.Z;
	v[9] = yaxis.Z;
	v[10] = zaxis.Z;
	v[11] = 0.0f;
	v[12] = -xaxis.dotProduct(position);
	v[13] = -yaxis.dotProduct(position);
	v[14] = -zaxis.dotProduct(position);
	v[15] = 1.0f;
}

void CCameraSceneNode::OnRegisterSceneNode()
{
	// An invisible camera keeps last frame's matrices and hides its children.
	if (!isVisible())
		return;

	recalculateViewMatrix();
	core::matrix4& view = ViewArea.Matrices[video::ETS_VIEW];
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver)
		driver->Orientation3DViewTransform(view.pointer(), driver->getOrientation3D());

	// The combined matrix must be built before recalculateViewArea, which extracts the frustum
	// planes from slot 3.
	ViewArea.Matrices[3] = ViewArea.Matrices[video::ETS_PROJECTION] * view;
	ViewArea.Matrices[4] = view;
	// An identity view is its own inverse, so the inversion is skipped.
	if (!ViewArea.Matrices[4].getDefinitelyIdentityMatrix())
	{
		core::matrix4 inverse;
		// A singular view leaves the inverse equal to the view.
		if (view.getInverse(inverse))
			ViewArea.Matrices[4] = inverse;
	}
	recalculateViewArea();

	// Every visible camera updates its matrices, but only the active one registers to push them to
	// the driver.
	if (SceneManager && SceneManager->getActiveCamera() == this)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_CAMERA);
	ISceneNode::OnRegisterSceneNode();
}

void CCameraSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// These are the matrices from the latest registration.
	driver->setTransform(video::ETS_PROJECTION, ViewArea.Matrices[video::ETS_PROJECTION]);
	driver->setTransform(video::ETS_VIEW, ViewArea.Matrices[video::ETS_VIEW]);
}

void CCameraSceneNode::recalculateViewArea()
{
	ViewArea.cameraPosition = getAbsolutePosition();
	const core::matrix4& m = ViewArea.Matrices[3];
	// Rows in order: far, near, left, right, bottom and top, taken as combinations of the combined
	// matrix's columns; row i is stored at plane index i.
	const f32 planes[SViewVolume::VF_PLANE_COUNT][4] = {
		{m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]},
		{m[2], m[6], m[10], m[14]},
		{m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]},
		{m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]},
		{m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]},
		{m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]}};
	for (u32 i = 0; i < SViewVolume::VF_PLANE_COUNT; ++i)
	{
		core::plane3df& plane = ViewArea.planes[i];
		plane.Normal.set(planes[i][0], planes[i][1], planes[i][2]);
		plane.D = planes[i][3];
		const f32 length = plane.Normal.getLength();
		// A degenerate view has zero normals: they stay zero rather than becoming undefined.
		if (length == 0.0f)
			continue;
		// The negative scale normalises each plane and flips its normal outward, so D becomes a
		// signed distance.
		const f32 scale = -1.0f / length;
		plane.Normal *= scale;
		plane.D *= scale;
	}

	// For a perspective view the frustum lies inside the pyramid from the camera to the four far
	// corners, so these five points bound it.
	ViewArea.boundingBox.reset(ViewArea.cameraPosition);
	ViewArea.boundingBox.addInternalPoint(farCorner(ViewArea, SViewVolume::VF_TOP_PLANE, SViewVolume::VF_LEFT_PLANE));
	ViewArea.boundingBox.addInternalPoint(farCorner(ViewArea, SViewVolume::VF_TOP_PLANE, SViewVolume::VF_RIGHT_PLANE));
	ViewArea.boundingBox.addInternalPoint(
		farCorner(ViewArea, SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_LEFT_PLANE));
	ViewArea.boundingBox.addInternalPoint(
		farCorner(ViewArea, SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_RIGHT_PLANE));
}

f32 CCameraSceneNode::getRenderTargetAspect() const
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return kDefaultAspect;
	const core::dimension2d<s32>& size = driver->getCurrentRenderTargetSize();
	// An empty target has no aspect: 0 or infinity would poison the projection with inf/NaN.
	if (size.Width <= 0 || size.Height <= 0)
		return kDefaultAspect;
	return static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
}

void CCameraSceneNode::onChangedSceneManager()
{
	// A new scene manager may bring a different render target, so the aspect ratio and the
	// projection follow it.
	Aspect = getRenderTargetAspect();
	recalculateProjectionMatrix();
	recalculateViewArea();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addVector3d("Target", Target, false);
	out->addVector3d("UpVector", UpVector, false);
	out->addFloat("Fovy", Fovy, false);
	out->addFloat("Aspect", Aspect, false);
	out->addFloat("ZNear", ZNear, false);
	out->addFloat("ZFar", ZFar, false);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	// Missing attributes are taken as whatever values the attribute reader returns.
	Target = in->getAttributeAsVector3d("Target");
	UpVector = in->getAttributeAsVector3d("UpVector");
	Fovy = in->getAttributeAsFloat("Fovy");
	// "Aspect" is written but not read: the render target decides.
	Aspect = getRenderTargetAspect();
	ZNear = in->getAttributeAsFloat("ZNear");
	ZFar = in->getAttributeAsFloat("ZFar");
	recalculateProjectionMatrix();
	recalculateViewArea();
}

CCameraTargetTrackerSceneNode::CCameraTargetTrackerSceneNode(s32 id, const core::vector3df& position,
															 ISceneNode* target)
	: CCameraSceneNode(id, position, core::vector3df(0, 0, 100)), TargetNode(target)
{
	// The reference taken here is released in the destructor; a null target leaves an ordinary
	// camera.
	if (TargetNode)
		TargetNode->addReference();
}

CCameraTargetTrackerSceneNode::~CCameraTargetTrackerSceneNode()
{
	if (TargetNode)
		TargetNode->drop();
	TargetNode = nullptr;
}

void CCameraTargetTrackerSceneNode::render(void* value)
{
	if (TargetNode)
	{
		Target = TargetNode->getAbsolutePosition();
		// The node's own absolute position is refreshed before it is read on the next line.
		updateAbsolutePosition(false);
		// The direction's components taken as Euler angles in radians: a quirk kept on purpose.
		// Written straight into the rotation, so the cached relative matrix is not marked stale.
		Rotation = core::quaternion(Target - getAbsolutePosition());
	}
	// The new Target reaches the view matrix only at the next registration, because this frame's
	// view was already built.
	CCameraSceneNode::render(value);
}

} // namespace scene
} // namespace zad
