#pragma once
// The functions through which loaders read from a reader. They are the loaders' boundary: a
// DataException from the reader (a damaged or short data file) is reported through the file report
// and turns into the loader's normal failure: no bytes, or no line.

#include <cstddef>
#include <cstdint>
#include <exception>

namespace VelmorAsset {

namespace Reader {
class Base;
}

// Copies the next n bytes into the buffer; the number copied (0 without reading when n is 0).
uint32_t ReadAsset(Reader::Base* reader, void* buffer, uint32_t n);
// ReadAsset of size × count bytes; a byte count.
uint32_t ReadAssetArray(Reader::Base* reader, void* buffer, uint32_t size, uint32_t count);

// Appends the next line, its line feed included, to the NUL-terminated text in the buffer (of
// `size` bytes). Returns the buffer; null when the file ends before a line feed (what was read
// stays in the buffer). A full buffer ends the line early.
char* ReadAssetLine(Reader::Base* reader, char* buffer, size_t size);
// The same in UTF-16 code units; `size` counts code units.
char16_t* ReadAssetLineW(Reader::Base* reader, char16_t* buffer, size_t size);

// Reports a failure caught at a loader boundary through the one file report: "<where>: <what>",
// where is the file's path when the loader knows it, else the loader's name.
void ReportAssetFailure(const char* where, const std::exception& failure);

}  // namespace VelmorAsset
