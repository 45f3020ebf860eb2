#pragma once
// The process-wide cache of loaded resource files (the least the device needs so far: it
// exists as the global instance; the scene database completes this class).
#include "IReferenceCounted.h"

namespace zad
{
class DozazeviDevice;
namespace collada
{
class CResFileManager : public IReferenceCounted
{
public:
	explicit CResFileManager(DozazeviDevice* device);
	~CResFileManager() override;

	static CResFileManager* s_Inst;

private:
	DozazeviDevice* Device;
};
} // namespace collada
} // namespace zad
