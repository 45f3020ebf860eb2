/*
 * Keeps one dynamic light's data in step with its node. Each registration recomputes the
 * transformation, direction, position and culling box from the node's world transformation, then
 * registers the node in the light pass. Rendering hands the data to the driver. Attribute reading
 * and writing cover the colors, ranges, cone values and the type by name; values read take effect
 * at the next registration, which recomputes the derived fields.
 */
#include "CLightSceneNode.h"

#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

// A name's position matches the light type value the attributes store, and the null end marks the
// list's end for the enumeration readers.
const c8* const LightTypeNames[] = {"Point", "Spot", "Directional", "Ambient", nullptr};

namespace
{
//! A float channel as a byte, clamped to [0, 1] first (overbright lights are common, and a
//! cast of a value outside the byte's range is undefined); NaN gives 0.
u8 colorByte(f32 channel)
{
	if (!(channel > 0.0f))
		return 0;
	if (channel >= 1.0f)
		return 255;
	return static_cast<u8>(channel * 255.0f);
}
} // namespace

CLightSceneNode::CLightSceneNode(s32 id, const core::vector3df& position, video::SColorf color, f32 radius)
	: ILightSceneNode(id, position)
{
	LightData.AmbientColor = video::SColorf(0.0f, 0.0f, 0.0f, 1.0f);
	LightData.DiffuseColor = color;
	// Specular lies 30% of the way from diffuse to full: a diffuse red of 0.5 gives 0.65, and 1
	// gives 1.
	LightData.SpecularColor = video::SColorf(0.3f + 0.7f * color.r, 0.3f + 0.7f * color.g, 0.3f + 0.7f * color.b,
											 0.3f + 0.7f * color.a);
	LightData.Attenuation = core::vector3df(1.0f, 0.0f, 0.0f);
	LightData.Radius = radius;
	LightData.OuterCone = 45.0f;
	LightData.InnerCone = 0.0f;
	LightData.Falloff = 2.0f;
	LightData.Transformation.makeIdentity();
	LightData.Position = core::vector3df(0.0f, 0.0f, 0.0f);
	LightData.Direction = core::vector3df(0.0f, 0.0f, 1.0f);
	LightData.Type = video::ELT_POINT;
	LightData.CastShadows = true;
	// Fills the box and culling for the initial point type.
	doLightRecalc();
}

void CLightSceneNode::doLightRecalc()
{
	const core::matrix4& m = getAbsoluteTransformation();
	LightData.Transformation = m;
	if (LightData.Type == video::ELT_SPOT || LightData.Type == video::ELT_DIRECTIONAL)
	{
		// The transformed local z axis, read from elements 8 to 10; with no rotation or scale it
		// is (0, 0, 1).
		LightData.Direction = core::vector3df(m[8], m[9], m[10]);
		const f32 length = LightData.Direction.getLength();
		// A zero-length axis, as under a zero scale, is left as it is rather than divided by zero.
		if (length != 0.0f)
			LightData.Direction /= length;
	}
	// Ambient lights match neither branch, so their box, culling and position keep their last
	// values.
	if (LightData.Type == video::ELT_POINT || LightData.Type == video::ELT_SPOT)
	{
		// Half the square of the radius, not the radius: kept as the lights were always sized.
		const f32 h = LightData.Radius * LightData.Radius * 0.5f;
		// A radius of 10 gives h = 50: a box 100 wide, centred on the node.
		BBox = core::aabbox3df(-h, -h, -h, h, h, h);
		setAutomaticCulling(EAC_BOX);
		LightData.Position = getAbsolutePosition();
	}
	else if (LightData.Type == video::ELT_DIRECTIONAL)
	{
		// A directional light has no extent and is never culled.
		BBox = core::aabbox3df(0, 0, 0, 0, 0, 0);
		setAutomaticCulling(EAC_OFF);
	}
}

