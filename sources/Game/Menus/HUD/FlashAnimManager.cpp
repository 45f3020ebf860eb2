#include "FlashAnimManager.h"

#include "GameSWFUtils.h"
#include "GameShell.h"
#include "SceneNodeUtils.h"
#include "StringManager.h"
#include "gameswf_sprite.h"
#include "menufx.h"
#include "os.h"
#include "position2d.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// The texts whose glyphs PreloadSCTGlyphs places in the atlases, with their styles.
struct GlyphPreload
{
	int stringId; // -1: the digits set
	const char* style;
};
const GlyphPreload k_sctGlyphs[] = {
	{16392, "anim_sct_block"},		 {16394, "anim_sct_block"},
	{16393, "anim_sct_block"},		 {16398, "anim_sct_stun"},
	{16397, "anim_sct_stun"},		 {8322, "anim_sct_xp"},
	{-1, "anim_sct_dot"},			 {-1, "anim_sct_critleft"},
	{-1, "anim_sct_normaldamageleft"}, {-1, "anim_sct_critright"},
	{-1, "anim_sct_normaldamageright"}, {-1, "anim_sct_crit"},
	{-1, "anim_sct_normaldamage"}};

gameswf::sprite_instance* asSprite(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip) : nullptr;
}

// A movie without a frame rate plays at the player's default rate.
const float k_defaultFrameRate = 12.0f;

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char* format, ...)
{
	char line[256];
	va_list args;
	va_start(args, format);
	std::vsnprintf(line, sizeof(line), format, args);
	va_end(args);
	zad::os::Printer::log(line, zad::ELL_WARNING);
}
} // namespace

bool FlashAnimContext::SetText(const char* value)
{
	if (!value)
		return false;
	const size_t length = std::strlen(value);
	if (length > static_cast<size_t>(MAX_TEXT_LENGTH))
	{
		logLine("FlashAnimContext: text '%.32s' of %zu characters refused (at most %d)", value, length,
				MAX_TEXT_LENGTH);
		return false;
	}
	std::memcpy(text, value, length + 1);
	return true;
}

void FlashAnimContext::SetTextToNumber(int value)
{
	// The longest number, "-2147483648", fits the 12 characters with its terminator.
	std::snprintf(text, sizeof(text), "%d", value);
}

FlashAnimManager* FlashAnimManager::GetInstance()
{
	// Never destroyed: a menu manager torn down at exit still asks it to forget its styles.
	static FlashAnimManager* instance = new FlashAnimManager();
	return instance;
}

void FlashAnimManager::ScanForAnims(MenuFX* movie)
{
	m_movie = movie;
	m_styles.clear();
	m_styleMap.clear();
	// Nothing plays with the styles of another movie.
	for (FlashAnimContext& c : m_contexts)
		c.flags = 0;
	// No movie: the styles of the last one are forgotten (its movie is going away).
	if (!movie)
		return;
	if (!movie->GetFlashRoot())
	{
		logLine("FlashAnimManager: the in-game display movie is not loaded: no overlay styles");
		return;
	}
	RenderFX::CharacterIterator clips;
	RenderFX::CollectInto(movie->GetFlashRoot(), "anim_", 0, &clips);
	for (gameswf::character* clip : clips)
	{
		// Inside the clip: a style clip whose own name holds "_text" is not its text.
		RenderFX::CharacterIterator texts;
		if (gameswf::sprite_instance* sprite = asSprite(clip))
			for (size_t i = 0; i < sprite->get_display_list().size() && texts.empty(); ++i)
				RenderFX::CollectInto(sprite->get_display_list().get(i), "_text", 0, &texts);
		SWFData style;
		style.clip = clip;
		style.textClip = texts.empty() ? nullptr : texts.front();
		m_styleMap[clip->get_name()] = static_cast<int>(m_styles.size());
		m_styles.push_back(style);
		clip->set_visible(false);
	}
}

int FlashAnimManager::GetStyleIdFromName(const char* name) const
{
	if (!name)
		return 0;
	const auto it = m_styleMap.find(name);
	return it == m_styleMap.end() ? 0 : it->second;
}

const FlashAnimManager::SWFData* FlashAnimManager::GetStyle(int style) const
{
	return style >= 0 && style < GetStyleCount() ? &m_styles[static_cast<size_t>(style)] : nullptr;
}

const FlashAnimContext& FlashAnimManager::GetContext(int slot) const
{
	static const FlashAnimContext none;
	return slot >= 0 && slot < MAX_ANIMS ? m_contexts[slot] : none;
}

int FlashAnimManager::FindAvailableAnimContextID() const
{
	for (int i = 0; i < MAX_ANIMS; ++i)
		if (!m_contexts[i].IsPlaying())
			return i;
	return -1;
}

FlashAnimContext* FlashAnimManager::_Start(int style, const char* operation)
{
	// A style index comes from callers (and answers 0 for unknown names even when no style
	// exists): one outside the list would name a clip that is not there.
	if (!GetStyle(style))
	{
		logLine("FlashAnimManager::%s: style %d refused (%d styles)", operation, style, GetStyleCount());
		return nullptr;
	}
	const int slot = FindAvailableAnimContextID();
	if (slot < 0)
		return nullptr;
	FlashAnimContext& c = m_contexts[slot];
	c.styleId = style;
	c.elapsed = 0;
	return &c;
}

void FlashAnimManager::_ToScreen(const zad::core::vector3df& world, zad::s32& x, zad::s32& y)
{
	zad::core::position2d<int> screen(0, 0);
	GetScreenPosFromWorldPos(world, screen);
	x = screen.X;
	y = screen.Y;
}

