#pragma once
// Placeholder until the items subsystem lands: the gold the shell's debugging option adds (the
// items issue completes this class).
class ItemInventory
{
public:
	static const int k_goldCap = 9999999;

	ItemInventory() : m_gold(0) {}
	virtual ~ItemInventory() {}

	//! A negative amount takes at most what is there; the result stays within the cap.
	void AddGold(int amount);
	int GetGold() const { return m_gold; }

private:
	int m_gold;
};
