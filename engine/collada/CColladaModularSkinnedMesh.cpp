/*
 * Keeps one slot per equipment category of a modular skin record and fills each slot with at most
 * one skinned module built from the database. It merges the selected modules into one mesh buffer
 * per distinct drawn material. Every change of selection or slot count goes through updateBuffer,
 * which regroups the modules and calls layOut per group to size the storage, copy texture
 * coordinates, colours and rebased 16-bit indices, and wrap the result in a buffer reference. At
 * draw time onPrepareBufferForRendering obtains a process buffer, and skin lets each module write
 * its positions and normals straight into its range of the merged records. Ids and Modules run in
 * parallel, one entry per slot, and resizeSlots keeps them the same length.
 */
#include "CColladaModularSkinnedMesh.h"

#include "CColladaMorphingMesh.h"
#include "CMaterial.h"
#include "IRootSceneNode.h"
#include "os.h"

#include <cstdio>
#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
const c8 k_logSource[] = "CColladaModularSkinnedMesh";
//! Slots beyond this are refused: a record cannot ask for more equipment slots than this.
const u32 k_maximumSlots = 256;
// Compared with the summed vertex count of one merged buffer; exactly 65536 still passes, since
// indices 0 to 65535 fit in a u16.
const u64 k_maximumMergedVertices = 65536;

// Only buffers with separate component arrays can be merged or read here; any other vertex type,
// or a null buffer, yields null and the caller skips that module.
const video::S3DVertexComponentArrays* streamsOf(IMeshBuffer* b)
{
	if (!b || b->getVertexType() != video::EVT_COMPONENT_ARRAYS)
		return nullptr;
	return static_cast<const video::S3DVertexComponentArrays*>(static_cast<const IMeshBuffer*>(b)->getVertices());
}

//! A quantized texture coordinate pair through the stream's decode values.
template <class T>
void decodeTexCoord(const video::S3DVertexComponentArrays::STexCoordStream& s, const u8* p, f32 out[2])
{
	// memcpy rather than a pointer cast keeps the read valid at any alignment of the packed source
	// record.
	T q[2];
	std::memcpy(q, p, sizeof(q));
	// Example: an unsigned byte 128 with scale 1/256 and offset 0 decodes to 0.5.
	out[0] = q[0] * s.Scale[0] + s.Offset[0];
	out[1] = q[1] * s.Scale[1] + s.Offset[1];
}

//! Texture coordinate v of a stream as two floats, quantized types through their decode values.
void readTexCoord(const video::S3DVertexComponentArrays::STexCoordStream& s, u32 v, f32 out[2])
{
	// Widened to 64 bits before the multiply so that a large vertex index times the stride cannot
	// wrap in 32 bits.
	const u8* const p = static_cast<const u8*>(s.Pointer) + static_cast<u64>(v) * s.Stride;
	switch (s.Type)
	{
	case video::EVCT_BYTE:
		return decodeTexCoord<s8>(s, p, out);
	case video::EVCT_UNSIGNED_BYTE:
		return decodeTexCoord<u8>(s, p, out);
	case video::EVCT_SHORT:
		return decodeTexCoord<s16>(s, p, out);
	case video::EVCT_UNSIGNED_SHORT:
		return decodeTexCoord<u16>(s, p, out);
	// Any other type is taken as two floats already and copied as its eight bytes.
	default:
		std::memcpy(out, p, 8);
		return;
	}
}
} // namespace

