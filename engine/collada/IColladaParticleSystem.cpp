/*
 * Keeps the installed particle-system maker in one file-level pointer that starts null.
 */
#include "IColladaParticleSystem.h"

namespace zad
{
namespace collada
{

namespace
{
ColladaParticleSystemMaker g_particleSystemMaker = nullptr;
}

void setColladaParticleSystemMaker(ColladaParticleSystemMaker maker) { g_particleSystemMaker = maker; }

ColladaParticleSystemMaker getColladaParticleSystemMaker() { return g_particleSystemMaker; }

} // namespace collada
} // namespace zad
