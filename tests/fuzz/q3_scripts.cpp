// Arbitrary bytes as Quake 3 shader script and entity text: parsed, every shader turned into a
// face material and into a shader node over a small level buffer, whose groups are animated and
// drawn on the null driver.
#include "CBSPMeshFileLoader.h"
#include "CNullDriver.h"
#include "CQ3LevelMesh.h"
#include "EngineFuzzSupport.h"
#include "CQuake3ShaderSceneNode.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "os.h"

#include <cstring>

using namespace zad;

namespace
{
// Services built once for the process and shared by every input: the null driver, the scene
// manager and a small lightmap buffer that each shader node is drawn over.
struct Scene
{
	Scene()
	{
		fuzz::logToBoundedBuffer();
		scene::registerQuake3StockKinds();
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		smgr = new scene::CSceneManager(driver, fs, nullptr);
		buffer = new scene::SMeshBufferLightMap();
		// Six vertices with positions (i % 3, i / 3, i), so vertex 4 sits at (1, 1, 4) with
		// texture coordinates (2, 1), and indices 0 to 5 in order.
		for (u32 i = 0; i < 6; ++i)
		{
			video::S3DVertex2TCoords v;
			v.Pos = core::vector3df(static_cast<f32>(i % 3), static_cast<f32>(i / 3), static_cast<f32>(i));
			v.Normal = core::vector3df(0, 0, 1);
			v.TCoords = core::vector2df(0.5f * i, 0.25f * i);
			buffer->Vertices.push_back(v);
			buffer->Indices.push_back(static_cast<u16>(i));
		}
		buffer->recalculateBoundingBox();
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	scene::CSceneManager* smgr;
	scene::SMeshBufferLightMap* buffer;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Scene* scene = new Scene();
	// Inputs over 1 MiB are skipped, which also keeps the u32 cast of size below exact.
	if (size > 0x100000)
		return 0;
	// Built with no file system or scene manager: only its parser and shader list are used.
	scene::CQ3LevelMesh* mesh = new scene::CQ3LevelMesh(nullptr, nullptr);
	// The same bytes are parsed twice, first as entity text and then as shader script.
	mesh->parser_parse(data, static_cast<u32>(size), &scene::CQ3LevelMesh::scriptcallback_entity);
	mesh->getEntityList();
	mesh->parser_parse(data, static_cast<u32>(size), &scene::CQ3LevelMesh::scriptcallback_shader);

	const core::array<scene::quake3::SShader>& shaders = mesh->getShaderList();
	// One tex-shader entry per parsed shader, with ShaderID equal to its index, so the textureID i
	// set below names an existing entry.
	for (u32 i = 0; i < shaders.size(); ++i)
	{
		scene::CQ3LevelMesh::STexShader entry;
		entry.ShaderID = static_cast<s32>(i);
		mesh->getTexShaders().push_back(entry);
	}
	// At most 64 shaders per input get a material and a node.
	for (u32 i = 0; i < shaders.size() && i < 64; ++i)
	{
		scene::tBSPFace face;
		std::memset(&face, 0, sizeof(face));
		face.textureID = static_cast<s32>(i);
		face.lightmapID = -1;
		video::SMaterial material;
		mesh->setShaderMaterial(material, face);

		scene::ISceneNode* node = static_cast<scene::ISceneManager*>(scene->smgr)->addQuake3SceneNode(scene->buffer, &shaders[i]);
		if (!node)
			continue;
		scene::CQuake3ShaderSceneNode* q3 = static_cast<scene::CQuake3ShaderSceneNode*>(node);
		for (u32 t : {0u, 1250u, 7777u})
		{
			q3->OnAnimate(t);
			q3->render(nullptr);
		}
		q3->isTransparent();
		q3->getMaterial(q3->getMaterialCount());
		// Removed on each pass, so that no nodes pile up in the shared scene manager from input to
		// input.
		node->remove();
	}
	mesh->drop();
	return 0;
}
