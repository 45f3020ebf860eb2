/*
 * Finishes the set-up of static level objects after GameObject::InitPost. Decor and floors get
 * boxes sized from their meshes, and animated decor either starts a looping clip or hides. ColBox
 * gets a scaled box plus a collision body.
 */
#include "Decor.h"

#include "ObjectHost.h"
#include "RenderObject.h"

namespace
{
// Callers check the render object first; the mesh box becomes the local box, from which the
// absolute box is rebuilt.
void boxFromMesh(GameObject& object)
{
	aabb<float> box;
	object.GetRenderObject()->GetMeshBox(box);
	object.m_localBox = box;
	object.UpdateAbsoluteAABB();
}
} // namespace

void Decor::InitPost()
{
	GameObject::InitPost();
	if (!m_renderObject)
		return;
	m_renderObject->EnableFog(true);
	boxFromMesh(*this);
}

void AnimatedDecor::InitPost()
{
	Decor::InitPost();
	if (!MeetCondition())
	{
		SetVisible(false);
		return;
	}
	if (!m_renderObject)
		return;
	m_renderObject->PlayBuiltinAnim(0, true);
	Update();
}

void Floor::InitPost()
{
	GameObject::InitPost();
	SetVisible(false);
	if (!m_renderObject)
		return;
	boxFromMesh(*this);
	m_renderObject->SetVisible(false);
}

ColBox::ColBox() : m_dimensions(0, 0, 0) {}

void ColBox::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("dimensions", m_dimensions, Point3D<float>(200, 200, 200));
}

void ColBox::InitPost()
{
	GameObject::InitPost();
	// The default of 200 per axis with scale (2,1,1) gives 400 × 200 × 200, a box from
	// (-200,-100,-100) to (200,100,100).
	m_dimensions = Point3D<float>(m_dimensions.x * m_scale.x, m_dimensions.y * m_scale.y, m_dimensions.z * m_scale.z);
	const Point3D<float> half = m_dimensions * 0.5f;
	m_localBox = aabb<float>(Point3D<float>() - half, half);
	UpdateAbsoluteAABB();
	IObjectHost* host = GetObjectHost();
	IObjectWorld* world = host ? host->GetWorld() : nullptr;
	if (world)
		SetPhysicalObject(world->createColmapBody(this, m_dimensions));
}
