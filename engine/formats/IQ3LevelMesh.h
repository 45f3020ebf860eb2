#pragma once
// A Quake 3 level: three meshes (geometry grouped by texture and lightmap, faces drawn with a
// shader, and an empty third), the shader list the faces refer to, and the entity list.
#include "IAnimatedMesh.h"
#include "IQ3Shader.h"

namespace zad
{
namespace scene
{

//! The mesh type a level mesh reports.
const E_ANIMATED_MESH_TYPE Q3_LEVEL_MESH_TYPE = EAMT_BSP;

class IQ3LevelMesh : public IAnimatedMesh
{
public:
	//! Drops mesh 0, 1 or 2; other indices do nothing.
	virtual void releaseMesh(s32 index) = 0;
	//! A shader of the list by name; with fileLoad true the name is a script file to read.
	virtual const quake3::SShader* getShader(const c8* name, bool fileLoad = true) = 0;
	//! The shader at the low 16 bits of the index, or null.
	virtual const quake3::SShader* getShader(u32 index) const = 0;
	//! The entities, sorted by class name.
	virtual core::array<quake3::SShader>& getEntityList() = 0;
};

} // namespace scene
} // namespace zad
