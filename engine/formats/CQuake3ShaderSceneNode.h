#pragma once
// Draws one mesh buffer of a Quake 3 level with one shader: every frame the shader's lines
// deform a working copy of the geometry, set its colours and texture coordinates, and each
// textured stage draws it with its own blend, depth and texture-matrix settings.
#include "CMeshBuffer.h"
#include "IQ3Shader.h"
#include "ISceneNode.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
struct SSceneNodeArgs;

class CQuake3ShaderSceneNode : public ISceneNode
{
public:
	//! The caller checked canDraw: a two-texture-coordinate buffer and a shader of two or more
	//! groups.
	CQuake3ShaderSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id, io::IFileSystem* fileSystem,
						   IMeshBuffer* buffer, const quake3::SShader* shader);
	~CQuake3ShaderSceneNode() override;

	//! Whether a node can be made of the buffer and shader.
	static bool canDraw(const IMeshBuffer* buffer, const quake3::SShader* shader);
	//! The scene manager's maker of ESSN_QUAKE3_SHADER: null (logged) when canDraw refuses.
	static ISceneNode* create(const SSceneNodeArgs& args);

	void OnRegisterSceneNode() override;
	void OnAnimate(u32 timeMs) override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return DrawBuffer->getBoundingBox(); }
	//! The buffer's material with the group's current animation frame; past the count, the
	//! buffer's material without one.
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return StageTextures.size(); }

	bool isTransparent() const;
	//! Animates group k: rewrites the working buffer and leaves the group's texture matrix in M.
	void animate(u32 stage, core::matrix4& texture);
	//! Texture coordinates of the working buffer through the matrix (clamped with mode 0).
	void transformtex(const core::matrix4& m, u32 addressMode);

	struct SQ3Texture
	{
		SQ3Texture() : FrameIndex(0), FrameRate(0.0f), ClampMode(0) {}

		core::array<video::ITexture*> Frames;
		u32 FrameIndex;
		f32 FrameRate;
		s32 ClampMode;
	};

	const CMeshBuffer<video::S3DVertex>* getDrawBuffer() const { return DrawBuffer; }
	const core::array<SQ3Texture>& getStageTextures() const { return StageTextures; }
	f32 getTimeSeconds() const { return TimeSeconds; }

private:
	void cloneBuffer(const CMeshBuffer<video::S3DVertex2TCoords>* buffer);
	void loadTextures(io::IFileSystem* fileSystem);
	void vertextransform_wave(f32 dt, quake3::SModifierFunction& function);
	void vertextransform_bulge(f32 dt, quake3::SModifierFunction& function);
	void vertextransform_autosprite(f32 dt, quake3::SModifierFunction& function);
	void vertextransform_rgbgen(f32 dt, quake3::SModifierFunction& function);
	void vertextransform_tcgen(f32 dt, quake3::SModifierFunction& function);
	const core::matrix4* viewMatrix(u32 index) const;

	//! What a group's lines say about drawing it; the shader never changes, so it is read once.
	struct SStageState
	{
		quake3::SBlendFunc Blend;
		u32 DepthFunction;
		bool DepthWrite;
		//! Its first entry of LineCodes.
		u32 FirstLine;
	};
	//! A line's modifier and function keywords, and where its numbers start.
	struct SLineCode
	{
		s32 Modifier;
		s32 SubModifier;
		u32 Numbers;
	};
	void readStageStates();

	CMeshBuffer<video::S3DVertex>* DrawBuffer;
	CMeshBuffer<video::S3DVertex2TCoords>* SourceBuffer;
	const quake3::SShader* ShaderRef;
	core::array<SQ3Texture> StageTextures;
	f32 TimeSeconds;
	video::SMaterial ReportedMaterial;
	core::array<SStageState> StageStates;
	core::array<SLineCode> LineCodes;
	bool TransparentSurface;
	//! The material the stages are drawn with, kept so that its texture matrix is not
	//! allocated every frame.
	video::SMaterial DrawMaterial;
	//! The generator whose coordinates the working buffer holds: the first pair or the second
	//! are copied again only when another generator wrote them in between.
	s32 CurrentTcGen;
};

} // namespace scene
} // namespace zad
