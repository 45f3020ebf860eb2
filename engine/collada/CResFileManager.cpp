#include "CResFileManager.h"

namespace zad
{
namespace collada
{
CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(DozazeviDevice* device) : Device(device)
{
	s_Inst = this;
}

CResFileManager::~CResFileManager()
{
	if (s_Inst == this)
		s_Inst = nullptr;
}
} // namespace collada
} // namespace zad
