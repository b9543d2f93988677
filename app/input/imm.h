#pragma once
// The holder of the input method's functions the text input locks the composition with. Loading
// finds them when an input method can be reached; when none can, the holder stays empty and the
// text input works without composition.

class SIMM {
public:
    SIMM() = default;
    virtual ~SIMM() = default;
    SIMM(const SIMM&) = delete;
    SIMM& operator=(const SIMM&) = delete;

    void Load();
    bool IsLoaded() const { return m_bLoaded; }
    // Empty again (tests).
    void Reset() { m_bLoaded = false; }

private:
    bool m_bLoaded = false;
};

extern SIMM g_IMM;
