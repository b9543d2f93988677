/*
 * Breaks UTF-16 text into lines, then measures those lines or turns them into positioned glyphs.
 * MeasureTextRect and LayoutText both run LineBreaker over the text with the rectangle's width as
 * the limit, so for the same input they agree on where lines end. A line is a range of UTF-16
 * indices plus a width, and LayoutText walks that range again to step the pen. FullTextExtent
 * skips line breaking and adds up the advances.
 */
#include "platform/gfx/font_text.h"

#include <algorithm>

namespace plat::gfx {
namespace {

// Reads one character from UTF-16 text; an unpaired surrogate reads as U+FFFD.
char32_t NextChar(std::u16string_view text, size_t& i) {
    // The index must be inside the text. It moves on by one unit, or by two for a pair, so loops
    // built on this come to an end.
    const char32_t c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    if (c >= 0xD800 && c < 0xE000) {
        return 0xFFFD;
    }
    return c;
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

struct Line {
    size_t begin = 0, end = 0;  // UTF-16 indices
    int32_t width = 0;          // without the blanks that end it
};

// Splits text into lines by the format's rules.
class LineBreaker {
public:
    LineBreaker(FontFace& face, std::u16string_view text, int32_t limit, uint32_t format)
        : face_(face),
          text_(text),
          singleLine_((format & text_format::SingleLine) != 0),
          wrap_((format & text_format::WordBreak) != 0 && !singleLine_),
          limit_(limit) {}

    // Calls f(line) for each line in order.
    template <typename F>
    void ForEachLine(F&& f) {
        // Next moves the index past the line break it stops at, so "a\nb" gives two lines and
        // empty text gives none.
        size_t i = 0;
        while (i < text_.size()) {
            f(Next(i));
        }
        // A text that ends with a line break has an empty last line.
        if (!singleLine_ && !text_.empty() && text_.back() == u'\n') {
            f(Line{text_.size(), text_.size(), 0});
        }
    }

private:
    // Line break characters take no width, which matters for "\n" under SingleLine, where it stays
    // inside the line. A tab is as wide as one space. LayoutText follows the same rules.
    int32_t AdvanceOf(char32_t c) {
        if (c == U'\r' || c == U'\n') {
            return 0;
        }
        return face_.Advance(c == U'\t' ? U' ' : c);
    }

    Line Next(size_t& i) { return wrap_ ? NextWrapped(i) : NextUnwrapped(i); }

    // Up to the next line break: the common case, kept to one cheap step per character.
    Line NextUnwrapped(size_t& i) {
        Line line{i, i, 0};
        int32_t pen = 0;
        while (i < text_.size()) {
            const size_t at = i;
            const char32_t c = NextChar(text_, i);
            if (c == U'\n' && !singleLine_) {
                line.end = at;
                return line;
            }
            pen += AdvanceOf(c);
            // The width catches up with the pen at each non-blank, so inner blanks count and
            // blanks at the end do not: at 10 pixels a character, "a b " is 30 wide.
            if (!IsBlank(c)) {
                line.width = pen;
            }
        }
        line.end = i;
        return line;
    }

    // Remembers the last place to break and goes back to it when a character would pass the limit.
    // With 10 pixels a character and a limit of 50, "abc defg" overflows at "e"; the line ends at
    // index 4 with width 30, and the next one starts at "d". A word with no blank before it on its
    // line is not split and runs past the limit.
    Line NextWrapped(size_t& i) {
        Line line{i, i, 0};
        int32_t pen = 0;           // width of everything so far, blanks included
        size_t breakAt = 0;        // index after the last blank run, 0 = none
        int32_t widthAtBreak = 0;  // line width before that blank run
        while (i < text_.size()) {
            const size_t at = i;
            const char32_t c = NextChar(text_, i);
            if (c == U'\n' && !singleLine_) {
                line.end = at;
                return line;
            }
            const int32_t step = AdvanceOf(c);
            if (IsBlank(c)) {
                // A further blank of the same run finds breakAt equal to its own index and keeps
                // the width saved at the run's start.
                if (breakAt == 0 || breakAt != at) {
                    widthAtBreak = line.width;
                }
                breakAt = i;
                pen += step;
                // The blanks belong to the line's range though not to its width, so the next line
                // does not start with them.
                line.end = i;
                continue;
            }
            if (pen + step > limit_ && line.end > line.begin) {
                if (breakAt != 0 && breakAt > line.begin) {
                    // Wrap after the last blank run; the word starts the next line.
                    line.end = breakAt;
                    line.width = widthAtBreak;
                    // Goes back to the start of the word, which is then read again for the next
                    // line. As breakAt lies past the line's beginning, each wrapped line uses up
                    // some text.
                    i = breakAt;
                    return line;
                }
            }
            pen += step;
            line.width = pen;
            line.end = i;
        }
        return line;
    }

    FontFace& face_;
    std::u16string_view text_;
    // Must stay declared before wrap_, whose initialiser reads it; members are initialised in
    // declaration order.
    bool singleLine_;
    bool wrap_;
    int32_t limit_;
};

}  // namespace

TextExtent FullTextExtent(FontFace& face, std::u16string_view text) {
    // Empty text still has the height of one cell here, whereas MeasureTextRect gives it a height
    // of 0.
    TextExtent extent{0, face.CellHeight()};
    for (size_t i = 0; i < text.size();) {
        extent.width += face.Advance(NextChar(text, i));
    }
    return extent;
}

TextExtent FontTextExtent(const FontDesc& desc, std::u16string_view text) {
    if (const std::shared_ptr<FontFace> face = OpenFontFace(desc)) {
        return FullTextExtent(*face, text);
    }
    return {};
}

int32_t MeasureTextRect(FontFace& face, std::u16string_view text, Rect& rect, uint32_t format) {
    int32_t width = 0;
    int32_t count = 0;
    // The width on entry is the wrapping limit, so the rectangle is changed only after all lines
    // are counted.
    LineBreaker(face, text, rect.Width(), format).ForEachLine([&](const Line& line) {
        width = std::max(width, line.width);
        ++count;
    });
    const int32_t height = count * face.CellHeight();
    // With left and top at 5, a widest line of 40 and two lines of 16, right becomes 45, bottom
    // 37, and 32 is returned.
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return height;
}

int32_t MeasureFontText(const FontDesc& desc, std::u16string_view text, Rect& rect,
                        uint32_t format) {
    if (const std::shared_ptr<FontFace> face = OpenFontFace(desc)) {
        return MeasureTextRect(*face, text, rect, format);
    }
    rect.right = rect.left;
    rect.bottom = rect.top;
    return 0;
}

std::vector<PlacedGlyph> LayoutText(FontFace& face, std::u16string_view text, const Rect& rect,
                                    uint32_t format) {
    std::vector<Line> lines;
    LineBreaker(face, text, rect.Width(), format).ForEachLine([&](const Line& line) {
        lines.push_back(line);
    });
    const int32_t cell = face.CellHeight();
    const int32_t total = static_cast<int32_t>(lines.size()) * cell;
    int32_t top = rect.top;
    if ((format & text_format::VCenter) != 0) {
        // VCenter wins over Bottom when both are set, as Center wins over Right below. Text taller
        // than the rectangle starts above it: a height of 20 and a total of 32 move the top up by
        // 6.
        top += (rect.Height() - total) / 2;
    } else if ((format & text_format::Bottom) != 0) {
        top = rect.bottom - total;
    }
    std::vector<PlacedGlyph> glyphs;
    // Enough for the whole text, as a glyph takes up at least one UTF-16 unit.
    glyphs.reserve(text.size());
    for (const Line& line : lines) {
        int32_t x = rect.left;
        if ((format & text_format::Center) != 0) {
            x += (rect.Width() - line.width) / 2;
        } else if ((format & text_format::Right) != 0) {
            // The line's width leaves out its closing blanks, so the last visible character ends
            // at the right edge and the blanks fall beyond it.
            x = rect.right - line.width;
        }
        const int32_t baseline = top + face.Ascent();
        for (size_t i = line.begin; i < line.end;) {
            const char32_t c = NextChar(text, i);
            if (c == U'\r' || c == U'\n') {
                continue;
            }
            const char32_t shown = c == U'\t' ? U' ' : c;
            // Blanks move the pen but give no glyph.
            if (!IsBlank(c)) {
                glyphs.push_back({shown, x, baseline});
            }
            x += face.Advance(shown);
        }
        top += cell;
    }
    return glyphs;
}

}  // namespace plat::gfx
