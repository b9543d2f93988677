#pragma once
// The travel windows the window manager opens for an item use (the saved positions in mode 17,
// the town-move scroll in mode 32), made by the program's own creators inside a manager whose
// other windows are scripted: the item rows, an item in the bag, the use that picks the mode and
// the frames the manager runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/merchant_records.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"
#include "ui/map/saved_positions.h"
#include "ui/map/town_move_scroll.h"

namespace map_test {

class TravelWindowTest : public ui_test::WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        CWindowCreators::Get().Register(WindowClass::SavePos, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CSavePosWindow>());
        });
        CWindowCreators::Get().Register(WindowClass::TownMoveScroll, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CTownMoveScrollWindow>());
        });
        for (const int32_t id : {12015, 12024}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
    }

    // The item in the bag and slot, of a kind whose row has these columns, used from the bag.
    void UseItem(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId,
                 const velmor::test::NamedRow& columns) {
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows({velmor::test::ShopItem(type, typeId, columns)});
        ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
        item = ITEM_DATA{};
        item.type = type;
        item.typeId = typeId;
        item.count = 1;
        g_GameData.UseInventoryItem(bag, slot);
    }

    // The manager's frame of the UI mode with the mouse at (x, y) and the left button's states.
    int32_t ModeFrame(int32_t x, int32_t y, int32_t left = kButtonUp,
                      int32_t previous = kButtonUp) {
        ui_test::MouseFrame(x, y, left, previous);
        return Manager().ProcessUIMode();
    }
    // A press and a release over the button of a window at (parentX, parentY): the release
    // frame's result.
    int32_t Click(const CButton& button) {
        const int32_t x = button.m_nX + 4, y = button.m_nY + 4;
        ModeFrame(x, y, kButtonPressed, kButtonUp);
        return ModeFrame(x, y, kButtonReleased, kButtonPressed);
    }
};

}  // namespace map_test
