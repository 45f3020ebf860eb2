#pragma once
// Doors: zones with a model that is open (passable) or closed (blocking the collision world
// and the navigation tiles). An open or close request plays a clip when the door can be seen
// and switches at once otherwise; the clip's "opened" and "closed" events settle the state.
#include "Zone.h"
#include "zadTypes.h"

#include <string>

namespace zad
{
namespace collada
{
struct STriggeredEvent;
}
namespace scene
{
class ITimelineController;
}
} // namespace zad

class Door : public Zone
{
public:
	Door();
	void DeclareProperties() override;
	void InitPost() override;
	//! The render object's update only.
	void Update() override;
	bool IsUpdatable() const override { return true; }
	void InitFinal() override;
	bool IsAnimated() const override { return true; }
	bool IsInteractable() const override { return false; }
	bool IsZonable() const override { return true; }

	void Open(bool immediate);
	void Close(bool immediate);
	void Opened();
	void Closed();
	bool IsOpened() const { return m_opened; }
	bool IsAnimating() const { return m_animating; }

	static void OnClipEnd(zad::scene::ITimelineController* timeline, void* door);
	static void OnClipEvent(const zad::collada::STriggeredEvent& event, void* door);

	std::string m_data;
	zad::s32 m_dataRow;
	bool m_opened;
	bool m_animating;

private:
	//! The clip plays when the door can be seen and the request is not immediate.
	bool _playsClip(bool immediate) const;
	void _sound(bool open) const;
};
