#pragma once
// The game master's petition form: the first queued petition in a plain black square in the
// middle of the screen, with four grey buttons to hold, answer, delete or forward it. After a
// choice the master types the text through the IME (and, for a forward, the receiving master's
// name) and sends it with "done"; "cancel" goes back to the four buttons. The window manager's
// petition reader owns it and drops the petition once Update returns 0.

#include <cstdint>
#include <string>
#include <vector>

#include "state/game_records.h"
#include "ui/framework/window/window_creators.h"

class CGMInterFaceForm : public CGMInterFace {
public:
    enum Action : int32_t { kNone = 0, kHold = 1, kAnswer = 2, kDelete = 3, kForward = 4 };
    static constexpr int32_t kTextUnits = 1024;
    static constexpr int32_t kRecipientUnits = 21;
    static constexpr int32_t kLineUnits = 56;
    static constexpr int32_t kLineStep = 15;

    explicit CGMInterFaceForm(USER_QUQUE& petition);

    // 0 once the answer went out, else 1.
    int32_t Update() override;
    void Draw() override;

    // The four button rectangles' left edges, from the screen centre.
    static int32_t ButtonLeft(int32_t index);
    // The date line as the form shows it.
    static std::u16string DateLine(uint32_t packed);
    // A text cut into lines of kLineUnits characters.
    static std::vector<std::u16string> SplitLines(const std::u16string& text);

    std::u16string m_Text;  // the typed answer
    int32_t m_nAction = kNone;
    std::u16string m_Recipient;  // the receiving master's name
    int32_t m_nNameStage = 0;
    float m_fBlink = 0.0f;

private:
    // The IME's committed text and composition into the field being typed.
    void TakeTyped();
    int32_t ButtonUnderMouse() const;
    int32_t Choose(int32_t button);
};
