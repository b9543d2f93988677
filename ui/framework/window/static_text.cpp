/*
 * Breaks text with inline tags into runs of one colour on one line, and draws them. The SetText
 * variants lead to Layout, which finds the line ends by measuring; EmitLine then reads the tags of
 * each line and stores its runs, and AlignRuns places them. Layout adds to what is there, so Clear
 * must come first when text is to be replaced. Colours, width limit and alignment have to be set
 * before the text, since they are worked into the runs, while Draw merely reads those.
 */
#include "ui/framework/window/static_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/render/render_device.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"
#include "ui/framework/window/ui_draw.h"

// When this is 0, a full line breaks at the character that reached the limit; otherwise it goes
// back to the line's last blank. It applies to every label, but only at the next layout.
uint8_t g_bWrapAtBlank = 1;

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

StaticTextColor DefaultColor(const CStaticText& label) {
    return {label.m_DefaultR, label.m_DefaultG, label.m_DefaultB};
}

// The closing brace of a tag opening at `pos`, searched before `end`; kNone when the brace is
// ordinary text (the text's last character, or never closed).
template <class C>
size_t TagEnd(std::basic_string_view<C> text, size_t pos, size_t end) {
    if (text[pos] != C('{')) {
        return kNone;
    }
    // Layout searches to the end of the text and EmitLine to the end of its line. Both find the
    // same tags, because Layout steps over a tag as a whole and so never ends a line inside one.
    for (size_t i = pos + 1; i < end; ++i) {
        if (text[i] == C('}')) {
            return i;
        }
    }
    return kNone;
}

// How many characters the line break at `pos` takes: 1 for CR or LF, 2 for "\" "n", 0 for none.
template <class C>
size_t BreakLength(std::basic_string_view<C> text, size_t pos) {
    const C c = text[pos];
    if (c == C('\r') || c == C('\n')) {
        return 1;
    }
    if (c == C('\\') && pos + 1 < text.size() && text[pos + 1] == C('n')) {
        return 2;
    }
    return 0;
}

// The length of the character at `pos`: 2 for a double-byte character, so that it is never split
// and its second byte, which can equal a backslash or a brace in some code pages, is not read as a
// break or tag. A lead byte right before `end` counts as 1, which keeps the walk inside the text.
template <class C>
size_t CharLength(std::basic_string_view<C> text, size_t pos, size_t end) {
    if constexpr (sizeof(C) == 1) {
        if (plat::IsDbcsLeadByte(static_cast<uint8_t>(text[pos])) && pos + 1 < end) {
            return 2;
        }
    }
    return 1;
}

int32_t Measure(std::string_view text) {
    TextExtent extent;
    // The copy supplies the terminating null that a view does not have.
    CRenderDevice::Get().MeasureText(static_cast<int>(text.size()), std::string(text).c_str(),
                                     &extent, kFontDefault);
    return extent.width;
}

int32_t Measure(std::u16string_view text) {
    TextExtent extent;
    const std::u16string copy(text);
    CRenderDevice::Get().MeasureTextW(copy.c_str(), static_cast<int>(copy.size()), &extent,
                                      kFontDefault);
    return extent.width;
}

// Runs are stored as UTF-16 whatever the input; the two overloads let EmitLine call one name for
// both character types.
std::u16string ToWide(std::string_view text) {
    return plat::AnsiToUtf16(text);
}
std::u16string ToWide(std::u16string_view text) {
    return std::u16string(text);
}

// What sscanf "%d" reads: blanks, a sign, at least one digit. False when there is no number.
template <class C>
bool TagNumber(std::basic_string_view<C> text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == C(' ') || text[i] == C('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == C('-') || text[i] == C('+'))) {
        negative = text[i] == C('-');
        ++i;
    }
    int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= C('0') && text[i] <= C('9'); ++i) {
        digits = true;
        // The value is held at 2147483648, so a long row of digits cannot overflow; the clamp
        // below then brings it into range. Whatever follows the digits is ignored, so "2x" reads
        // as 2.
        value = std::min<int64_t>(value * 10 + (text[i] - C('0')), int64_t{INT32_MAX} + 1);
    }
    if (!digits) {
        return false;
    }
    value = negative ? -value : value;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    return true;
}

