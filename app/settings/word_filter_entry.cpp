/*
 * Fills a caller's word entry, overwriting all it held before.
 */
#include "app/settings/word_filter_entry.h"

#include "corelibs/qzcommon/string_util.h"

void CWordFilter::MakeEntry(std::string_view text, WordFilterEntry& entry, int32_t kind) {
    entry.text = std::string(text);
    // Hashes the same text, so both fields agree.
    entry.hash = HashNameNoCase(text);
    entry.kind = kind;
}
