#pragma once
// The world and character handlers over a fake world: chat lines and slot notices recorded, the
// player's own id set; the appear (0x0201) and details (0x0303) records written field by field.

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "app/program/program_state.h"
#include "state/handlers/world_hooks.h"
#include "state/skill_stats.h"
#include "tables/text/msg_params.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {

class WorldHandlersTest : public NetWorkTest {
protected:
    using Line = std::tuple<int32_t, int32_t, int32_t>;  // message, colour, chat type

    WorldHandlersTest() {
        ResetPlayerProgress();
        ResetWorldHandlerHooks();
        ResetMsgParams();
        InGameTransition = 0;
        g_GameData.m_CharId = kOwnId;
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_lines.emplace_back(id, colour, type);
        };
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t, int32_t,
                                            int32_t, int32_t) {
            m_notices.emplace_back(target, kind);
        };
    }
    ~WorldHandlersTest() override {
        ResetPlayerProgress();
        ResetWorldHandlerHooks();
        ResetMsgParams();
        InGameTransition = 0;
    }

    static constexpr uint32_t kOwnId = 500;
    FakeWorld m_world;
    std::vector<Line> m_lines;
    std::vector<std::pair<int32_t, int32_t>> m_notices;
};

// The three 180-byte equipment lists: position 3's first layer is type 9 with the words 0x11 and
// 0x22.
inline std::vector<uint8_t> EquipmentLists() {
    std::vector<uint8_t> lists(540, 0);
    lists[3] = 9;
    lists[20 + 12] = 0x11;
    lists[100 + 12] = 0x22;
    return lists;
}

// 0x0201: id, state, facing, x, y, z, value, bound-to id, three equipment lists, three dyes.
inline std::vector<uint8_t> Appear(uint32_t id, uint8_t state, uint16_t facing, float x, float y,
                                   float z, uint32_t value, uint32_t boundTo,
                                   const uint32_t (&dyes)[3] = {0, 0, 0}) {
    return PacketWriter()
        .U32(id).U8(state).U16(facing).F32(x).F32(y).F32(z).U32(value).U32(boundTo)
        .Bytes(EquipmentLists()).U32(dyes[0]).U32(dyes[1]).U32(dyes[2])
        .Data();
}

// 0x0303: id, eleven bytes (dead, sitting, then 3 to 11: country 3, race 4, hair 5, face 6,
// size 7, sex 8, job 9, display byte 10, detail byte 11), value, 17 groups (type i + 1, type id
// i + 40, grade 1), the equipment lists, name, guild grade, guild value, emblem, guild name.
inline std::vector<uint8_t> Details(uint32_t id, uint8_t dead, uint8_t sitting, uint8_t grade,
                                    uint32_t guildValue,
                                    const std::vector<uint8_t>& lists = std::vector<uint8_t>(540)) {
    PacketWriter w;
    w.U32(id).U8(dead).U8(sitting);
    for (uint8_t b = 3; b <= 11; ++b) {
        w.U8(b);
    }
    w.U32(1234);
    for (int i = 0; i < 17; ++i) {
        w.U8(static_cast<uint8_t>(i + 1)).U8(static_cast<uint8_t>(i + 40)).U8(1);
    }
    w.Bytes(lists).Text("Aria", 21).U8(grade).U32(guildValue).Zeros(24).Text("Lions", 25);
    return w.Data();
}

}  // namespace velmor::test
