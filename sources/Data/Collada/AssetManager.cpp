/*
 * Builds engine scenes from files through the Collada database and caches driver textures by name,
 * each entry with a lifetime level. Textures sit in a name-ordered map plus a hash index whose
 * string_view keys point into the map's keys, so every texture erase goes through _eraseTexture to
 * update both. Entries are released only when reference counts show no holder besides the cache
 * (and the driver, for textures). The debug listing walks textures and then scenes with two stored
 * cursors, which each erase moves past the erased entry.
 */
#include "AssetManager.h"

#include "CColladaDatabase.h"
#include "ColladaSceneNodeAnimator.h"
#include "FileSystemBase.h"
#include "GameShell.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "SceneNodeUtils.h"
#include "quaternion.h"

#include <cstring>
#include <tuple>
#include <vector>

bool AssetManager::s_wireFrame = false;

namespace
{
const int k_cacheAndDriverReferences = 2;

//! Scenes whose auxiliary nodes carry meaning (their animations address them) are kept whole.
bool keepsHierarchy(const char* file)
{
	// Matched as a substring anywhere in the path.
	return std::strstr(file, "gargoyle") || std::strstr(file, "balrog.bdae") || std::strstr(file, "elemental_trap");
}

bool fileExists(const char* file)
{
	IGameShell* shell = GetGameShell();
	FileSystemBase* files = shell ? shell->GetFileSystem() : nullptr;
	return files && files->doesFileExists(file);
}

zad::video::IVideoDriver* videoDriver()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetVideoDriver() : nullptr;
}

zad::scene::ISceneNode* buildNode(const char* file, const char* node)
{
	using zad::collada::CColladaDatabase;
	const std::string id = std::string(node) + "-node";
	zad::scene::ISceneNode* root = CColladaDatabase::constructNode(file, id.c_str(), &CColladaDatabase::DefaultFactory);
	if (!root)
		return nullptr;
	// The node is placed by its owner: its own placement in the file is dropped.
	if (!root->getChildren().empty())
	{
		// Only the first child's transform is reset; the root keeps its own.
		zad::scene::ISceneNode* child = *root->getChildren().begin();
		child->setPosition(zad::core::vector3df(0, 0, 0));
		child->setRotation(zad::core::quaternion(0, 0, 0, 1));
		child->setScale(zad::core::vector3df(1, 1, 1));
	}
	zad::collada::CSceneNodeAnimator* animator =
		CColladaDatabase::constructAnimator(file, &CColladaDatabase::DefaultFactory);
	if (animator)
	{
		// Once the root holds the animator, the construction reference is dropped.
		root->addAnimator(animator);
		animator->drop();
	}
	return root;
}
} // namespace

AssetManager::SceneNode::~SceneNode()
{
	if (m_node)
		m_node->drop();
}

AssetManager::Texture::~Texture()
{
	if (m_texture)
		m_texture->drop();
}

AssetManager& AssetManager::GetAssetManager()
{
	static AssetManager instance;
	return instance;
}

zad::scene::ISceneNode* AssetManager::loadSceneNode(const char* file, const char* node, bool, int)
{
	if (!file || !fileExists(file))
		return nullptr;
	zad::scene::ISceneNode* result = nullptr;
	// A null or empty node name builds the whole scene instead.
	if (node && node[0])
		result = buildNode(file, node);
	else
		result = zad::collada::CColladaDatabase::constructScene(file, true, &zad::collada::CColladaDatabase::DefaultFactory);
	if (!result)
		return nullptr;
	// Files matched by keepsHierarchy skip the flattening that would remove nodes their animations
	// address.
	if (!keepsHierarchy(file))
		OptimizeHierarchy(result, false);
	result->setAutomaticCulling(2);
	return result;
}

void AssetManager::preloadSceneNode(const char* file, const char* node, bool keep, int level)
{
	zad::scene::ISceneNode* result = loadSceneNode(file, node, keep, level);
	if (!result)
		return;
	result->remove();
	// Nothing stores the scene: the reference the build gave is released, or every preload
	// would leak a whole scene.
	result->drop();
}

zad::video::ITexture* AssetManager::loadTexture(const char* name, int level)
{
	if (!name)
		return nullptr;
	Texture& entry = _textureEntry(name)->second;
	// A null entry, including one left by a failed load, asks the driver again; the cache adds its
	// reference only when it first stores the texture.
	if (!entry.m_texture)
	{
		zad::video::IVideoDriver* driver = videoDriver();
		entry.m_texture = driver ? driver->getTexture(name) : nullptr;
		if (entry.m_texture)
			entry.m_texture->addReference();
	}
	// Entries start at INT_MAX, so the first request sets the level and later ones only lower it:
	// asked at 3 then at 1, the entry stays at 1 and survives clearTexture(2).
	if (level < entry.m_level)
		entry.m_level = level;
	return entry.m_texture;
}

zad::video::ITexture* AssetManager::preloadTexture(const char* name, int level)
{
	return loadTexture(name, level);
}

