#pragma once
// A model of the MD3 format: surfaces stored once per key frame and tags (named attachment
// points) per key frame, blended on request into an output mesh and an output tag list.
#include "IAnimatedMesh.h"
#include "SMD3QuaterionTagList.h"

namespace zad
{
namespace scene
{

//! The model header as read.
struct SMD3Header
{
	c8 headerID[4];
	s32 Version;
	c8 fileName[64];
	s32 flags;
	s32 numFrames;
	s32 numTags;
	s32 numMeshes;
	s32 numMaxSkins;
	s32 frameStart;
	s32 tagStart;
	s32 tagEnd;
	s32 fileSize;
};

//! A surface header as read.
struct SMD3MeshHeader
{
	c8 meshID[4];
	c8 meshName[64];
	s32 flags;
	s32 numFrames;
	s32 numShader;
	s32 numVertices;
	s32 numTriangles;
	s32 offset_triangles;
	s32 offset_shaders;
	s32 offset_st;
	s32 vertexStart;
	s32 offset_end;
};

//! A key-frame vertex as stored: position in 1/64 units and a packed normal.
struct SMD3Vertex
{
	s16 position[3];
	u8 normal[2];
};

struct SMD3TexCoord
{
	f32 u;
	f32 v;
};

class SMD3MeshBuffer : public IReferenceCounted
{
public:
	SMD3MeshHeader MeshHeader;
	core::array<core::stringc> Shader;
	core::array<s32> Indices;
	core::array<SMD3Vertex> Vertices;
	core::array<SMD3TexCoord> Tex;
};

class SMD3Mesh : public IReferenceCounted
{
public:
	SMD3Mesh();
	~SMD3Mesh() override;

	SMD3Header MD3Header;
	core::stringc Name;
	core::array<SMD3MeshBuffer*> Buffer;
	SMD3QuaterionTagList TagList;
};

class IAnimatedMeshMD3 : public IAnimatedMesh
{
public:
	//! 2^shift animation frames per key frame; loop mode blends the last key frame into the first.
	virtual void setInterpolationShift(u32 shift, u32 loopMode) = 0;
	//! The tags blended for the frame, or null without a model.
	virtual SMD3QuaterionTagList* getTagList(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop) = 0;
	virtual SMD3Mesh* getOriginalMesh() = 0;
};

} // namespace scene
} // namespace zad
