#pragma once
// CSkillStatReset: the NPC's reset service. It has no panel: two confirmation boxes, then the
// stat or skill reset request. The NPCs of ids 1 and 2 (their type ids in the NPC file) reset
// skills, every other NPC resets stat points.

#include <cstdint>
#include <memory>

#include "ui/framework/window/window.h"

class ModalMessageBox;

class CSkillStatReset : public CWindow {
public:
    enum Step : int32_t {
        kDone = 0,
        kStatAsked = 1,
        kStatConfirmed = 2,
        kSkillAsked = 3,
        kSkillConfirmed = 4,
    };

    // Opens the first box for the NPC talked to.
    CSkillStatReset();
    ~CSkillStatReset() override;

    // 0 while hidden or without a box, else 1.
    int Update() override;
    void Draw() override;

    int32_t Step() const { return m_nStep; }
    ModalMessageBox* Box() const { return m_pBox.get(); }

private:
    void OpenBox(int32_t messageId, uint8_t blue);

    std::unique_ptr<ModalMessageBox> m_pBox;
    int32_t m_nStep = kDone;
};
