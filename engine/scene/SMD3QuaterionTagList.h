#pragma once
// Named attachment points of an MD3 model at one moment: a position and a rotation each.
#include "IReferenceCounted.h"
#include "quaternion.h"
#include "vector3d.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace scene
{

struct SMD3QuaterionTag
{
	SMD3QuaterionTag() {}
	SMD3QuaterionTag(const core::stringc& name, const core::vector3df& position, const core::quaternion& rotation)
		: Name(name), position(position), rotation(rotation)
	{
	}

	core::stringc Name;
	core::vector3df position;
	core::quaternion rotation;
};

class SMD3QuaterionTagList : public virtual IReferenceCounted
{
public:
	u32 size() const { return Container.size(); }
	//! No bound check: index must be below size.
	SMD3QuaterionTag& operator[](u32 index) { return Container[index]; }
	const SMD3QuaterionTag& operator[](u32 index) const { return Container[index]; }
	void push_back(const SMD3QuaterionTag& tag) { Container.push_back(tag); }
	//! The first tag of exactly that name (letter case and length count), or null.
	SMD3QuaterionTag* get(const core::stringc& name)
	{
		for (u32 i = 0; i < Container.size(); ++i)
			if (Container[i].Name == name)
				return &Container[i];
		return nullptr;
	}

	core::array<SMD3QuaterionTag> Container;
};

} // namespace scene
} // namespace zad
