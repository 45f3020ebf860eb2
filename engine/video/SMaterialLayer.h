#pragma once
// One texture layer of a material: a texture with a reference held, and a texture matrix that
// exists only once somebody needs a non-identity one (null means identity).
#include "ITexture.h"
#include "matrix4.h"

namespace zad
{
namespace video
{

class SMaterialLayer
{
public:
	SMaterialLayer() : Texture(nullptr), TextureMatrix(nullptr) {}

	SMaterialLayer(const SMaterialLayer& other) : Texture(nullptr), TextureMatrix(nullptr)
	{
		*this = other;
	}

	~SMaterialLayer()
	{
		delete TextureMatrix;
		if (Texture)
			Texture->drop();
	}

	//! The new texture is grabbed before the old one is dropped, so self-assignment is safe;
	//! the matrix is copied into storage of this layer's own.
	SMaterialLayer& operator=(const SMaterialLayer& other)
	{
		if (other.Texture)
			other.Texture->addReference();
		if (Texture)
			Texture->drop();
		Texture = other.Texture;

		if (!other.TextureMatrix)
		{
			delete TextureMatrix;
			TextureMatrix = nullptr;
		}
		else if (TextureMatrix)
		{
			if (TextureMatrix != other.TextureMatrix)
				*TextureMatrix = *other.TextureMatrix;
		}
		else
			TextureMatrix = new core::matrix4(*other.TextureMatrix);
		return *this;
	}

	//! The matrix for writing: allocated (as identity) on first use.
	core::matrix4& getTextureMatrix()
	{
		if (!TextureMatrix)
			TextureMatrix = new core::matrix4(core::IdentityMatrix);
		return *TextureMatrix;
	}

	const core::matrix4& getTextureMatrix() const
	{
		return TextureMatrix ? *TextureMatrix : core::IdentityMatrix;
	}

	void setTextureMatrix(const core::matrix4& matrix)
	{
		if (TextureMatrix)
			*TextureMatrix = matrix;
		else
			TextureMatrix = new core::matrix4(matrix);
	}

	//! Held reference; replace it through SMaterial::setTexture, which marks the sort key.
	ITexture* Texture;
	//! Owned; null means identity.
	core::matrix4* TextureMatrix;
};

} // namespace video
} // namespace zad
