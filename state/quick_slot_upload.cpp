/*
 * Turns the quick slots of the game state into the list that is sent to the server. The build step
 * walks the main pages, the revolver bars and the potion slots, adds one page record and then
 * filters out repeats. The pack step turns that list into bytes, and the send method runs the two
 * in order. Skill slots refer to places in the skill list, so that list must still match the slots
 * when the layout is built.
 */
#include "state/quick_slot_upload.h"

#include <algorithm>

#include "net/requests/login_requests.h"
#include "state/game_data.h"

namespace {

constexpr uint8_t kSkillKind = 100;
constexpr uint8_t kPageKind = 255;
constexpr uint8_t kPageBarBase = 21;
constexpr uint8_t kRevolverBarBase = 10;
constexpr uint8_t kPotionBar = 100;
constexpr size_t kMaxRecords = 255;

void Collect(CGameData& game, const QUICKSLOT_DATA& entry, uint8_t bar, uint8_t position,
             std::vector<QUICKSLOT_RECORD>& out) {
    if (entry.used == 0) {
        return;
    }
    QUICKSLOT_RECORD record{bar, position, entry.kind, 0};
    if (entry.kind == kSkillKind) {
        // The slot holds an index into the skill list, but the record carries the skill id. When
        // the list has no entry there, the record still goes out with reference 0.
        if (const SKILL_DATA* skill = game.m_Skills.GetAt(entry.reference)) {
            record.reference = skill->skillId;
        }
    } else {
        record.reference = entry.reference;
    }
    out.push_back(record);
}

}  // namespace

std::vector<QUICKSLOT_RECORD> BuildQuickSlotLayout(CGameData& game) {
    std::vector<QUICKSLOT_RECORD> all;
    for (int page = 0; page < kQuickSlotPages; ++page) {
        for (int i = 0; i < kQuickSlotsPerPage; ++i) {
            Collect(game, game.m_QuickSlots[page * kQuickSlotsPerPage + i],
                    static_cast<uint8_t>(page), static_cast<uint8_t>(i), all);
        }
    }
    for (int bar = 0; bar < kRevolverBars; ++bar) {
        for (int i = 0; i < kRevolverSlotsPerBar; ++i) {
            Collect(game, game.m_RevolverSlots[bar * kRevolverSlotsPerBar + i],
                    static_cast<uint8_t>(kRevolverBarBase + bar), static_cast<uint8_t>(i), all);
        }
    }
    for (int i = 0; i < kPotionSlots; ++i) {
        Collect(game, game.m_PotionSlots[i], kPotionBar, static_cast<uint8_t>(i), all);
    }
    // Added even when no slot is used, so the layout has at least one record. With first page 2
    // and second page 3 it becomes {23, 3, 255, 0}.
    all.push_back({static_cast<uint8_t>(game.m_QuickSlotPage1 + kPageBarBase),
                   game.m_QuickSlotPage2, kPageKind, 0});

    std::vector<QUICKSLOT_RECORD> kept;
    for (const QUICKSLOT_RECORD& record : all) {
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const QUICKSLOT_RECORD& k) {
            return k.bar == record.bar && k.position == record.position;
        });
        // The cap keeps the record count within the one byte that announces it.
        if (!seen && kept.size() < kMaxRecords) {
            kept.push_back(record);
        }
    }
    return kept;
}

std::vector<uint8_t> PackQuickSlotLayout(const std::vector<QUICKSLOT_RECORD>& records) {
    std::vector<uint8_t> bytes;
    bytes.reserve(records.size() * kQuickSlotRecordBytes);
    for (const QUICKSLOT_RECORD& r : records) {
        // The reference goes low byte first: 679 (0x02A7) is written as 167, then 2.
        const uint8_t record[kQuickSlotRecordBytes] = {0,
                                                       0,
                                                       0,
                                                       0,
                                                       r.bar,
                                                       r.position,
                                                       r.kind,
                                                       static_cast<uint8_t>(r.reference & 0xFF),
                                                       static_cast<uint8_t>(r.reference >> 8)};
        bytes.insert(bytes.end(), std::begin(record), std::end(record));
    }
    return bytes;
}

void CGameData::SendQuickSlotLayout() {
    const std::vector<QUICKSLOT_RECORD> records = BuildQuickSlotLayout(*this);
    const std::vector<uint8_t> bytes = PackQuickSlotLayout(records);
    SendQuickSlot_Layout(static_cast<uint8_t>(records.size()), bytes.data());
    m_QuickSlotsReceived = 0;
}
