/*
 * Turns a mangled type name into readable text, falling back to the input when demangling fails.
 */
#include "corelibs/qzcommon/singleton.h"

#include <cxxabi.h>

#include <cstdlib>

std::string qzTypeName(const char* mangledName) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangledName;
    // __cxa_demangle allocates its result with malloc; freeing null does nothing.
    std::free(demangled);
    return name;
}
