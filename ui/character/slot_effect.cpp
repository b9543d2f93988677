// The slot highlights: their list, frame steps and drawing.

#include "ui/character/slot_effect.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "ui/framework/window/window_manager.h"

namespace {

constexpr int32_t kCell = 32;
constexpr const char* kFolder = "data/interface";
// Indexed by kind like kKinds, so both tables must keep the same order. Kinds 1 and 2 use the same
// picture and differ only in speed and repetition.
constexpr const char* kImages[CSlotEffect::kKindCount] = {
    "slot/SLOTEFFECT_RECTANGLE_ROTATE.tga",
    "slot/SLOTEFFECT_RECTANGLE_TWINKLE.tga",
    "slot/SLOTEFFECT_RECTANGLE_TWINKLE.tga",
};

}  // namespace

CSlotEffect::CSlotEffect() {
    m_strName = "SlotEffect";
    m_bShown = 1;
    LoadImages();
}

CSlotEffect::~CSlotEffect() {
    ReleaseAll();
}

void CSlotEffect::LoadImages() {
    for (int kind = 0; kind < kKindCount; ++kind) {
        m_Images[kind].Load(kFolder, kImages[kind], kKinds[kind].atlasWidth,
                            kKinds[kind].atlasHeight);
    }
}

void CSlotEffect::ReleaseAll() {
    for (CSpriteImage& image : m_Images) {
        image.Release();
    }
    m_Effects.clear();
}

void CSlotEffect::OnNotice(SLOT_NOTICE notice) {
    switch (notice.kind) {
        // The first value is the skill's key in every case that has one; the second is read only
        // when adding. Other notice kinds are ignored.
        case 4:
            AddEffect(static_cast<uint32_t>(notice.value1), notice.value2);
            break;
        case 5:
            RemoveEffects(static_cast<uint32_t>(notice.value1));
            break;
        case 6:
            ClearEffects();
            break;
        default:
            break;
    }
}

void CSlotEffect::AddEffect(uint32_t key, int32_t kind) {
    // The kind later indexes kKinds and m_Images unchecked, so a bad number from a notice has to
    // stop here.
    if (kind < 0 || kind >= kKindCount) {
        return;
    }
    // A highlight already running with the same key and kind is left alone, so a repeated notice
    // doesn't restart its animation. Different kinds may run together on one key.
    const bool running = std::any_of(m_Effects.begin(), m_Effects.end(), [&](const Effect& e) {
        return e.key == key && e.kind == kind;
    });
    if (!running) {
        m_Effects.push_back({key, kind, 0, plat::Milliseconds()});
    }
}

void CSlotEffect::RemoveEffects(uint32_t key) {
    // Drops all kinds of highlight that run on the key.
    std::erase_if(m_Effects, [key](const Effect& e) { return e.key == key; });
}

void CSlotEffect::ClearEffects() {
    m_Effects.clear();
}

int CSlotEffect::Update() {
    for (auto it = m_Effects.begin(); it != m_Effects.end();) {
        const Kind& kind = kKinds[it->kind];
        const uint32_t now = plat::Milliseconds();
        // The unsigned difference stays right when the millisecond counter wraps past its maximum.
        if (now - it->lastStep < kind.interval) {
            ++it;
            continue;
        }
        // At most one frame per call: a slow frame slows the animation instead of skipping.
        ++it->frame;
        it->lastStep = now;
        // With 32 frames the valid numbers are 0 to 31. On reaching 32 a repeating highlight
        // starts over, after at least 32 * 40 = 1280 ms, and a single one is erased after at least
        // 32 * 30 = 960 ms.
        if (it->frame < kind.frames) {
            ++it;
        } else if (kind.repeats) {
            it->frame = 0;
            ++it;
        } else {
            // erase returns the next element, so the iterator must not be advanced again.
            it = m_Effects.erase(it);
        }
    }
    return 0;
}

void CSlotEffect::DrawSkillEffect(uint32_t key, int32_t x, int32_t y) const {
    for (const Effect& effect : m_Effects) {
        if (effect.key != key) {
            continue;
        }
        const Kind& kind = kKinds[effect.kind];
        // A 256 x 128 atlas holds 8 columns and 4 rows. Frame 13 is in column 5, row 1, which
        // gives 0.625 to 0.75 across and 0.25 to 0.5 down.
        const int32_t columns = kind.atlasWidth / kCell;
        const int32_t rows = kind.atlasHeight / kCell;
        const int32_t column = effect.frame % columns;
        const int32_t row = effect.frame / columns;
        const float left = static_cast<float>(column) / static_cast<float>(columns);
        const float right = std::min(1.0f, static_cast<float>(column + 1) / static_cast<float>(columns));
        const float top = static_cast<float>(row) / static_cast<float>(rows);
        const float bottom = std::min(1.0f, static_cast<float>(row + 1) / static_cast<float>(rows));
        // An extra size of 8 gives a 40-pixel square. Moving its corner by half of that, 4 pixels,
        // keeps it centred on the slot.
        const auto size = static_cast<float>(kCell + kind.extraSize);
        const auto cornerX = static_cast<float>(x - kind.extraSize / 2);
        const auto cornerY = static_cast<float>(y - kind.extraSize / 2);
        m_Images[effect.kind].DrawRegion(cornerX, cornerY, size, size, left, right, top, bottom,
                                         0xFFFFFFFFu);
    }
}

CSlotEffect* CurrentSlotEffect() {
    CWindowManager* manager = WindowManager();
    // Callers must check for null; the cast also gives null when no window is found.
    return manager != nullptr ? dynamic_cast<CSlotEffect*>(manager->Find(WindowClass::SlotEffect))
                              : nullptr;
}
