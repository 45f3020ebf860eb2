#pragma once
// Composes particle systems: the system part and the nine behaviour models around one shared
// context, constructed (and their parameters registered) in base order.
#include "IParticleSystem.h"
#include "PColorModel.h"
#include "PEmitterModel.h"
#include "PForcesModel.h"
#include "PGenerationModel.h"
#include "PLifeModel.h"
#include "PMotionModel.h"
#include "PRenderDataBillboardModel.h"
#include "PSizeModel.h"
#include "PSpinModel.h"
#include "SParticle.h"
#include "zadAllocator.h"

namespace zad
{
namespace ps
{

//! The library's allocation hooks.
inline void* PS_NEW(std::size_t bytes) { return ZadAlloc(bytes); }
inline void PS_FREE(void* block) { ZadFree(block); }

class PSManager
{
public:
	//! The one manager of the process.
	static PSManager& getInstance()
	{
		static PSManager instance;
		return instance;
	}

	//! A new system with every parameter at its default; the caller owns it and deletes it
	//! through the returned pointer.
	template <class P, template <class> class Gen, template <class> class Size, template <class> class Color,
			  template <class> class Emitter, template <class> class Motion, template <class> class Forces,
			  template <class> class Spin, template <class> class Life, template <class> class Render>
	IParticleSystem<P>* createParticleSystem()
	{
		class Mixin : public IParticleSystem<P>, public Gen<P>, public Size<P>, public Color<P>, public Emitter<P>,
					  public Motion<P>, public Forces<P>, public Spin<P>, public Life<P>, public Render<P>
		{
		};
		return new (EMH_DEFAULT) Mixin;
	}

	//! The system every Collada emitter uses.
	IParticleSystem<SParticle>* createParticleSystem()
	{
		return createParticleSystem<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel, PMotionModel,
									PForcesModel, PSpinModel, PLifeModel, PRenderDataBillboardModel>();
	}
};

typedef IParticleSystem<SParticle> CParticleSystem;

} // namespace ps
} // namespace zad