// The unnamed bool and driver parameters are not used; the bounding box starts as a unit cube
// around the origin and is marked dirty.
CColladaModularSkinnedMesh::CColladaModularSkinnedMesh(const collada::CColladaDatabase& database,
													   const collada::SInstanceModularSkin& instance,
													   collada::IRootSceneNode* root, s32 policy, bool,
													   video::IVideoDriver*)
	: IColladaSkinnedMesh(database), Instance(instance), Root(root), Policy(policy == 0 ? EBP_EXACT : EBP_GROW),
	  Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), BoxDirty(true)
{
	SkinningEnabled = true;
	const s32 categories = getCategoryCount();
	// A negative extra count adds no slots. Example: 5 categories and 3 extra give 8 slots; 250
	// and 10 give 260, which is cut to 256 with a refusal logged.
	const s32 extra = Instance.extraCount() > 0 ? Instance.extraCount() : 0;
	u64 slots = static_cast<u64>(categories) + static_cast<u64>(extra);
	if (slots > k_maximumSlots)
	{
		collada::CColladaDatabase::refusePart("Modular skin asks for too many slots: the extra ones are left out",
											  Database.getFileName(), k_logSource);
		slots = k_maximumSlots;
	}
	resizeSlots(static_cast<u32>(slots));
	// Slots beyond the category list have no category record and start empty.
	for (s32 c = 0; c < categories && static_cast<u32>(c) < Ids.size(); ++c)
	{
		// Category records are 16 bytes apart; the text at offset 4 is looked up as the module to
		// start with, and an unknown or absent name gives -1.
		const s32 m = getModuleId(c, Instance.categories().advanced(16u * static_cast<u32>(c)).text(4));
		// Fresh slots hold -1, so a category without a start module is skipped here and stays
		// empty.
		if (m == Ids[static_cast<u32>(c)])
			continue;
		dropModule(static_cast<u32>(c));
		if (m != -1)
		{
			Modules[static_cast<u32>(c)] = buildModule(c, m);
			if (Modules[static_cast<u32>(c)])
				Ids[static_cast<u32>(c)] = m;
		}
		// Each category with a start module merges again at once; the loop is bounded by
		// Ids.size() too, because the slot count may have been cut to 256.
		updateBuffer(!ProcessBufferHeld);
	}
	// Computed eagerly here so BoxDirty is already cleared before the first draw.
	computeBoundingBox();
}

CColladaModularSkinnedMesh::~CColladaModularSkinnedMesh()
{
	// Merged buffers are freed before the modules whose geometry they were built from are
	// released.
	clearMerged();
	for (u32 i = 0; i < Modules.size(); ++i)
		dropModule(i);
}

s32 CColladaModularSkinnedMesh::getCategoryCount() const
{
	// A count that is zero, negative, or whose 16-byte records do not all lie inside the resource
	// counts as no categories; the byte length is capped at the u32 maximum so the check cannot
	// overflow.
	const s32 n = Instance ? Instance.categoryCount() : 0;
	if (n <= 0 || !Instance.categories().has(0, static_cast<u32>(std::min<u64>(static_cast<u64>(n) * 16, 0xffffffffu))))
		return 0;
	return n;
}

s32 CColladaModularSkinnedMesh::getCategoryModuleCount(s32 category) const
{
	if (category < 0 || category >= getCategoryCount())
		return 0;
	const res::Record c = Instance.categories().advanced(16u * static_cast<u32>(category));
	// Offset 8 of a category record holds its module count and offset 12 points to a table of
	// 8-byte module entries, which must lie wholly inside the resource before the count is
	// trusted.
	const s32 n = c.readS32(8);
	if (n <= 0 || !c.pointer(12).has(0, static_cast<u32>(std::min<u64>(static_cast<u64>(n) * 8, 0xffffffffu))))
		return 0;
	return n;
}

const c8* CColladaModularSkinnedMesh::getCategoryName(s32 category) const
{
	if (category < 0 || category >= getCategoryCount())
		return nullptr;
	return Instance.categories().advanced(16u * static_cast<u32>(category)).text(0);
}

s32 CColladaModularSkinnedMesh::getCategoryId(const c8* name) const
{
	if (!name)
		return -1;
	// Linear search by exact string match; the first category of that name wins, so later
	// duplicates cannot be selected by name.
	for (s32 c = 0; c < getCategoryCount(); ++c)
	{
		const c8* const own = getCategoryName(c);
		if (own && std::strcmp(own, name) == 0)
			return c;
	}
	return -1;
}

