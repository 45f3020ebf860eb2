// Animation construction of the database: the bound track and the sampler of each channel
// type, and a file's animator with its tracks, animated image lists and triggered events.
#include "AnimationTrackMaterials.h"
#include "AnimationTrackValues.h"
#include "CColladaDatabase.h"
#include "CResFileManager.h"
#include "ColladaSceneNodeAnimator.h"
#include "os.h"

namespace zad
{
namespace collada
{

// Maps a channel type to a shared stateless sampler in a fixed order: the listed cases, then types
// 28 through 46 to the float sampler, then the texture-transform range, then getColorSampler. The
// order matters. Type 33 lies in 28..46 but gets the vector sampler from the switch. Because the
// float range is tested before the texture range, a type in both ranges gets the float sampler.
IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(u32 t)
{
	using namespace animation_track;
	switch (t)
	{
	case 1:
		return &CPositionEx::s_Instance;
	case 2:
		return &CPositionXEx::s_Instance;
	case 3:
		return &CPositionYEx::s_Instance;
	case 4:
		return &CPositionZEx::s_Instance;
	case 5:
		return &CQuaternionEx::s_Instance;
	case 9:
		return &CQuaternionAngleEx::s_Instance;
	case 10:
		return &CVector3dEx::s_Instance;
	case 14:
		return &CWeightEx::s_Instance;
	case 16:
		return &CLightColorEx::s_Instance;
	case 20:
		return &CVisibilityEx::s_Instance;
	case 26:
		return &CTransparencyEx::Instance;
	case 33:
	case 39:
		return &CVector3dEx::s_Instance;
	default:
		break;
	}
	if (t >= 28 && t <= 46)
		return &CFloatEx::s_Instance;
	if (t >= SChannel::ETextureOffsetU && t <= SChannel::ETextureScaleV)
		return &CTextureTransformEx::s_Instance;
	return getColorSampler(t);
}

IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SChannel& channel)
{
	return channel ? getAnimationTrackEx(channel.type()) : nullptr;
}

IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SAnimation& animation)
{
	// Only the first channel of the animation decides the sampler.
	return animation ? getAnimationTrackEx(animation.firstChannel()) : nullptr;
}

namespace
{
// Chooses the track class from the first channel's type in the same order as getAnimationTrackEx.
// The switch here also takes types 11 to 13 and 15. For example, type 12 makes a CPositionY, and
// type 40, which is in no case, makes a CFloat.
CAnimationTrack* newTrack(const SAnimation& a, const CColladaDatabase& db)
{
	using namespace animation_track;
	const u32 t = a.firstChannel().type();
	switch (t)
	{
	case 1:
	case 10:
		return new CPosition(a);
	case 2:
	case 11:
		return new CPositionX(a);
	case 3:
	case 12:
		return new CPositionY(a);
	case 4:
	case 13:
		return new CPositionZ(a);
	case 5:
		return new CQuaternion(a);
	case 9:
		return new CQuaternionAngle(a);
	case 14:
		return new CWeight(a);
	case 15:
	{
		// The image whose list holds this animation gives the texture table; a channel of the
		// animation library held by no image still plays its keys, with no texture to show.
		const res::vector<SImage> images = db.getRoot().images();
		// The index passed on is that of the first image whose list animation equals this one, and
		// -1 means no image holds it.
		for (s32 i = 0; i < images.size(); ++i)
			if (images[i].list().animation() == a)
				return new CImageFileList(a, db, i);
		return new CImageFileList(a, db, -1);
	}
	case 16:
		return new CLightColor(a);
	case 20:
		return new CVisibility(a);
	case 26:
		return new CTransparency(a);
	case 33:
	case 39:
		return new CVector3d(a);
	default:
		break;
	}
	if (t >= 28 && t <= 46)
		return new CFloat(a);
	if (t >= SChannel::ETextureOffsetU && t <= SChannel::ETextureScaleV)
		return new CTextureTransform(a);
	return createColorTrack(t, a);
}
} // namespace

