#pragma once
// What the world's control step asks of the windows and the in-game scene: the NPC shop under
// the mouse, the NPC dialogue window, the party window's row, the player menu and the infinite
// dungeon's gates. Until a window installs its part the answers are the safe ones: nothing
// shown, nothing open, nothing found, and requests to windows do nothing.

#include <cstdint>

class IWorldWindows {
public:
    virtual ~IWorldWindows() = default;

    // The in-game scene's sub-state; 6 holds the world input.
    virtual int32_t SceneSubState() { return 0; }
    // Whether the NPC shop window is shown with the point inside its frame.
    virtual bool ShopUnderMouse(int32_t /*x*/, int32_t /*y*/) { return false; }
    // Whether the NPC shop window is shown.
    virtual bool ShopShown() { return false; }
    // Whether the NPC dialogue window is shown, and opening it for the game state's NPC.
    virtual bool DialogueWindowShown() { return false; }
    virtual void OpenDialogueWindow() {}
    // The party window's selected row (-1 none).
    virtual void SetPartyRow(int32_t /*row*/) {}
    // The player menu for that character.
    virtual void OpenPlayerMenu(uint32_t /*characterId*/) {}
    // The infinite dungeon's gate group whose gate NPC has that type and type id, -1 when the
    // dungeon window is not there or no group matches; and opening that gate's entry dialog for
    // the clicked NPC.
    virtual int32_t FindGateGroup(uint8_t /*npcType*/, uint16_t /*typeId*/) { return -1; }
    virtual void OpenGateDialog(int32_t /*group*/, uint32_t /*npcId*/) {}
    // Whether the two characters are masters of two different guilds.
    virtual bool AreRivalGuildMasters(uint32_t /*firstId*/, uint32_t /*secondId*/) {
        return false;
    }
};

// The installed windows; the safe defaults while none is.
IWorldWindows& WorldWindows();
// Installs the windows (borrowed), or puts the defaults back with null.
void SetWorldWindows(IWorldWindows* windows);
