#include "CCommonGLFunctions.h"

namespace zad
{
namespace video
{

SCommonGLFunctions& getCommonGLFunctions()
{
	static SCommonGLFunctions table;
	return table;
}

} // namespace video
} // namespace zad