collada::SInstanceController CColladaModularSkinnedMesh::moduleInstance(s32 category, s32 module) const
{
	if (module < 0 || module >= getCategoryModuleCount(category))
		return collada::SInstanceController();
	const res::Record c = Instance.categories().advanced(16u * static_cast<u32>(category));
	// The controller instance is reached through the pointer at offset 4 of the module's 8-byte
	// entry; an out-of-range index gives an empty instance, which tests false.
	return collada::SInstanceController(c.pointer(12).advanced(8u * static_cast<u32>(module)).pointer(4));
}

const c8* CColladaModularSkinnedMesh::getModuleName(s32 category, s32 module) const
{
	const collada::SInstanceController instance = moduleInstance(category, module);
	return instance ? instance.url() : nullptr;
}

s32 CColladaModularSkinnedMesh::getModuleId(s32 category, const c8* name) const
{
	if (!name)
		return -1;
	for (s32 m = 0; m < getCategoryModuleCount(category); ++m)
	{
		const c8* const own = getModuleName(category, m);
		if (own && std::strcmp(own, name) == 0)
			return m;
	}
	return -1;
}

// Module indices are per category, so the result alone does not say which category matched.
s32 CColladaModularSkinnedMesh::getModuleId(const c8* name) const
{
	for (s32 c = 0; c < getCategoryCount(); ++c)
	{
		const s32 m = getModuleId(c, name);
		if (m != -1)
			return m;
	}
	return -1;
}

const c8* CColladaModularSkinnedMesh::getCurrentModuleName(u32 slot) const
{
	const s32 id = getCurrentModuleId(slot);
	// The slot index is used as the category index; slots past the category list give null.
	return id == -1 ? nullptr : getModuleName(static_cast<s32>(slot), id);
}

IColladaSkinnedMesh* CColladaModularSkinnedMesh::buildModule(s32 category, s32 module)
{
	const collada::SInstanceController instance = moduleInstance(category, module);
	// Built only when both the instance and the scene root exist; otherwise the slot stays empty.
	IColladaMesh* const mesh = instance && Root ? Database.constructController(instance, Root) : nullptr;
	IColladaSkinnedMesh* const skinned = dynamic_cast<IColladaSkinnedMesh*>(mesh);
	if (mesh && !skinned)
	{
		collada::CColladaDatabase::refusePart("Module is not a skin controller: the slot stays empty",
											  Database.getFileName(), k_logSource);
		// The root may have listed the non-skin controller among its morphs while building it;
		// that entry is removed before the mesh is dropped.
		if (Root)
			for (u32 i = 0; i < Root->Morphs.size(); ++i)
				if (Root->Morphs[i] == mesh)
				{
					Root->Morphs.erase(i);
					break;
				}
		mesh->drop();
	}
	return skinned;
}

void CColladaModularSkinnedMesh::releaseModule(IColladaSkinnedMesh* module)
{
	if (!module)
		return;
	// The root lists every skinned mesh of its scene; a module that goes away must leave it.
	if (Root && module->getReferenceCount() == 1)
		for (u32 i = 0; i < Root->SkinnedMeshes.size(); ++i)
			if (static_cast<IColladaSkinnedMesh*>(Root->SkinnedMeshes[i]) == module)
			{
				// Only the first match is removed, and only when this drop releases the last
				// reference, so a module still held elsewhere stays listed.
				Root->SkinnedMeshes.erase(i);
				break;
			}
	module->drop();
}

void CColladaModularSkinnedMesh::dropModule(u32 slot)
{
	// Out-of-range and already empty slots are ignored, so dropping a slot twice has no further
	// effect.
	if (slot >= Modules.size() || !Modules[slot])
		return;
	releaseModule(Modules[slot]);
	Modules[slot] = nullptr;
	Ids[slot] = -1;
}

void CColladaModularSkinnedMesh::resizeSlots(u32 count)
{
	// Slots past the new count are released first, while their entries still exist; slots gained
	// by growing start empty with id -1.
	for (u32 i = count; i < Modules.size(); ++i)
		dropModule(i);
	const u32 old = Modules.size();
	Modules.set_used(count);
	Ids.set_used(count);
	for (u32 i = old; i < count; ++i)
	{
		Modules[i] = nullptr;
		Ids[i] = -1;
	}
}