void CLightSceneNode::OnRegisterSceneNode()
{
	// Recomputed before registering so the light pass uses current data.
	doLightRecalc();
	if (isVisible() && SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_LIGHT, nullptr, 0x7FFFFFFF);
	ISceneNode::OnRegisterSceneNode();
}

void CLightSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// Bit 1 of the debug flags draws the light's extent, unlit.
	if (DebugDataVisible & 1)
	{
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		video::SMaterial material;
		material.setFlag(video::EMF_LIGHTING, false);
		driver->setMaterial(material);
		const video::SColorf& d = LightData.DiffuseColor;
		// The bytes go in alpha, red, green, blue order, as the color's constructor takes them;
		// overbright channels show as 255.
		const video::SColor color(colorByte(d.a), colorByte(d.r), colorByte(d.g), colorByte(d.b));
		if (LightData.Type == video::ELT_POINT || LightData.Type == video::ELT_SPOT)
			driver->draw3DBox(BBox, color);
		else if (LightData.Type == video::ELT_DIRECTIONAL)
			driver->draw3DLine(core::vector3df(0, 0, 0), LightData.Direction * LightData.Radius, color);
	}
	// Handed to the driver on every render, with or without the debug drawing.
	driver->addDynamicLight(LightData);
}

void CLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// The base part runs first, even with a null target.
	ILightSceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addColorf("AmbientColor", LightData.AmbientColor);
	out->addColorf("DiffuseColor", LightData.DiffuseColor);
	out->addColorf("SpecularColor", LightData.SpecularColor);
	out->addVector3d("Attenuation", LightData.Attenuation);
	out->addFloat("Radius", LightData.Radius);
	out->addFloat("OuterCone", LightData.OuterCone);
	out->addFloat("InnerCone", LightData.InnerCone);
	out->addFloat("Falloff", LightData.Falloff);
	out->addBool("CastShadows", LightData.CastShadows);
	// Type values 0 to 3 are written by name; any other value is written as an empty literal.
	if (LightData.Type <= 3)
		out->addEnum("LightType", static_cast<s32>(LightData.Type), LightTypeNames);
	else
		out->addEnum("LightType", "", LightTypeNames);
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	LightData.AmbientColor = in->getAttributeAsColorf("AmbientColor");
	LightData.DiffuseColor = in->getAttributeAsColorf("DiffuseColor");
	LightData.SpecularColor = in->getAttributeAsColorf("SpecularColor");
	// Optional: an absent attribute keeps the present value, while the colors, radius, shadow flag
	// and type are always read.
	if (in->existsAttribute("Attenuation"))
		LightData.Attenuation = in->getAttributeAsVector3d("Attenuation");
	if (in->existsAttribute("OuterCone"))
		LightData.OuterCone = in->getAttributeAsFloat("OuterCone");
	if (in->existsAttribute("InnerCone"))
		LightData.InnerCone = in->getAttributeAsFloat("InnerCone");
	if (in->existsAttribute("Falloff"))
		LightData.Falloff = in->getAttributeAsFloat("Falloff");
	LightData.Radius = in->getAttributeAsFloat("Radius");
	LightData.CastShadows = in->getAttributeAsBool("CastShadows");
	LightData.Type = static_cast<u32>(in->getAttributeAsEnumeration("LightType", LightTypeNames));
	// The base is read last; direction, position and box wait for the next registration's
	// recompute.
	ILightSceneNode::deserializeAttributes(in, options);
}

ISceneNode* CLightSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
	(void)newParent;
	(void)newManager;
	// The constructor's derived values are overwritten next, so specular and the other data come
	// from this light.
	CLightSceneNode* copy = new CLightSceneNode(ID, Position, LightData.DiffuseColor, LightData.Radius);
	copy->cloneMembers(this);
	copy->LightData = LightData;
	copy->BBox = BBox;
	return copy;
}

} // namespace scene
} // namespace zad
