#pragma once
// Profile (ini) reads for files that are asked many times per frame: each value is kept with the
// size and modification time of its file and read again only when either has changed, so an
// edited file takes effect on the next read without the file being parsed on every call.

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// As IniReadString and IniReadInt (ini_file.h), served from the cache while the file is unchanged.
std::string CachedIniReadString(std::string_view path, std::string_view section,
                                std::string_view key, std::string_view defaultValue);
int CachedIniReadInt(std::string_view path, std::string_view section, std::string_view key,
                     int defaultValue);

// How often a file was actually read since the start (tests), and emptying the cache.
uint64_t CachedIniFileReads();
void ClearCachedIni();

}  // namespace plat
