#pragma once
// What the world's control step asks of the windows and the in-game scene: the scene's
// transition, the NPC shop under the mouse, the NPC dialogue window, the party window's row, the
// player menu and the infinite dungeon's gates. The window manager answers every request; until
// one is installed a null object gives the safe answers: nothing shown, nothing open, nothing
// found, and requests to windows do nothing.

#include <cstdint>

class IWorldWindows {
public:
    virtual ~IWorldWindows() = default;

    // The in-game scene's sub-state; 6 holds the world input.
    virtual int32_t SceneSubState() = 0;
    // Whether the NPC shop window is shown with the point inside its frame.
    virtual bool ShopUnderMouse(int32_t x, int32_t y) = 0;
    // Whether the NPC shop window is shown.
    virtual bool ShopShown() = 0;
    // Whether the NPC dialogue window is shown, and opening it for the game state's NPC.
    virtual bool DialogueWindowShown() = 0;
    virtual void OpenDialogueWindow() = 0;
    // The party window's selected row (-1 none).
    virtual void SetPartyRow(int32_t row) = 0;
    // The player menu for that character.
    virtual void OpenPlayerMenu(uint32_t characterId) = 0;
    // The infinite dungeon's gate group whose gate NPC has that type and type id, -1 when the
    // dungeon window is not there or no group matches; and opening that gate's entry dialog for
    // the clicked NPC.
    virtual int32_t FindGateGroup(uint8_t npcType, uint16_t typeId) = 0;
    virtual void OpenGateDialog(int32_t group, uint32_t npcId) = 0;
    // Whether the two characters are masters of two different guilds.
    virtual bool AreRivalGuildMasters(uint32_t firstId, uint32_t secondId) = 0;
};

// The answers while no window manager is installed (before the first world load, between two).
class NullWorldWindows final : public IWorldWindows {
public:
    int32_t SceneSubState() override { return 0; }
    bool ShopUnderMouse(int32_t, int32_t) override { return false; }
    bool ShopShown() override { return false; }
    bool DialogueWindowShown() override { return false; }
    void OpenDialogueWindow() override {}
    void SetPartyRow(int32_t) override {}
    void OpenPlayerMenu(uint32_t) override {}
    int32_t FindGateGroup(uint8_t, uint16_t) override { return -1; }
    void OpenGateDialog(int32_t, uint32_t) override {}
    bool AreRivalGuildMasters(uint32_t, uint32_t) override { return false; }
};

// The installed windows; the null object while none is.
IWorldWindows& WorldWindows();
// Installs the windows (borrowed), or puts the null object back with null.
void SetWorldWindows(IWorldWindows* windows);