void CColladaModularSkinnedMesh::setCategoryModule(s32 category, s32 module)
{
	if (category < 0 || static_cast<u32>(category) >= Ids.size())
	{
		os::Printer::log("Module selection for an unknown category ignored", k_logSource, ELL_WARNING);
		return;
	}
	const u32 slot = static_cast<u32>(category);
	// Selecting the current module again skips the merge; a failed build leaves the slot empty
	// with id -1 but still merges again.
	if (module == Ids[slot])
		return;
	dropModule(slot);
	if (module != -1)
	{
		Modules[slot] = buildModule(category, module);
		if (Modules[slot])
			Ids[slot] = module;
	}
	// The merge result is not returned by this overload.
	updateBuffer(!ProcessBufferHeld);
}

s32 CColladaModularSkinnedMesh::setCategoryModule(const c8* category, const c8* module)
{
	const s32 c = getCategoryId(category);
	if (c == -1)
	{
		// The category text is used as the log source; a null category logs an empty string.
		os::Printer::log("Module selection names no category: nothing changes", category ? category : "", ELL_WARNING);
		return EMR_DONE;
	}
	// The module is looked up among the named category's own modules.
	const s32 m = getModuleId(c, module);
	// A null module name empties the slot; a named but unknown module leaves it unchanged.
	if (m == -1 && module)
	{
		os::Printer::log("Module selection names no module of its category: nothing changes", module, ELL_WARNING);
		return EMR_DONE;
	}
	if (m == Ids[static_cast<u32>(c)])
		return EMR_DONE;
	dropModule(static_cast<u32>(c));
	if (m != -1)
	{
		Modules[static_cast<u32>(c)] = buildModule(c, m);
		if (Modules[static_cast<u32>(c)])
			Ids[static_cast<u32>(c)] = m;
	}
	return updateBuffer(!ProcessBufferHeld);
}

s32 CColladaModularSkinnedMesh::setModule(u32 slot, IColladaSkinnedMesh* mesh)
{
	// The same mesh again, or an out-of-range slot, returns without merging; otherwise the new
	// mesh is referenced before the old module is released.
	if (slot >= Modules.size() || Modules[slot] == mesh)
		return EMR_DONE;
	if (mesh)
		mesh->addReference();
	releaseModule(Modules[slot]);
	Modules[slot] = mesh;
	return updateBuffer(!ProcessBufferHeld);
}

s32 CColladaModularSkinnedMesh::setModules(IColladaSkinnedMesh* const* meshes, u32 count)
{
	// Zero keeps the current slot count; a non-null meshes array must hold one entry per slot
	// after the resize, and a null array empties every slot.
	if (count == 0)
		count = Modules.size();
	resizeSlots(std::min<u32>(count, k_maximumSlots));
	for (u32 i = 0; i < Modules.size(); ++i)
	{
		IColladaSkinnedMesh* const mesh = meshes ? meshes[i] : nullptr;
		if (Modules[i] == mesh)
			continue;
		if (mesh)
			mesh->addReference();
		releaseModule(Modules[i]);
		Modules[i] = mesh;
	}
	return updateBuffer(!ProcessBufferHeld);
}

s32 CColladaModularSkinnedMesh::setModuleCount(u32 count, bool rebuild)
{
	const bool fewer = count < Modules.size();
	resizeSlots(std::min<u32>(count, k_maximumSlots));
	// Growing never merges again, since new slots are empty; shrinking merges only when rebuild is
	// set.
	return rebuild && fewer ? updateBuffer(!ProcessBufferHeld) : EMR_DONE;
}

void CColladaModularSkinnedMesh::clearMerged()
{
	for (u32 i = 0; i < Merged.size(); ++i)
	{
		SModularMeshBuffer* const m = Merged[i];
		if (m->Buffer)
			m->Buffer->drop();
		delete[] m->Storage;
		delete m;
	}
	Merged.clear();
}

