#pragma once
// What a material renderer may ask of the driver while it sets its states.
#include "SMaterial.h"

namespace zad
{
namespace video
{

class IVideoDriver;

class IMaterialRendererServices
{
public:
	virtual ~IMaterialRendererServices() {}
	virtual void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
									  bool resetAllRenderstates) = 0;
	virtual bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) = 0;
	virtual void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) = 0;
	virtual bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) = 0;
	virtual void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) = 0;
	virtual IVideoDriver* getVideoDriver() = 0;
};

} // namespace video
} // namespace zad
