#pragma once
// The object built for an image record: its id, a database copy and the image's current texture
// (the texture of a single image, or of the first key of an image list), not grabbed.
#include "IObject.h"
#include "IReferenceCounted.h"

namespace zad
{
namespace video
{
class ITexture;
}
namespace collada
{

class CImage : public IReferenceCounted, public IObject
{
public:
	CImage(const CColladaDatabase& database, const SImage& image, video::ITexture* texture)
		: IObject(database), Texture(texture), Image(image)
	{
		setObjectId(image.id());
	}

	const c8* getUID() const { return Id; }
	video::ITexture* Texture;
	SImage Image;
};

} // namespace collada
} // namespace zad
