// Arbitrary bytes as a command file, plain or zipped: parsing never fails, every stored key and
// section is lower case and trimmed, every lookup answers, and a zipped buffer either inflates
// within its header's size or gives nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/mem_file.h"
#include "corelibs/qzcommon/zip.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/zipped_buffer_writer.h"

namespace {

// Runs the same bytes through three readers: the command parser, the unzipper when they carry its
// mark, and the line reader of the memory file. Inflated text goes through the same ParseAndCheck
// as plain text. A broken rule traps, so the fuzzer keeps the input as a crash.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

velmor::test::FuzzSeeds Seeds() {
    // Mixes the accepted separators =, : and tab with comment lines, a trailing comment, an empty
    // key and an empty value. The second text covers bare line feeds, a spaced section name, a
    // line with no separator and text after a closing bracket.
    const std::string config =
        "# framework settings\r\n[qzCommon]\r\nChangeDirectory = data\r\n"
        "MiniDumperReport_ip=10.0.0.1\r\nMiniDumperReport_pw:secret\r\n"
        "[framework]\r\nSAH\tfalse\r\n;comment\r\n@comment\r\n a:b=c\r\nx=1 ; note\r\n=v\r\nk=\r\n";
    const std::string lf = "[Login]\nUser=Bob\n[ spaced ]\nno separator here\n[bad] tail\n";
    velmor::test::FuzzSeeds seeds;
    seeds.emplace_back("plain_crlf", Bytes(config));
    seeds.emplace_back("plain_lf", Bytes(lf));
    seeds.emplace_back("zipped", velmor::test::MakeZippedBuffer(config));
    // One header size is too small for the text and the next is the largest 32 bits hold, so both
    // a short output limit and a huge claim are tried.
    seeds.emplace_back("zipped_small_size",
                       velmor::test::MakeZippedBuffer(config, {.sizeField = 4, .word = 0}));
    seeds.emplace_back("zipped_huge_size",
                       velmor::test::MakeZippedBuffer(lf, {.sizeField = 0xFFFFFFFF, .word = 7}));
    return seeds;
}

bool IsTrimmedEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Parses the text and asks for each stored pair again through the public lookups. Parse has to
// succeed for every input, an empty one included, because lines it can't use are no error.
void ParseAndCheck(const char* text, size_t length) {
    qzCommand command;
    Check(command.Parse(text, length));
    Check(command.IsLoaded());
    for (const auto& [section, keys] : command.GetSections()) {
        for (char c : section) {
            Check(!(c >= 'A' && c <= 'Z'));
        }
        for (const auto& [key, value] : keys) {
            for (char c : key) {
                Check(!(c >= 'A' && c <= 'Z'));
            }
            // The empty test comes first because front() and back() are undefined on an empty
            // string.
            Check(key.empty() || (!IsTrimmedEnd(key.front()) && !IsTrimmedEnd(key.back())));
            Check(value.empty() || (!IsTrimmedEnd(value.front()) && !IsTrimmedEnd(value.back())));
            Check(command.HasKey(key, section));
            qzCommand::qzSection view(command, section);
            qzCommand::qzSection::qzProxy proxy(view, key);
            // The proxy is a second way to the same value, so both must agree. The bool and int
            // readings are called without a check: any text may stand there, and they just have to
            // return.
            Check(proxy.GetString() == value);
            proxy.GetBool();
            command.GetInt(key, section, 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    qzSetReportSink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseAndCheck(reinterpret_cast<const char*>(data), size);

    if (qzZip::IsZip(data, size)) {
        size_t inflatedSize = 0;
        qzMallocBuffer inflated;
        if (qzZip::DeCompress(data, inflatedSize, inflated, size)) {
            // The declared size is four bytes, lowest first, at offset 4, so 04 00 00 00 means at
            // most 4 bytes of output. Each byte is widened before the shift, since a high byte of
            // 128 or more would overflow a signed int. Under 8 bytes there is no full header and
            // the limit is 0.
            const uint32_t declared = size >= 8 ? static_cast<uint32_t>(data[4]) |
                                                      (static_cast<uint32_t>(data[5]) << 8) |
                                                      (static_cast<uint32_t>(data[6]) << 16) |
                                                      (static_cast<uint32_t>(data[7]) << 24)
                                                : 0;
            Check(inflated != nullptr && inflatedSize <= declared);
            ParseAndCheck(reinterpret_cast<const char*>(inflated.get()), inflatedSize);
        } else {
            // A failed call must leave neither a buffer nor a size that a caller could take for a
            // result.
            Check(inflated == nullptr && inflatedSize == 0);
        }
    }

    // The memory file under the parser, read line by line, never leaves its data.
    qzMemFile file;
    // The cast only satisfies the signature: the buffer belongs to libFuzzer, which forbids
    // changing it.
    file.Attach(const_cast<uint8_t*>(data), size, false);
    std::string line;
    size_t taken = 0;
    // A step of 0 means the end, so a blank line has to count its line break; otherwise the loop
    // would stop early and the IsEof check would trap.
    for (size_t step; (step = file.ReadLine(line)) != 0;) {
        taken += step;
        Check(file.Tell() <= static_cast<int64_t>(size));
    }
    Check(file.IsEof());
    // The steps must cover all bytes, with one spare for a last line that has no line break: 3
    // bytes may add up to 3 or 4.
    Check(taken >= size && taken <= size + 1);
    return 0;
}