void AssetManager::dropTexture(const char* name)
{
	if (!name)
		return;
	const TextureTable::iterator it = _textureEntry(name);
	zad::video::ITexture* texture = it->second.m_texture;
	// The driver's texture list holds one reference and the cache one: beyond those two,
	// someone still uses the texture. (Counting the cache's alone would keep every texture the
	// driver loaded for ever, and no level would free any.)
	if (!texture || texture->getReferenceCount() > k_cacheAndDriverReferences)
		return;
	// The driver forgets the texture, and erasing the entry runs Texture's destructor, which drops
	// the cache's reference.
	if (zad::video::IVideoDriver* driver = videoDriver())
		driver->removeTexture(texture);
	_eraseTexture(it);
}

AssetManager::TextureTable::iterator AssetManager::_textureEntry(const char* name)
{
	// Index keys view the map's key strings, which a std::map node keeps at a fixed address until
	// that entry is erased.
	const auto indexed = m_textureIndex.find(std::string_view(name));
	if (indexed != m_textureIndex.end())
		return indexed->second;
	const TextureTable::iterator it =
		m_textures.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple()).first;
	m_textureIndex.emplace(std::string_view(it->first), it);
	return it;
}

void AssetManager::_eraseTexture(TextureTable::iterator it)
{
	// Moving the listing cursor past the entry keeps an unfinished getNextAsset walk on a live
	// entry.
	if (m_textureCursor == it)
		++m_textureCursor;
	// The index goes first, since its key views it->first, which the map erase frees.
	m_textureIndex.erase(std::string_view(it->first));
	m_textures.erase(it);
}

void AssetManager::dropTexture(zad::video::ITexture* texture)
{
	if (!texture)
		return;
	for (const auto& entry : m_textures)
	{
		if (entry.second.m_texture == texture)
		{
			// The name is copied: the entry it lives in may be erased.
			const std::string name = entry.first;
			dropTexture(name.c_str());
			return;
		}
	}
}

void AssetManager::clearTexture(int level)
{
	// Names are gathered first because dropTexture erases map entries, which would break the loop
	// that finds them.
	std::vector<std::string> names;
	for (const auto& entry : m_textures)
	{
		if (entry.second.m_level >= level)
			names.push_back(entry.first);
	}
	for (const std::string& name : names)
		dropTexture(name.c_str());
}

void AssetManager::clearSceneNode(int level)
{
	for (auto it = m_scenes.begin(); it != m_scenes.end();)
	{
		const SceneNode& entry = it->second;
		// Only the cache's own reference, or no node at all, lets an entry go; a scene still in
		// use stays whatever its level.
		const bool releasable = !entry.m_node || entry.m_node->getReferenceCount() <= 1;
		if (entry.m_level >= level && releasable)
		{
			if (m_sceneCursor == it)
				++m_sceneCursor;
			it = m_scenes.erase(it);
		}
		else
			++it;
	}
}

void AssetManager::clear(int level)
{
	clearSceneNode(level);
	clearTexture(level);
}

void AssetManager::dropSceneNode(const std::string& key)
{
	// emplace finds the key or adds an empty entry, so an unknown key is added and at once erased
	// again.
	const auto it = m_scenes.emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).first;
	const SceneNode& entry = it->second;
	// Kept while anything besides the cache holds the node.
	if (entry.m_node && entry.m_node->getReferenceCount() >= 2)
		return;
	if (m_sceneCursor == it)
		++m_sceneCursor;
	m_scenes.erase(it);
}

void AssetManager::dropSceneNode(const char* file, const char* node)
{
	// The key is the file, "#" and the node, with a null part taken as empty.
	dropSceneNode(std::string(file ? file : "") + "#" + (node ? node : ""));
}

bool AssetManager::getFirstAsset(std::string& line)
{
	m_textureCursor = m_textures.begin();
	// Restarts with textures; the scene cursor is set only once textures run out.
	m_sceneCursorStarted = false;
	return getNextAsset(line);
}

bool AssetManager::getNextAsset(std::string& line)
{
	if (!m_sceneCursorStarted)
	{
		if (m_textureCursor != m_textures.end())
		{
			line = "Texture: " + m_textureCursor->first;
			++m_textureCursor;
			return true;
		}
		m_sceneCursorStarted = true;
		m_sceneCursor = m_scenes.begin();
	}
	if (m_sceneCursor == m_scenes.end())
		return false;
	line = "Scene node: " + m_sceneCursor->first;
	if (m_sceneCursor->second.m_node)
		line += " Ref #: " + std::to_string(m_sceneCursor->second.m_node->getReferenceCount());
	++m_sceneCursor;
	return true;
}

void AssetManager::ToggleWireFrame()
{
	s_wireFrame = !s_wireFrame;
	// The flag flips even without a scene manager, and SetWireFrame then does nothing with the
	// null root.
	zad::scene::ISceneManager* manager = GetSceneNodeUtilsSceneManager();
	SetWireFrame(manager ? manager->getRootSceneNode() : nullptr, s_wireFrame);
}

int AssetManager::GetTextureLevel(const char* name) const
{
	// The std::less<> comparator lets find take the C string as given; a null name looks up the
	// empty name.
	const auto it = m_textures.find(name ? name : "");
	return it == m_textures.end() ? -1 : it->second.m_level;
}

void SetWireFrame(zad::scene::ISceneNode* node, bool on)
{
	if (!node)
		return;
	node->setMaterialFlag(zad::video::EMF_WIREFRAME, on);
	for (zad::scene::ISceneNode* child : node->getChildren())
		SetWireFrame(child, on);
}
