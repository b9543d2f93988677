/*
 * Reads length-prefixed names from a byte reader and checks that a path built from one fits its
 * field. ReadListNames reads the count and calls ReadListName for each entry; the first bad one
 * empties the list, so a caller gets all the names or none.
 */
#include "model/list_names.h"

#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"

bool ReadListName(qzByteReader& source, std::string& name) {
    name.clear();
    int32_t length = 0;
    if (!source.ReadI32(length, "name length")) {
        return false;
    }
    if (length < 0) {
        source.Fail("name length " + std::to_string(length) + " is negative");
        return false;
    }
    const uint8_t* bytes = source.Take(static_cast<uint64_t>(length), "name");
    if (bytes == nullptr) {
        return false;
    }
    // The name ends at the first zero, yet all length bytes are consumed: length 6 over "ab", a
    // zero and three more bytes gives "ab" and leaves the reader 6 bytes on.
    const void* end = length > 0 ? std::memchr(bytes, 0, static_cast<size_t>(length)) : nullptr;
    const size_t size = end != nullptr
                            ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes)
                            : static_cast<size_t>(length);
    if (size > static_cast<size_t>(kListNameMaxLength)) {
        source.Fail("a name of " + std::to_string(size) + " characters is longer than supported");
        return false;
    }
    name.assign(reinterpret_cast<const char*>(bytes), size);
    return true;
}

bool ReadListNames(qzByteReader& source, const char* what, std::vector<std::string>& names) {
    names.clear();
    int32_t count = 0;
    // Every name has at least its length.
    if (!source.ReadI32(count, what) || !source.Holds(count, 4, what)) {
        return false;
    }
    names.resize(static_cast<size_t>(count));
    for (std::string& name : names) {
        if (!ReadListName(source, name)) {
            names.clear();
            return false;
        }
    }
    return true;
}

// The strict comparison leaves room for the terminator: lengths 4, 3 and 5 make 14 characters and
// need a pathSize of at least 15.
bool FitsListPath(const char* folder, const char* sub, const std::string& name, size_t pathSize) {
    // folder + '/' + sub + '/' + name and the terminator.
    return std::strlen(folder) + 1 + std::strlen(sub) + 1 + name.size() < pathSize;
}