CAnimationTrack* CColladaDatabase::constructAnimation(const SAnimation& animation) const
{
	// The index and id overloads also give null here for an index out of range or an unknown id,
	// because their lookup returns a null record.
	if (!animation || !ResFile)
		return nullptr;
	CAnimationTrack* const track = newTrack(animation, *this);
	// A null from newTrack passes straight through. A keyless track is released with drop because
	// the caller never receives it.
	if (track && !track->hasKeys())
	{
		// A channel without keys has nothing to sample.
		os::Printer::log("Animation without keys skipped", animation.id() ? animation.id() : "", ELL_WARNING);
		track->drop();
		return nullptr;
	}
	return track;
}

CAnimationTrack* CColladaDatabase::constructAnimation(s32 index) const { return constructAnimation(getAnimation(index)); }

CAnimationTrack* CColladaDatabase::constructAnimation(const c8* id) const { return constructAnimation(getAnimation(id)); }

CSceneNodeAnimator* CColladaDatabase::constructAnimator() const
{
	if (!ResFile)
		return nullptr;
	// Image lists are counted because a file with only lists or only triggered events still needs
	// an animator. For example, with no animations, two images of which one is a list, and no
	// events, lists is 1, so an animator with one track is built.
	const SCollada root = getRoot();
	const res::vector<SImage> images = root.images();
	s32 lists = 0;
	for (s32 i = 0; i < images.size(); ++i)
		lists += images[i].isList() ? 1 : 0;
	const res::vector<SAnimation> animations = root.animations();
	if (animations.empty() && lists == 0 && !root.triggeredEvents())
		return nullptr;
	CSceneNodeAnimator* const animator = Factory->createAnimator(*this, root.clipLibrary());
	if (!animator)
		return nullptr;
	// Each track gives up its construction reference once added, and a track that constructs to
	// null is skipped without stopping the loop.
	for (s32 i = 0; i < animations.size(); ++i)
		if (CAnimationTrack* const track = constructAnimation(animations[i]))
		{
			animator->addAnimationTrack(track);
			track->drop();
		}
	// The events manager is set, or cleared to null, between the library tracks and the image-list
	// tracks. It takes the animator's callback and user data as they stand at this point.
	animator->setEventsManager(root.triggeredEvents() ? new CEventsManager(root.triggeredEvents(),
																		   animator->getEventsCallback(),
																		   animator->getEventsUserData())
													  : nullptr);
	// A second pass adds each image list's track, so these follow the library tracks.
	for (s32 i = 0; i < images.size(); ++i)
		if (images[i].isList())
			if (CAnimationTrack* const track = constructAnimation(images[i].list().animation()))
			{
				animator->addAnimationTrack(track);
				track->drop();
			}
	return animator;
}

namespace
{
template <class Build>
CSceneNodeAnimator* buildFromLoaded(CResFile* file, CColladaFactory* factory, Build build)
{
	// Null when the load failed, including when no manager instance exists.
	if (!file)
		return nullptr;
	// Auto-unload stays off for this whole scope, so the temporary database's destructor at the
	// closing brace leaves the file loaded.
	CResFileManager::SAutoUnloadOff off;
	CSceneNodeAnimator* result;
	{
		// A null factory falls back to the default one.
		const CColladaDatabase database(file, factory ? factory : &CColladaDatabase::DefaultFactory);
		result = build(database);
	}
	return result;
}
} // namespace

CSceneNodeAnimator* CColladaDatabase::constructAnimator(const c8* fileName, CColladaFactory* factory)
{
	CResFile* const file = CResFileManager::s_Inst ? CResFileManager::s_Inst->load(fileName, false, nullptr) : nullptr;
	return buildFromLoaded(file, factory, [](const CColladaDatabase& db) { return db.constructAnimator(); });
}

CSceneNodeAnimator* CColladaDatabase::constructAnimator(io::IReadFile* file, bool inPlace, CColladaFactory* factory)
{
	CResFile* const loaded =
		CResFileManager::s_Inst ? CResFileManager::s_Inst->load(file, false, nullptr, inPlace) : nullptr;
	return buildFromLoaded(loaded, factory, [](const CColladaDatabase& db) { return db.constructAnimator(); });
}

CSceneNodeAnimator* CColladaDatabase::constructAnimator(io::IReadFile* file, CColladaFactory* factory)
{
	return constructAnimator(file, false, factory);
}

} // namespace collada
} // namespace zad
