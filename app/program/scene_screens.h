#pragma once
// The screens the scene state machine owns, as the shell sees them. The lobby screens, the
// loading screen and the gamble area implement these; the shell creates them through the
// factories of SceneHooks and deletes them on the scene changes.

#include <cstdint>

class ILoginScreen {
public:
    virtual ~ILoginScreen() = default;
    // 0 leave the program, 1 logged in and server chosen, 2 draw, other nothing.
    virtual int Update() = 0;
    virtual void Render() = 0;
    virtual bool UpdateScene(int stage) = 0;
};

class IFactionSelectScreen {
public:
    virtual ~IFactionSelectScreen() = default;
    // 0 leave, 1 faction chosen, 2 draw, 3 back to the login.
    virtual int Update() = 0;
    virtual void Render() = 0;
};

class ICharacterSelectScreen {
public:
    virtual ~ICharacterSelectScreen() = default;
    virtual bool LoadScene() = 0;
    // 0 leave, 1 start the game, 2 draw, 3 nothing, 4 back, 5 + slot create a character.
    virtual int Run() = 0;
    virtual void Render() = 0;
    virtual bool IsMouseOnSelectedSlot() = 0;
    bool m_bDoubleClicked = false;
};

class ICharacterMakeScreen {
public:
    virtual ~ICharacterMakeScreen() = default;
    // False when the background world could not be read (the scene runs without it).
    virtual bool LoadScene() = 0;
    // 0 cancelled, 1 created, 2 draw, other nothing.
    virtual int Update() = 0;
    virtual void Render() = 0;
};

class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    virtual void SetProgress(float progress) = 0;
    // From start to stop the loading thread draws the screen and sends the keep-alive, from
    // its own copy of the last keep-alive time; stop gives that copy back.
    virtual void StartRenderThread(uint32_t lastKeepAliveMs) = 0;
    virtual uint32_t StopRenderThread() = 0;
};

class IGambleScreen {
public:
    virtual ~IGambleScreen() = default;
    virtual void Load() = 0;
    // 1 draw, 2 leave, 3 leave and start again, other nothing.
    virtual int Update() = 0;
    virtual void Render() = 0;
    virtual uint32_t FinalMoney() const = 0;
};