FlashAnimContext* FlashAnimManager::PlayFlashAnim(int style, int x, int y, int startFrame, zad::u32 flags)
{
	FlashAnimContext* c = _Start(style, "PlayFlashAnim");
	if (!c)
		return nullptr;
	c->x = x;
	c->y = y;
	c->frame = startFrame;
	c->flags = flags | FlashAnimContext::FLAG_PLAYING;
	return c;
}

FlashAnimContext* FlashAnimManager::PlayFlashAnim(int style, const zad::core::vector3df& world, int startFrame,
												  zad::u32 flags)
{
	zad::s32 x = 0, y = 0;
	_ToScreen(world, x, y);
	return PlayFlashAnim(style, x, y, startFrame, flags);
}

FlashAnimContext* FlashAnimManager::PlayScrollingCombatValue(int style, const zad::core::vector3df& world, int value,
															 zad::u32 color)
{
	FlashAnimContext* c = _Start(style, "PlayScrollingCombatValue");
	if (!c)
		return nullptr;
	_ToScreen(world, c->x, c->y);
	c->color = color;
	c->frame = 0;
	c->flags = FlashAnimContext::FLAG_PLAYING | FlashAnimContext::FLAG_STOP_AT_END;
	c->SetTextToNumber(value);
	return c;
}

FlashAnimContext* FlashAnimManager::PlayScrollingCombatText(int style, const zad::core::vector3df& world,
															const char* text, zad::u32 color)
{
	FlashAnimContext* c = _Start(style, "PlayScrollingCombatText");
	if (!c)
		return nullptr;
	_ToScreen(world, c->x, c->y);
	c->color = color;
	c->frame = 0;
	c->flags = FlashAnimContext::FLAG_PLAYING | FlashAnimContext::FLAG_STOP_AT_END;
	// A refused text shows nothing rather than the number of the slot's previous use.
	if (!c->SetText(text))
		c->text[0] = 0;
	return c;
}

void FlashAnimManager::StopFlashAnim(int slot)
{
	if (slot >= 0 && slot < MAX_ANIMS)
		m_contexts[slot].flags = 0;
	else
		logLine("FlashAnimManager::StopFlashAnim: slot %d refused (0 to %d)", slot, MAX_ANIMS - 1);
}

int FlashAnimManager::GetFramePeriod(float frameRate)
{
	const float rate = std::isfinite(frameRate) && frameRate > 0.0f ? frameRate : k_defaultFrameRate;
	// Above 1000 frames a second a whole period would be 0 ms and frames would never stop
	// being counted.
	const float period = std::floor(1000.0f / rate);
	return period < 1.0f ? 1 : static_cast<int>(period);
}

void FlashAnimManager::Update()
{
	if (!m_movie || !m_movie->GetRoot())
		return;
	const int period = GetFramePeriod(m_movie->GetRoot()->get_frame_rate());
	IGameShell* shell = GetGameShell();
	const zad::u32 dt = shell ? shell->GetDtMs() : 0;
	// The application's frame time is at most 40 ms; a larger one is taken as 40.
	const zad::s32 step = dt > 40 ? 40 : static_cast<zad::s32>(dt);
	for (FlashAnimContext& c : m_contexts)
	{
		if (!c.IsPlaying())
			continue;
		c.elapsed += step;
		if (c.elapsed <= period)
			continue;
		const SWFData* style = GetStyle(c.styleId);
		const int frameCount = style ? m_movie->GetFrameCount(style->clip.get_ptr()) : 0;
		while (c.elapsed > period)
		{
			c.elapsed -= period;
			++c.frame;
			if ((c.flags & FlashAnimContext::FLAG_STOP_AT_END) && c.frame >= frameCount)
			{
				c.flags = 0;
				break;
			}
		}
	}
}

void FlashAnimManager::Draw()
{
	if (!m_movie || !m_movie->GetRoot())
		return;
	m_movie->SetTextBufferingEnabled(false);
	m_movie->BeginDisplay();
	for (const FlashAnimContext& c : m_contexts)
	{
		if (!c.IsPlaying())
			continue;
		const SWFData* style = GetStyle(c.styleId);
		if (!style || !style->clip)
			continue;
		gameswf::character* clip = style->clip.get_ptr();
		const gameswf::matrix& m = clip->get_matrix();
		const int bx = static_cast<int>(m.m_[0][2] / 20.0f);
		const int by = static_cast<int>(m.m_[1][2] / 20.0f);
		// The slot's y goes across and its x down: the world-to-screen point is taken in the
		// portrait screen's axes while the movie is drawn turned.
		m_movie->SetPosition(clip, bx + c.y, by + c.x);
		m_movie->GotoFrame(clip, c.frame, false);
		if (gameswf::character* text = style->textClip.get_ptr())
		{
			m_movie->SetColorTransform(text, 0xff000000u, c.color);
			m_movie->SetText(text, c.text);
		}
		clip->set_visible(true);
		clip->display();
		clip->set_visible(false);
		m_movie->SetPosition(clip, bx, by);
	}
	m_movie->SetTextBufferingEnabled(true);
	m_movie->EndDisplay();
}

void FlashAnimManager::PreloadSCTGlyphs()
{
	if (!m_movie)
		return;
	IGameShell* shell = GetGameShell();
	const StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	for (const GlyphPreload& p : k_sctGlyphs)
	{
		const auto it = m_styleMap.find(p.style);
		if (it == m_styleMap.end())
			continue;
		const char* text = GameSWFUtils::CACHE_CHARS_NUMBERS;
		if (p.stringId >= 0)
		{
			if (!strings)
				continue;
			text = strings->getString(p.stringId);
		}
		GameSWFUtils::PreloadGlyph(text, m_styles[static_cast<size_t>(it->second)].textClip.get_ptr(), m_movie);
	}
}
