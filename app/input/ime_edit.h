#pragma once
// CIMEEdit: the one edit state through which all typed text goes. It takes typed characters, the
// input method's composition and committed results, keeps the committed text within a character
// limit and tracks which part of it is visible in an edit field of a given pixel width. Edit
// fields read the texts every frame and Reset it when they take or lose focus.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window/message.h"

class CIMEEdit {
public:
    // Sees every message of the main window first (text_input.h): typed characters, the
    // composition, its result and its end. 0 when the message is consumed, 1 when the window
    // procedure should go on with it. Creating the window makes it the one whose composition
    // the edit cancels.
    int HandleMessage(uint32_t message, plat::WindowHandle window, uintptr_t param1,
                      intptr_t param2);
    // Typed character (one byte of the ANSI code page); backspace removes the last character.
    void OnChar(uint8_t character);
    // The text being composed and its cursor.
    void OnComposition(std::u16string_view composition, int32_t cursor);
    // Text the input method committed.
    void OnResult(std::u16string_view result);
    void OnEndComposition();

    const std::u16string& GetText() const { return m_Committed; }
    std::string GetNarrowText() const;
    std::u16string GetVisibleText() const;
    const std::u16string& GetCompositionText() const { return m_Composition; }
    // Copies at most size - 1 characters of the composition into the buffer, terminated; returns
    // the composition's length (0 when 4096 characters or longer).
    int32_t GetComposition(char16_t* buffer, size_t size) const;
    // The smallest scroll offset from which the text fits the width limit.
    int32_t UpdateScrollOffset();
    void SetText(std::u16string_view text);
    void SetNarrowText(std::string_view text);
    // Cancels the window's composition and clears every text and flag of the edit.
    void Reset();
    bool HasContent() const { return !m_Composition.empty() || !m_Reading.empty(); }
    // The end of a frame: the two activity values (composing, candidate list open) go into their
    // previous-frame copies, so input code can tell whether the input method was busy in this
    // frame or the last.
    void EndFrame();

    int32_t m_nWidthLimit = 500;
    int32_t m_bNoScrolling = 0;
    int32_t m_nScrollOffset = 0;
    int32_t m_nMaxLength = 20;
    int32_t m_bAllowApostrophe = 0;
    int32_t m_bForceAlphanumeric = 1;
    int32_t m_bCandidatesOpen = 0;
    int32_t m_bCompositionDone = 0;
    std::u16string m_Composition;
    std::u16string m_Committed;
    std::string m_Narrow;
    int32_t m_nCursor = 0;
    uint8_t m_bDigitsOnly = 0;
    std::u16string m_Reading;
    plat::WindowHandle m_hWnd;
    // Set by the edit field that takes the focus: its text may break into lines.
    int32_t m_bMultiLine = 0;
    // Set by the edit field that takes the focus: the composition is drawn in a box of its own
    // 20 pixels below the text line.
    int32_t m_bCompositionWindow = 0;
    // The activity values as the last frame ended (EndFrame).
    int32_t m_bPrevComposing = 0;
    int32_t m_bPrevCandidatesOpen = 0;

private:
    void CancelComposition();
    void CutToMaxLength();
    bool DigitsOnly() const;
};

// The handler object's digits-only flag comes through InputHooks::digitsOnly
// (app/input/input_hooks.h).

// Replaces the pixel width of text in the edit font, which the render device measures (tests);
// an empty function puts the device back.
using IMEEditMeasure = std::function<int32_t(std::u16string_view)>;
void SetIMEEditMeasure(IMEEditMeasure measure);

bool IsHangul(char16_t c);
// Names: empty, or ASCII letters and digits; in German also blank, '-', '.', '_' and (ANSI form)
// the code page 1252 umlauts and sharp s.
bool IsValidNameA(const char* name);
bool IsValidNameW(const char16_t* name);
