#pragma once
// CBank: the bank, an NPC service (type 2): a read-only list of 240 items kept for the player on
// the server, shown in six pages of 40. An entry comes out into the inventory by a right click
// or a drop on the inventory's grid; nothing goes in. The server's answer moves the item and
// updates the game state's bank list, which the window only draws.

#include <cstdint>

#include "ui/trade/storage_window.h"

class CBank : public CStorageWindow {
public:
    static constexpr uint8_t kNone = 255;

    CBank();
    ~CBank() override;

    // The frame's input: 0 not taken, 1 taken, 2 the close button was clicked.
    int Update(CSheetItem* inventory);
    using CStorageWindow::Update;
    void Draw() override;

    // The non-empty entry of the current page under the mouse; kNoEntry none.
    int32_t EntryAtMouse() const;

    uint8_t m_DragEntry = kNone;

private:
    static void Take(uint8_t entry);
};