// All streams of a merged buffer share one interleaved record stride, so the first stream present
// gives it; zero means no buffer or no streams.
u32 CColladaModularSkinnedMesh::getMergedStride(u32 i) const
{
	if (i >= Merged.size() || !Merged[i]->Buffer)
		return 0;
	const video::S3DVertexComponentArrays& s = Merged[i]->Buffer->getStreams();
	for (const video::S3DVertexComponentArrays::SStream* p :
		 {&s.Position, &s.Normal, static_cast<const video::S3DVertexComponentArrays::SStream*>(&s.TexCoord[0]),
		  static_cast<const video::S3DVertexComponentArrays::SStream*>(&s.TexCoord[1]), &s.Color0, &s.Color1})
		if (p->Pointer)
			return p->Stride;
	return 0;
}

s32 CColladaModularSkinnedMesh::updateBuffer(bool leaveOutPositions)
{
	// Grouping: one merged buffer per distinct material, in the order materials first occur.
	clearMerged();
	// Bindings are collected one per module here, then cut to one per merged buffer and rewritten
	// below.
	MaterialBindings.clear();
	for (u32 slot = 0; slot < Modules.size(); ++slot)
	{
		IColladaSkinnedMesh* const module = Modules[slot];
		if (!module || module->getMeshBufferCount() == 0 || !module->getMeshBuffer(0))
			continue;
		// Only a module's first buffer and first material binding take part; a module without
		// bindings uses a default binding.
		const SMaterialBinding binding = module->MaterialBindings.empty() ? SMaterialBinding() : module->MaterialBindings[0];
		collada::CMaterial* const material =
			Root ? Root->getSceneMaterial(binding.Material, binding.Owner.isValid() ? binding.Owner : Database) : nullptr;
		// A module without a material of the scene is drawn with its buffer's own material.
		video::SMaterial* drawn = &module->getMeshBuffer(0)->getMaterial();
		if (material)
		{
			material->refreshAnimatedTexture();
			drawn = &material->getMaterial();
		}
		SModularMeshBuffer* target = nullptr;
		// Materials compare by value, so modules with equal but separate materials share a merged
		// buffer. Example: slots with materials A, B, A give two groups, A holding slots 0 and 2.
		for (u32 i = 0; i < Merged.size() && !target; ++i)
			if (Merged[i]->Material == *drawn)
				target = Merged[i];
		if (!target)
		{
			target = new SModularMeshBuffer();
			target->Material = *drawn;
			Merged.push_back(target);
		}
		target->Categories.push_back(slot);
		MaterialBindings.push_back(binding);
	}
	MaterialBindings.resize(Merged.size());
	for (u32 i = 0; i < Merged.size(); ++i)
	{
		// On the first failure the remaining groups are left without a buffer and the error code
		// goes back to the caller.
		const s32 result = layOut(*Merged[i], leaveOutPositions);
		if (result != EMR_DONE)
			return result;
		// Each merged buffer takes the binding of the first module in its group.
		MaterialBindings[i] = Modules[Merged[i]->Categories[0]]->MaterialBindings.empty()
								  ? SMaterialBinding()
								  : Modules[Merged[i]->Categories[0]]->MaterialBindings[0];
	}
	return EMR_DONE;
}

