/*
 * Turns union slot numbers into what the windows draw and into the result of a press on a cell.
 * Both directions read the shared game state: the party map gives the member at a slot, and the
 * selected and picked slots decide a cell's look. A press writes the selected slot back, so the
 * next drawing shows it. The picked slot is read here but not changed.
 */
#include "ui/social/union_party_slots.h"

#include <cstring>

#include "app/input/input.h"
#include "state/game_data.h"
#include "ui/character/party_mini_bar.h"
#include "ui/framework/window/window.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr uint32_t kTargetKindPlayer = 2;

}  // namespace

UNION_MEMBER_VIEW UnionMemberView(int32_t slot) {
    UNION_MEMBER_VIEW view;
    if (slot < 0 || slot >= kUnionSlotCount) {
        return view;
    }
    const CGameData& game = g_GameData;
    const PARTY_DATA* member = game.m_PartyMap.Find(static_cast<unsigned long>(slot));
    if (member == nullptr) {
        return view;
    }
    // The view borrows this record from the party map and does not own it, so take a fresh view
    // for each drawing rather than keeping one.
    view.record = member;
    view.id = member->memberId;
    view.self = member->memberId == game.m_CharId;
    const CCharacter* own = view.self ? g_WorldMgr.myCharacter : nullptr;
    // The player's own values; the record's until the player's character is in the world.
    view.level = view.self ? static_cast<int32_t>(game.m_Level) : member->level;
    if (own != nullptr) {
        view.name = own->name;
        view.job = own->job;
        view.hp = own->hp;
        view.maxHp = own->maxHp;
        view.mp = own->mp;
        view.maxMp = own->maxMp;
        view.sp = own->sp;
        view.maxSp = own->maxSp;
    } else {
        // The length is bounded by the array, so a name that fills it without a terminating zero
        // is still read correctly.
        view.name.assign(member->name, strnlen(member->name, sizeof member->name));
        view.job = member->job;
        view.hp = member->hp;
        view.maxHp = member->maxHP;
        view.mp = member->mp;
        view.maxMp = member->maxMP;
        view.sp = member->sp;
        view.maxSp = member->maxSP;
    }
    return view;
}

float UnionCellRowTop(int32_t slot) {
    const CGameData& game = g_GameData;
    const bool selected = slot == game.m_UnionSelectedSlot;
    const bool picked = slot == game.m_UnionPickedSlot;
    // The two flags add up to four rows: 0 normal, 0.25 selected, 0.5 picked, 0.75 both.
    return (picked ? 0.5f : 0.0f) + (selected ? 0.25f : 0.0f);
}

void DrawUnionCell(const CSpriteImage& image, int32_t slot, int32_t x, int32_t y,
                   float drawWidth, float drawHeight, plat::gfx::Color color) {
    const float top = UnionCellRowTop(slot);
    image.DrawRegion(static_cast<float>(x), static_cast<float>(y), drawWidth, drawHeight, 0.0f,
                     1.0f, top, top + 0.25f, color);
}

uint32_t UnionNameColor(uint32_t hp) {
    return hp != 0 ? 0xEDEDE3u : 0xA49D9Du;
}

bool UnionMouseOver(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
    // With both buttons up the pointer merely hovers, which does not count as being over the
    // window.
    if (g_Input.m_nLButton == kButtonUp && g_Input.m_nRButton == kButtonUp) {
        return false;
    }
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool UnionButtonPressed() {
    return g_Input.m_nLButton == kButtonPressed || g_Input.m_nRButton == kButtonPressed;
}

int32_t PressUnionSlot(int32_t slot) {
    CGameData& game = g_GameData;
    // An empty slot is selected too, but the target then stays as it was.
    game.m_UnionSelectedSlot = slot;
    if (const PARTY_DATA* member = game.m_PartyMap.Find(static_cast<unsigned long>(slot))) {
        game.SetTarget(kTargetKindPlayer, member->memberId);
    }
    // The right button is tested first, so it wins when both go down in one frame.
    if (g_Input.m_nRButton == kButtonPressed) {
        return 2;
    }
    if (g_Input.m_nLButton == kButtonPressed && game.m_UnionPickedSlot >= 0) {
        return 3;
    }
    return 0;
}

int32_t UnionCellInput(CWindow& window, int32_t slot) {
    if (slot >= 0 && UnionButtonPressed()) {
        const int32_t r = PressUnionSlot(slot);
        if (r != 0) {
            return r;
        }
    }
    // Also reached after a plain left press with nothing picked, so the window can be dragged by
    // its cells.
    return window.ProcessDrag();
}

int32_t UnionJobIconColumn(uint8_t job) {
    return CPartyMiniBar::JobIconCell(job);
}
