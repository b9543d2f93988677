// The infinite dungeon's messages (0x0234..0x023E) reach the dungeon's view container through the
// program's decoders, and are dropped without it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/state/net_work_fixture.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"

namespace velmor::test {
namespace {

// The dungeon window, noting each operation it is handed.
class NotingDungeon : public CUI_InfiniteCompContainer {
public:
    void Apply0234(uint16_t count, uint16_t value, const uint8_t*) override {
        calls.push_back("0234 " + std::to_string(count) + " " + std::to_string(value));
    }
    void Apply0235(uint8_t code, uint8_t, const uint8_t*, const uint32_t*, const uint32_t*,
                   const uint32_t*, const uint32_t*, uint32_t) override {
        calls.push_back("0235 " + std::to_string(code) + " shown " + std::to_string(m_bVisible));
    }
    void Apply0236(uint8_t result, uint32_t value, uint32_t original) override {
        calls.push_back("0236 " + std::to_string(result) + " " + std::to_string(value) + " " +
                        std::to_string(original));
    }
    void Apply0237() override { calls.push_back("0237"); }
    void Apply023B(uint8_t second, uint8_t first, uint16_t amount) override {
        calls.push_back("023B " + std::to_string(second) + " " + std::to_string(first) + " " +
                        std::to_string(amount));
    }
    void Apply023C(uint32_t value, uint8_t stage, uint8_t index) override {
        calls.push_back("023C " + std::to_string(value) + " " + std::to_string(stage) + " " +
                        std::to_string(index));
    }
    std::vector<std::string> calls;
};

class DungeonTest : public NetWorkTest {
protected:
    ~DungeonTest() override { UI_Manager::DestroyInstance(); }

    NotingDungeon& Dungeon(const char* name = "InfiniteDungen_Container") {
        auto* window = new NotingDungeon();
        window->SetName(name);
        UI_Manager::GetInstance()->AddContainer(window);
        return *window;
    }
    void SendAll() {
        Receive(0x0234, PacketWriter().U16(9).U16(1).Zeros(74).Data());
        Receive(0x0235, PacketWriter().U8(4).U8(1).Zeros(3 + 48 + 4).Data());
        Receive(0x0236, PacketWriter().U32(0x12345678).U8(2).U8(0xAB).Zeros(3).Data());
        Receive(0x0236, PacketWriter().U32(1).U8(0).U8(1).Zeros(3).Data());
        Receive(0x0237);
        Receive(0x023B, PacketWriter().U8(1).U8(2).Zeros(3).U16(500).Data());
        Receive(0x023C, PacketWriter().U8(1).U8(6).U32(40).Data());
        Receive(0x023C, PacketWriter().U8(1).U8(5).U32(41).Data());
        Receive(0x023C, PacketWriter().U8(200).U8(0).U32(42).Data());
    }
};

TEST_F(DungeonTest, EachMessageReachesItsOperationOfTheDungeonWindow) {
    NotingDungeon& dungeon = Dungeon();
    dungeon.m_bVisible = 0;
    dungeon.SetStage(1, 6);
    SendAll();
    EXPECT_EQ(dungeon.calls, (std::vector<std::string>{"0234 1 9", "0235 4 shown 1",
                                                       "0236 2 " + std::to_string(0x123456AB) +
                                                           " " + std::to_string(0x12345678),
                                                       "0237", "023B 2 1 500", "023C 40 6 1"}));
}

TEST_F(DungeonTest, WithoutTheDungeonWindowEveryMessageIsDropped) {
    NotingDungeon& other = Dungeon("SomeOther_Container");
    SendAll();
    EXPECT_TRUE(other.calls.empty());
}

}  // namespace
}  // namespace velmor::test