s32 CColladaModularSkinnedMesh::layOut(SModularMeshBuffer& merged, bool leaveOutPositions)
{
	// First pass: a component is laid out when any module of the group has it, and the vertex and
	// index counts are summed.
	bool normal = false, tex0 = false, tex1 = false, color0 = false, color1 = false;
	u64 vertices = 0, indices = 0;
	for (u32 k = 0; k < merged.Categories.size(); ++k)
	{
		IMeshBuffer* const b = Modules[merged.Categories[k]]->getMeshBuffer(0);
		const video::S3DVertexComponentArrays* const s = streamsOf(b);
		if (!s)
			continue;
		// Normals are left out whenever positions are.
		normal |= !leaveOutPositions && s->Normal.Pointer;
		tex0 |= s->TexCoord[0].Pointer != nullptr;
		tex1 |= s->TexCoord[1].Pointer != nullptr;
		color0 |= s->Color0.Pointer != nullptr;
		color1 |= s->Color1.Pointer != nullptr;
		vertices += b->getVertexCount();
		indices += b->getIndexCount();
	}
	if (vertices > k_maximumMergedVertices)
	{
		c8 line[160];
		std::snprintf(line, sizeof(line), "merged buffer of %llu vertices refused: 16-bit indices address %llu",
					  static_cast<unsigned long long>(vertices), static_cast<unsigned long long>(k_maximumMergedVertices));
		collada::CColladaDatabase::refusePart(line, Database.getFileName(), k_logSource);
		return EMR_TOO_MANY_VERTICES;
	}
	// Record layout in order position, normal, two texture sets, two colours. Example: positions,
	// normals, one texture set and one colour give offsets 0, 12, 24, 32 and a stride of 36.
	u32 stride = leaveOutPositions ? 0 : 12;
	const u32 normalAt = stride;
	stride += normal ? 12 : 0;
	const u32 tex0At = stride;
	stride += tex0 ? 8 : 0;
	const u32 tex1At = stride;
	stride += tex1 ? 8 : 0;
	const u32 color0At = stride;
	stride += color0 ? 4 : 0;
	const u32 color1At = stride;
	stride += color1 ? 4 : 0;
	// Indices follow the vertex records, starting on a 4-byte boundary. Example: stride 36, 100
	// vertices and 300 indices put them at byte 3600 and need 4200 bytes.
	const u64 indexAt = (static_cast<u64>(stride) * vertices + 3) & ~static_cast<u64>(3);
	const u64 needed = indexAt + 2 * indices;
	switch (Policy)
	{
	case EBP_EXACT:
		// The exact policy always frees and allocates the needed size; zero needed leaves no
		// storage, and a failed allocation returns with StorageSize 0.
		delete[] merged.Storage;
		merged.Storage = nullptr;
		merged.StorageSize = 0;
		if (needed)
		{
			merged.Storage = new (std::nothrow) u8[needed];
			if (!merged.Storage)
				return EMR_ALLOCATION_FAILED;
			merged.StorageSize = static_cast<u32>(needed);
		}
		break;
	case EBP_GROW:
		// The grow policy keeps storage that is already large enough and reallocates only when it
		// is too small.
		if (needed > merged.StorageSize)
		{
			delete[] merged.Storage;
			merged.StorageSize = 0;
			merged.Storage = new (std::nothrow) u8[needed];
			if (!merged.Storage)
				return EMR_ALLOCATION_FAILED;
			merged.StorageSize = static_cast<u32>(needed);
		}
		break;
	case EBP_FIXED_MAXIMUM:
		// The fixed policy never allocates: storage already held must be large enough, or the
		// group fails.
		if (needed > merged.StorageSize)
		{
			c8 line[128];
			std::snprintf(line, sizeof(line), "failed to allocate buffer of size %u (max set to %u)",
						  static_cast<u32>(needed), merged.StorageSize);
			os::Printer::log(line, k_logSource, ELL_ERROR);
			return EMR_FIXED_MAXIMUM_TOO_SMALL;
		}
		break;
	}
	u8* const base = merged.Storage;
	video::S3DVertexComponentArrays d;
	CColladaMeshBuffer::ResetStreams(d);
	// Without storage every stream stays reset, and no vertex data or indices are written below.
	if (base)
	{
		if (!leaveOutPositions)
			d.Position = {video::EVCT_FLOAT, base, stride};
		if (normal)
			d.Normal = {video::EVCT_FLOAT, base + normalAt, stride};
		if (tex0)
		{
			d.TexCoord[0].Pointer = base + tex0At;
			d.TexCoord[0].Stride = stride;
		}
		if (tex1)
		{
			d.TexCoord[1].Pointer = base + tex1At;
			d.TexCoord[1].Stride = stride;
		}
		if (color0)
			d.Color0 = {video::EVCT_UNSIGNED_BYTE, base + color0At, stride};
		if (color1)
			d.Color1 = {video::EVCT_UNSIGNED_BYTE, base + color1At, stride};
	}
	// Copying: texture coordinates (decoded to floats) and colours; indices rebased.
	u32 first = 0;
	// Indices are written as 16 bits, which the vertex cap above keeps addressable.
	u16* const out = base ? reinterpret_cast<u16*>(base + indexAt) : nullptr;
	u32 written = 0;
	video::SMaterial* firstMaterial = nullptr;
	for (u32 k = 0; k < merged.Categories.size(); ++k)
	{
		IMeshBuffer* const b = Modules[merged.Categories[k]]->getMeshBuffer(0);
		const video::S3DVertexComponentArrays* const s = streamsOf(b);
		if (!s)
			continue;
		if (!firstMaterial)
			firstMaterial = &b->getMaterial();
		const u32 n = b->getVertexCount();
		for (u32 t = 0; t < video::VertexTexCoordSets && base; ++t)
			if (d.TexCoord[t].Pointer && s->TexCoord[t].Pointer)
				for (u32 v = 0; v < n; ++v)
				{
					f32 uv[2];
					readTexCoord(s->TexCoord[t], v, uv);
					// Module vertex v goes to merged record first + v.
					std::memcpy(static_cast<u8*>(d.TexCoord[t].Pointer) + static_cast<u64>(first + v) * stride, uv, 8);
				}
		// Pairs of destination and source colour streams; a colour is copied as 4 raw bytes from
		// the module's own stride to the merged stride.
		const video::S3DVertexComponentArrays::SStream* const colors[2][2] = {{&d.Color0, &s->Color0},
																				{&d.Color1, &s->Color1}};
		for (const auto& c : colors)
			if (base && c[0]->Pointer && c[1]->Pointer)
				for (u32 v = 0; v < n; ++v)
					std::memcpy(static_cast<u8*>(c[0]->Pointer) + static_cast<u64>(first + v) * stride,
								static_cast<const u8*>(c[1]->Pointer) + static_cast<u64>(v) * c[1]->Stride, 4);
		const u16* const in = static_cast<const u16*>(static_cast<const IMeshBuffer*>(b)->getIndices());
		// Each index is offset by the vertices already placed. Example: after a module of 100
		// vertices, the next module's index 5 becomes 105.
		for (u32 i = 0; out && in && i < b->getIndexCount(); ++i)
			out[written + i] = static_cast<u16>(in[i] + first);
		written += b->getIndexCount();
		first += n;
	}
	// A group whose modules all lack component streams gets no buffer and still counts as done.
	if (!firstMaterial)
		return EMR_DONE;
	// The buffer covers vertices 0 to first and the written indices.
	merged.Buffer = new CColladaMeshBufferRef(*firstMaterial, d, 0, first, out, written, Box);
	merged.Buffer->Flag = true;
	// Skinning rewrites the positions (into a process buffer) and the normals (in place) before
	// every draw; texture coordinates, colours and indices are written here only, into a buffer
	// made anew, so a driver may keep them.
	merged.Buffer->setStreamedComponents(video::EVCM_POSITION | video::EVCM_NORMAL);
	return EMR_DONE;
}

