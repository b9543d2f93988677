#pragma once
// Reads a whole file of the mounted archive into memory for the world's readers. False, with
// nothing reported, for a file that is not there (the callers decide whether that is an error);
// a file that is there but cannot be read whole is reported once.

#include <cstdint>
#include <string>
#include <vector>

bool ReadWorldAssetBytes(const std::string& path, std::vector<uint8_t>& bytes);
