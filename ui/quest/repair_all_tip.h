#pragma once
// CRepairAllTip: the blacksmith dialogue's "repair all" entry. While the mouse is over the entry
// it shows what repairing every damaged equipped item costs; choosing the entry repairs them
// all (request 0x0554 for bag and slot 255), after a confirmation box unless the player
// switched that off.

#include <cstdint>
#include <memory>

#include "ui/framework/window/tool_tip.h"

class CMessage;

// The repair cost of an item of that price at `durability` out of `maximum`: at least 1, less
// the guild house's discount on the guild-house maps.
uint32_t GetRepairCost(uint32_t price, uint32_t durability, uint32_t maximum);
// Any of the first ten equipment slots holds an item below its full durability.
bool NeedsRepair();

class CRepairAllTip : public CToolTip {
public:
    CRepairAllTip();
    ~CRepairAllTip();

    // True when it took the frame's input (its confirmation box).
    bool Update();
    void Draw();
    // The entry was chosen.
    void Confirm();

    uint8_t m_bTrigger = 0;  // the mouse is over the entry this frame
    uint8_t m_bNeedsRepair = 0;
    std::unique_ptr<CMessage> m_pConfirm;
};