void CColladaModularSkinnedMesh::skin(u32 i)
{
	if (i >= Merged.size() || !Merged[i]->Buffer)
		return;
	SModularMeshBuffer& merged = *Merged[i];
	const video::S3DVertexComponentArrays& d = merged.Buffer->getStreams();
	// Positions and normals are walked as cursors, one module's vertex count at a time, in the
	// order layOut placed the modules.
	u8* position = static_cast<u8*>(d.Position.Pointer);
	u8* normal = static_cast<u8*>(d.Normal.Pointer);
	if (!position)
		return;
	for (u32 k = 0; k < merged.Categories.size(); ++k)
	{
		IColladaSkinnedMesh* const module = Modules[merged.Categories[k]];
		collada::CMeshBufferProxy* const proxy = module ? dynamic_cast<collada::CMeshBufferProxy*>(module->getMeshBuffer(0)) : nullptr;
		// A module whose buffer is not a proxy cannot be redirected and is not skinned, but its
		// vertices still advance the position cursor so later modules land on their own records.
		if (!proxy)
		{
			if (module && module->getMeshBuffer(0))
				position += static_cast<u64>(module->getMeshBuffer(0)->getVertexCount()) * d.Position.Stride;
			continue;
		}
		video::S3DVertexComponentArrays& s = proxy->getStreams();
		// The proxy's streams are borrowed for this call and restored afterwards, so the module's
		// own buffer is unchanged between draws.
		const video::S3DVertexComponentArrays::SStream savedPosition = s.Position;
		const video::S3DVertexComponentArrays::SStream savedNormal = s.Normal;
		// Vertex v of the module lands in merged record first + v, where its rebased indices
		// point.
		s.Position = {video::EVCT_FLOAT, position, d.Position.Stride};
		s.Normal = {video::EVCT_FLOAT, normal, d.Normal.Stride};
		module->skin(0);
		const u32 n = proxy->getVertexCount();
		position += static_cast<u64>(n) * d.Position.Stride;
		if (normal)
			normal += static_cast<u64>(n) * d.Normal.Stride;
		s.Position = savedPosition;
		s.Normal = savedNormal;
	}
}

