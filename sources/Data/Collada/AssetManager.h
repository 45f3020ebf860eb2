#pragma once
// The one door through which the game builds engine scenes from ".bdae" files, and a texture
// cache keyed by file name whose entries carry a lifetime level (a lower level lives longer;
// clearing a level releases the entries at that level or above). Scenes are built afresh on
// every request: each render object owns and changes its own node, so none is kept.
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zad
{
namespace scene
{
class ISceneNode;
}
namespace video
{
class ITexture;
}
} // namespace zad

class AssetManager
{
public:
	struct Asset
	{
		int m_level = INT_MAX;
	};

	struct SceneNode : Asset
	{
		SceneNode() = default;
		SceneNode(const SceneNode&) = delete;
		SceneNode& operator=(const SceneNode&) = delete;
		virtual ~SceneNode();
		zad::scene::ISceneNode* m_node = nullptr;
	};

	struct Texture : Asset
	{
		Texture() = default;
		Texture(const Texture&) = delete;
		Texture& operator=(const Texture&) = delete;
		virtual ~Texture();
		zad::video::ITexture* m_texture = nullptr;
	};

	static AssetManager& GetAssetManager();

	//! A new scene of the file (or of its node named node, looked up as "<node>-node"), with its
	//! animator, cleaned of auxiliary nodes; one reference for the caller; null when the file
	//! is missing or builds nothing. keep and level have no effect.
	zad::scene::ISceneNode* loadSceneNode(const char* file, const char* node, bool keep, int level);
	//! loadSceneNode, the result detached from its parent and released (the files it read stay
	//! loaded while the resource manager keeps them).
	void preloadSceneNode(const char* file, const char* node, bool keep, int level);

	//! The driver's texture of that name, held by the cache at the lowest level asked; null
	//! when the driver cannot load it (asked again next time).
	zad::video::ITexture* loadTexture(const char* name, int level);
	zad::video::ITexture* preloadTexture(const char* name, int level);
	//! Releases the entry (and the driver's copy) once only the cache and the driver hold the
	//! texture; an entry of a name not cached is left empty.
	void dropTexture(const char* name);
	void dropTexture(zad::video::ITexture* texture);
	void clearTexture(int level);
	void clearSceneNode(int level);
	void clear(int level);
	void dropSceneNode(const std::string& key);
	void dropSceneNode(const char* file, const char* node);

	//! Debug listing: one line per texture ("Texture: "), then per scene entry ("Scene node: ").
	bool getFirstAsset(std::string& line);
	bool getNextAsset(std::string& line);

	void ToggleWireFrame();

	size_t GetTextureEntryCount() const { return m_textures.size(); }
	size_t GetSceneEntryCount() const { return m_scenes.size(); }
	//! The level of a texture entry, or -1 when the name has none.
	int GetTextureLevel(const char* name) const;

	static bool s_wireFrame;

private:
	AssetManager() : m_textureCursor(m_textures.end()), m_sceneCursor(m_scenes.end()) {}
	~AssetManager() = default;
	AssetManager(const AssetManager&) = delete;
	AssetManager& operator=(const AssetManager&) = delete;

	std::map<std::string, SceneNode> m_scenes;
	typedef std::map<std::string, Texture, std::less<>> TextureTable;
	//! The entry of a name, made empty when missing.
	TextureTable::iterator _textureEntry(const char* name);
	void _eraseTexture(TextureTable::iterator it);

	//! Byte-wise order, for the clearing and the listing.
	TextureTable m_textures;
	//! The same entries by name, for the look-ups of every frame; keys view the table's keys.
	std::unordered_map<std::string_view, TextureTable::iterator> m_textureIndex;
	TextureTable::iterator m_textureCursor;
	std::map<std::string, SceneNode>::iterator m_sceneCursor;
	bool m_sceneCursorStarted = false;
};

//! Sets or clears the wire-frame material flag on the node and every descendant.
void SetWireFrame(zad::scene::ISceneNode* node, bool on);
