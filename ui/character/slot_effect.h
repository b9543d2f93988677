#pragma once
// CSlotEffect: the animated highlights of skill slots (window 44). It keeps the running
// highlights keyed by skill id, steps their frames and draws those of one skill wherever a window
// shows it; the rest of the client starts and stops them by notices: 4 adds (skill, kind), 5
// removes every highlight of a skill, 6 removes all. It takes no input and draws nothing itself.

#include <cstdint>
#include <vector>

#include "app/render/sprite_image.h"
#include "ui/framework/window/window.h"

class CSlotEffect : public CWindow {
public:
    static constexpr int kKindCount = 3;

    struct Kind {
        uint32_t interval;  // milliseconds per frame
        int32_t frames;
        int32_t atlasWidth, atlasHeight;
        bool repeats;
        int32_t extraSize;  // how much larger than the slot it is drawn
    };
    static constexpr Kind kKinds[kKindCount] = {
        {40, 32, 256, 128, true, 8},  // the turning rectangle of a lasting skill
        {40, 32, 256, 128, true, 0},  // its twinkle
        {30, 32, 256, 128, false, 0},  // the twinkle of a finished cool-down, once
    };

    struct Effect {
        uint32_t key = 0;
        int32_t kind = 0;
        int32_t frame = 0;
        uint32_t lastStep = 0;
    };

    CSlotEffect();
    ~CSlotEffect() override;

    // Steps the effects; never takes input.
    int Update() override;
    void Draw() override {}
    void OnNotice(SLOT_NOTICE notice) override;

    void AddEffect(uint32_t key, int32_t kind);
    void RemoveEffects(uint32_t key);
    void ClearEffects();
    // Every running effect of the key over the 32 x 32 slot whose corner is (x, y).
    void DrawSkillEffect(uint32_t key, int32_t x, int32_t y) const;

    const std::vector<Effect>& Effects() const { return m_Effects; }

private:
    void LoadImages();
    void ReleaseAll();

    CSpriteImage m_Images[kKindCount];
    std::vector<Effect> m_Effects;
};

// The slot effects of the running window manager; null while there is none.
CSlotEffect* CurrentSlotEffect();