u32 CColladaModularSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i)
{
	if (!SkinningEnabled || !driver || i >= Merged.size() || !Merged[i]->Buffer)
		return video::EPBR_REFUSED;
	CColladaMeshBufferRef* const buffer = Merged[i]->Buffer;
	video::SMaterial& material = buffer->getMaterial();
	// Lighting is switched off on the merged material before the process buffer is requested.
	if (material.getFlag(video::EMF_LIGHTING))
		material.setFlag(video::EMF_LIGHTING, false);
	// Only positions are requested; the register step asks for a persistent buffer, any other step
	// for a scratch one, and skinning runs only when one was assigned.
	const u32 result = driver->getProcessBuffer(buffer->getVertexIndexStart(), buffer->getVertexIndexEnd(),
												video::EVCM_POSITION,
												step == EPBS_REGISTER ? video::EPBT_PERSISTENT : video::EPBT_SCRATCH,
												buffer->getStreams(), &buffer->DriverBinding, false);
	if (result & video::EPBR_ASSIGNED)
	{
		ProcessBufferHeld = true;
		skin(i);
	}
	return result;
}

void CColladaModularSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
	// Nothing changes while no process buffer has been assigned.
	if (!ProcessBufferHeld)
		return;
	for (u32 i = 0; i < Modules.size(); ++i)
		if (Modules[i])
			Modules[i]->setIsSkinningEnabled(enabled);
	SkinningEnabled = enabled;
}

void CColladaModularSkinnedMesh::onAnimate(u32 timeMs)
{
	for (u32 i = 0; i < Modules.size(); ++i)
		if (Modules[i])
			Modules[i]->onAnimate(timeMs);
	// Every module animates, and the box is only marked stale; getBoundingBox recomputes it on
	// demand.
	BoxDirty = true;
}

const core::aabbox3df& CColladaModularSkinnedMesh::getBoundingBox() const
{
	if (BoxDirty)
		const_cast<CColladaModularSkinnedMesh*>(this)->computeBoundingBox();
	return Box;
}

void CColladaModularSkinnedMesh::computeBoundingBox()
{
	// The box becomes the union of the module boxes; with no modules it keeps its previous value,
	// the unit cube at first.
	bool first = true;
	for (u32 i = 0; i < Modules.size(); ++i)
	{
		if (!Modules[i])
			continue;
		const core::aabbox3df& b = Modules[i]->getBoundingBox();
		if (first)
			Box = b;
		else
		{
			Box.addInternalPoint(b.MinEdge);
			Box.addInternalPoint(b.MaxEdge);
		}
		first = false;
	}
	BoxDirty = false;
}

} // namespace scene
} // namespace zad