// Only the text is lowered, and only A to Z, so the prefix must be passed in lower case.
template <class C>
bool StartsWithNoCase(std::basic_string_view<C> text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        C c = text[i];
        if (c >= C('A') && c <= C('Z')) {
            c = static_cast<C>(c - C('A') + C('a'));
        }
        if (c != C(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

StaticTextColor StaticTextTagColor(int32_t n) {
    switch (n) {
        case 0:
            return {255, 0, 255};
        case 1:
            return {128, 255, 255};
        case 2:
            return {0, 255, 0};
        case 3:
            return {255, 255, 0};
        case 4:
            return {255, 0, 0};
        case 5:
            return {161, 158, 156};
        case 50:
            return {255, 204, 0};
        case 51:
            return {204, 255, 51};
        default:
            // An unknown number gives white, not the label's own default colour.
            return {255, 255, 255};
    }
}

// Runs, line count and line height stay as they were, so a label used again needs Clear as well.
// The blue part picks the default colour: 255 for white, 0 for yellow.
void CStaticText::Create(int32_t parentX, int32_t parentY, int32_t xOffset, int32_t yOffset,
                         int32_t widthLimit, int32_t lineLimit, uint8_t blue) {
    m_nXOffset = xOffset;
    m_nYOffset = yOffset;
    m_nWidthLimit = widthLimit;
    m_nLineLimit = lineLimit;
    m_DefaultR = 255;
    m_DefaultG = 255;
    m_DefaultB = blue;
    m_nAlignment = 0;
    Update(parentX, parentY);
}

void CStaticText::SetText(const char* text) {
    if (text != nullptr) {
        Layout(std::string_view(text));
    }
}

void CStaticText::SetTextF(const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 2047 characters and the terminating null.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetText(buffer);
}

void CStaticText::SetTextW(const char16_t* text) {
    if (text != nullptr) {
        Layout(std::u16string_view(text));
    }
}

// The widest line and the last-blank fields keep their values.
void CStaticText::Clear() {
    m_Runs.clear();
    m_Marks.clear();
    m_nLineCount = 0;
}

void CStaticText::SetPosition(int32_t parentX, int32_t parentY) {
    m_nParentX = parentX;
    m_nParentY = parentY;
    m_nX = parentX + m_nXOffset;
    m_nY = parentY + m_nYOffset;
}

void CStaticText::Update(int32_t parentX, int32_t parentY) {
    // The position comes first, because the hover test reads m_nX and m_nY. The edges of the hit
    // area count as inside.
    SetPosition(parentX, parentY);
    const int32_t mx = MouseX(), my = MouseY();
    m_bHover = mx >= m_nX && mx <= m_nX + m_nHitWidth && my >= m_nY && my <= m_nY + m_nHitHeight;
    m_fAlpha = FadeIn(m_fAlpha);
}

template <class C>
void CStaticText::Layout(std::basic_string_view<C> text) {
    constexpr bool kWide = sizeof(C) > 1;
    // Declared outside the line loop and passed to EmitLine by reference, so a colour opened on
    // one line goes on into the next. Each new text starts with the default again.
    StaticTextColor color = DefaultColor(*this);
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n) {
        // This also drops the blank at which the previous line was broken. Blanks alone at the end
        // of the text make no line.
        if (m_bKeepLeadingBlanks == 0) {
            while (pos < n && text[pos] == C(' ')) {
                ++pos;
            }
            if (pos >= n) {
                break;
            }
        }
        const size_t lineStart = pos;
        std::basic_string<C> measured;
        size_t lastBlank = kNone;
        int taken = 0;  // measured characters on this line
        for (;;) {
            if (const size_t length = BreakLength(text, pos); length > 0) {
                // An empty line stores no run, but it still counts as a line.
                if (pos > lineStart) {
                    EmitLine(text, lineStart, pos, color);
                }
                pos += length;
                ++m_nLineCount;
                break;
            }
            const size_t tagEnd = TagEnd(text, pos, n);
            const bool isTag = tagEnd != kNone;
            const size_t next = isTag ? tagEnd + 1 : pos + CharLength(text, pos, n);
            // In byte text a tag takes no width. In 16-bit text its characters are measured too,
            // although EmitLine removes them, so such a line breaks earlier.
            if (!isTag || kWide) {
                if (text[pos] == C(' ')) {
                    lastBlank = pos;
                    m_nLastBlank = static_cast<int32_t>(pos);
                    m_nLastBlankLine = m_nLineCount;
                }
                measured.append(text.substr(pos, next - pos));
                ++taken;
                const int32_t width = Measure(std::basic_string_view<C>(measured));
                // Keeps the greatest width that was still within the limit.
                if (width > m_nWidest && width <= m_nWidthLimit) {
                    m_nWidest = width;
                }
                // A first character that alone passes the limit stays on its line, or the
                // text would never move on.
                if (width >= m_nWidthLimit && taken > 1) {
                    // With a limit of 60 and 10 pixels per character, "hello world" reaches 60 at
                    // the blank: "hello" is stored and the next line begins with "world". Without
                    // a blank, the character that reached the limit opens the next line. A blank
                    // at lineStart does not count, because breaking there would leave pos where it
                    // was and the loop would never end.
                    if (g_bWrapAtBlank != 0 && lastBlank != kNone && lastBlank > lineStart) {
                        EmitLine(text, lineStart, lastBlank, color);
                        pos = lastBlank;
                    } else {
                        EmitLine(text, lineStart, pos, color);
                    }
                    // Raised only after EmitLine, which stamps the runs with the current count as
                    // their line number.
                    ++m_nLineCount;
                    break;
                }
            }
            pos = next;
            if (pos >= n) {
                EmitLine(text, lineStart, pos, color);
                ++m_nLineCount;
                break;
            }
        }
    }
    AlignRuns();
}

template <class C>
void CStaticText::EmitLine(std::basic_string_view<C> text, size_t begin, size_t end,
                           StaticTextColor& color) {
    std::basic_string<C> run;
    int32_t x = 0;
    // Ends the current run and moves x past it. It is called before a tag is applied, so the text
    // ahead of the tag keeps the old colour.
    auto flush = [&] {
        if (run.empty()) {
            return;
        }
        STATIC_TEXT_RUN r;
        r.r = color.r;
        r.g = color.g;
        r.b = color.b;
        r.x = x;
        r.line = m_nLineCount;
        r.width = Measure(std::basic_string_view<C>(run));
        r.text = ToWide(std::basic_string_view<C>(run));
        x += r.width;
        m_Runs.push_back(std::move(r));
        run.clear();
    };
    size_t i = begin;
    while (i < end) {
        const size_t tagEnd = TagEnd(text, i, end);
        if (tagEnd == kNone) {
            const size_t length = CharLength(text, i, end);
            run.append(text.substr(i, length));
            i += length;
            continue;
        }
        flush();
        const std::basic_string_view<C> name = text.substr(i + 1, tagEnd - i - 1);
        int32_t number = 0;
        bool other = false;
        if (StartsWithNoCase(name, "c") && TagNumber(name.substr(1), number)) {
            color = StaticTextTagColor(number);
        } else if (name.size() == 2 && StartsWithNoCase(name, "/c")) {
            color = DefaultColor(*this);
            if (tagEnd + 1 == text.size()) {
                ++m_nLineCount;
            }
        } else if (StartsWithNoCase(name, "fn") && TagNumber(name.substr(2), number)) {
            // Only the five drawers of the table exist.
            if (number >= 0 && number < 5) {
                // The x stored is the one before alignment; AlignRuns moves runs but not marks.
                m_Marks.push_back({x, m_nLineCount, number});
            }
        } else {
            // An unknown tag, or one whose number is missing, is left out of the text. When it
            // stands before any text on the first line, the blanks after it go too, so "{x}  Hi"
            // gives "Hi".
            other = true;
        }
        i = tagEnd + 1;
        if (other && m_nLineCount == 0 && x == 0) {
            while (i < end && text[i] == C(' ')) {
                ++i;
            }
        }
    }
    flush();
}

// Takes the runs line by line, relying on runs of one line being neighbours. For a limit of 200
// and a total of 61, centring starts at 100 - 30 = 70 and right alignment at 139; a line wider
// than the limit starts at 0. Each x is worked out from the widths alone, so repeating this over
// older runs does no harm.
void CStaticText::AlignRuns() {
    size_t i = 0;
    while (i < m_Runs.size()) {
        size_t j = i;
        int32_t total = 0;
        while (j < m_Runs.size() && m_Runs[j].line == m_Runs[i].line) {
            total += m_Runs[j].width;
            ++j;
        }
        int32_t x = 0;
        if (m_nAlignment == 1) {
            x = std::max(0, m_nWidthLimit / 2 - total / 2);
        } else if (m_nAlignment == 2) {
            x = std::max(0, m_nWidthLimit - total);
        }
        for (; i < j; ++i) {
            m_Runs[i].x = x;
            x += m_Runs[i].width;
        }
    }
}

void CStaticText::Draw(int32_t parentX, int32_t parentY, int outline) {
    // Only the position is renewed; hover and fading change in Update.
    SetPosition(parentX, parentY);
    SetUiAlphaBlend(false);
    CRenderDevice& device = CRenderDevice::Get();
    const uint32_t alphaByte = static_cast<uint32_t>(std::clamp(m_fAlpha, 0.0f, 1.0f) * 255.0f);
    for (const STATIC_TEXT_RUN& run : m_Runs) {
        if (run.line < m_nFirstLine) {
            continue;
        }
        if (m_nLineLimit != kAllLines && run.line - m_nFirstLine + 1 > m_nLineLimit) {
            break;
        }
        const int32_t x = m_nX + run.x;
        const int32_t y = m_nY + (run.line - m_nFirstLine) * m_nLineHeight;
        // Four copies, each shifted by one pixel, are drawn before the text so that it covers
        // their middle. Their colour is passed unchanged, so m_fAlpha fades the text alone.
        if (outline == 1) {
            static constexpr int kOffsets[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            for (const auto& offset : kOffsets) {
                device.DrawStringW(x + offset[0], y + offset[1], kOutlineColor, run.text.c_str());
            }
        }
        // Packed with alpha in the top byte, then red, green and blue; an m_fAlpha of 0.5 gives
        // 127 there.
        const uint32_t color =
            alphaByte << 24 | uint32_t{run.r} << 16 | uint32_t{run.g} << 8 | uint32_t{run.b};
        device.DrawStringW(x, y, color, run.text.c_str());
    }
    // The five inline-picture drawers of this system draw nothing, so marks show nothing.
}
