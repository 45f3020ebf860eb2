#pragma once
// An invisible level object that plays one sound of the sound table at a fixed place while
// the player is near it; each emitter's update also keeps the sound listener on the player.
#include "ObjectBase.h"

#include <string>

class SoundEmitter : public ObjectBase
{
public:
	SoundEmitter();

	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	void Draw() const override {}
	bool IsUpdatable() const override { return true; }
	virtual bool IsZonable() const { return true; }

	bool m_loop;
	Point3D<float> m_position;
	std::string m_soundName;
	int m_soundRow;
	float m_distMin;
	float m_distMax;
	bool m_playing;
};
