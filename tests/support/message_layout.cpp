/*
 * Parses layout strings into flat field lists and builds test messages from them. Parser is a
 * recursive descent over one string: ParseList reads items, ParseItem expands repeats and calls
 * ParseList again for a group, and Field reads a single field. The resulting list holds widths in
 * bytes and no trace of groups, so the functions that size, fill and filter bodies just walk it in
 * order.
 */
#include "tests/support/message_layout.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmor::test {

namespace {

// The offset is where the parser stands, which can be just past the bad token: "u7" is reported at
// 2. Being noreturn, it lets callers go on without a return after the check.
[[noreturn]] void Fail(std::string_view layout, size_t at) {
    std::fprintf(stderr, "malformed layout at %zu: %.*s\n", at, static_cast<int>(layout.size()),
                 layout.data());
    std::abort();
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Serves both the whole layout and a group's inside: the end of the text is right only outside
    // a group, a closing bracket only inside one, and that bracket is consumed here.
    void ParseList(std::vector<LayoutField>& out, bool inGroup) {
        for (;;) {
            SkipSpaces();
            if (m_at == m_text.size()) {
                if (inGroup) {
                    Fail(m_text, m_at);
                }
                return;
            }
            if (m_text[m_at] == ')') {
                if (!inGroup) {
                    Fail(m_text, m_at);
                }
                ++m_at;
                return;
            }
            ParseItem(out);
        }
    }

private:
    void ParseItem(std::vector<LayoutField>& out) {
        uint32_t repeat = 1;
        // A leading digit can only be a repeat count, since each field starts with a letter or ~.
        // No space may follow the star, because spaces are skipped only between items.
        if (IsDigit()) {
            repeat = Number();
            if (m_at >= m_text.size() || m_text[m_at] != '*') {
                Fail(m_text, m_at);
            }
            ++m_at;
        }
        // The item is collected apart from the output so that it can be copied whole: "2*(u8 u16)"
        // appends widths 1, 2, 1, 2. A count of 0 appends nothing, though the item is still
        // checked.
        std::vector<LayoutField> item;
        if (m_at < m_text.size() && m_text[m_at] == '(') {
            ++m_at;
            ParseList(item, true);
        } else {
            item.push_back(Field());
        }
        for (uint32_t i = 0; i < repeat; ++i) {
            out.insert(out.end(), item.begin(), item.end());
        }
    }

    LayoutField Field() {
        if (m_at >= m_text.size()) {
            Fail(m_text, m_at);
        }
        bool dropped = false;
        if (m_at < m_text.size() && m_text[m_at] == '~') {
            dropped = true;
            ++m_at;
        }
        if (m_at >= m_text.size()) {
            Fail(m_text, m_at);
        }
        // The letter is taken unchecked and judged in the switch once its number is read. "~u16=3"
        // becomes kind u, width 2, fixed value 3, dropped.
        LayoutField f{m_text[m_at++], 0};
        f.dropped = dropped;
        f.width = Number();
        switch (f.kind) {
            case 'u':
                if (f.width != 8 && f.width != 16 && f.width != 32 && f.width != 64) {
                    Fail(m_text, m_at);
                }
                // Integer widths are written in bits but kept in bytes; b and t already count
                // bytes.
                f.width /= 8;
                break;
            case 'f':
                if (f.width != 32) {
                    Fail(m_text, m_at);
                }
                f.width = 4;
                break;
            case 'b':
            case 't':
                break;
            default:
                Fail(m_text, m_at);
        }
        if (m_at < m_text.size() && m_text[m_at] == '=') {
            ++m_at;
            f.fixed = true;
            f.value = Number();
        }
        return f;
    }

    bool IsDigit() const {
        return m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9';
    }
    uint32_t Number() {
        // At least one digit is required, so a bare "u8=" or "b" aborts instead of reading as
        // zero.
        if (!IsDigit()) {
            Fail(m_text, m_at);
        }
        uint32_t n = 0;
        while (IsDigit()) {
            n = n * 10 + static_cast<uint32_t>(m_text[m_at++] - '0');
        }
        return n;
    }
    void SkipSpaces() {
        while (m_at < m_text.size() && m_text[m_at] == ' ') {
            ++m_at;
        }
    }

    std::string_view m_text;
    size_t m_at = 0;
};

}  // namespace

std::vector<LayoutField> ParseLayout(std::string_view layout) {
    std::vector<LayoutField> fields;
    Parser(layout).ParseList(fields, false);
    return fields;
}

uint32_t LayoutBytes(const std::vector<LayoutField>& fields) {
    uint32_t total = 0;
    for (const LayoutField& f : fields) {
        total += f.width;
    }
    return total;
}

std::vector<uint8_t> LayoutBody(const std::vector<LayoutField>& fields) {
    std::vector<uint8_t> body;
    for (const LayoutField& f : fields) {
        for (uint32_t i = 0; i < f.width; ++i) {
            if (f.fixed) {
                // Fixed values go out low byte first: u16=258 gives 02 01.
                body.push_back(static_cast<uint8_t>(f.value >> (8 * i)));
            } else {
                // The filler follows the byte's offset in the body, fixed bytes included, and runs
                // from 1 to 251 before it starts over. "u8=2 u16" therefore gives 02 02 03.
                body.push_back(static_cast<uint8_t>(body.size() % 251 + 1));
            }
        }
    }
    return body;
}

std::vector<uint8_t> LayoutMessage(const MessageLayout& layout) {
    // The opcode is also low byte first, so 0x2604 starts the message with 04 26.
    std::vector<uint8_t> message{static_cast<uint8_t>(layout.opcode),
                                 static_cast<uint8_t>(layout.opcode >> 8)};
    const std::vector<uint8_t> body = LayoutBody(ParseLayout(layout.fields));
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

const char* PlainLayoutFields(uint16_t opcode) {
    for (const MessageLayout& layout : kPlainServerLayouts) {
        if (layout.opcode == opcode) {
            return layout.fields;
        }
    }
    std::fprintf(stderr, "no plain layout for %04X\n", opcode);
    std::abort();
}

std::vector<uint8_t> PassedBytes(const std::vector<LayoutField>& fields,
                                 const std::vector<uint8_t>& body) {
    std::vector<uint8_t> passed;
    size_t at = 0;
    for (const LayoutField& f : fields) {
        // The position advances over dropped bytes as well, which keeps later fields aligned: "u8
        // ~u16 u8" over 1 2 3 4 passes 1 4. A short body ends the walk early.
        for (uint32_t i = 0; i < f.width && at < body.size(); ++i, ++at) {
            if (!f.dropped) {
                passed.push_back(body[at]);
            }
        }
    }
    return passed;
}

}  // namespace velmor::test
