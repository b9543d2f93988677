#pragma once
// The names of the model lists (part lists, item model lists): an int32 length that counts the
// terminating zero, then that many bytes. A name is what comes before the first zero, or all
// the bytes when there is none.

#include <cstdint>
#include <string>
#include <vector>

class qzByteReader;

// Longest name a list may carry, in characters.
inline constexpr int32_t kListNameMaxLength = 259;

// One name. False (the reader's failure recorded) for a negative length, a short read or a name
// longer than kListNameMaxLength.
bool ReadListName(qzByteReader& source, std::string& name);
// An int32 count and that many names; `what` names the count in a report. False for a negative
// count, a count the bytes left cannot hold or a name that does not read.
bool ReadListNames(qzByteReader& source, const char* what, std::vector<std::string>& names);
// "folder/sub/name" into a path field of pathSize characters with its terminator; false when it
// does not fit.
bool FitsListPath(const char* folder, const char* sub, const std::string& name, size_t pathSize);
