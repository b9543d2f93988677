#pragma once
// Texts and colours the windows show beside the game state's values: money with thousands
// separators and its colour by size, the world clock split into its calendar parts, and whether
// a login-server address is configured.

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/game_records.h"

// Puts "," before every group of three digits that has a digit in front of it, counting from
// the right end of the NUL-terminated text in a buffer of `size` bytes ("1234567" becomes
// "1,234,567"). False, with the text unchanged, when the result would not fit the buffer.
bool InsertThousandsSeparators(char* text, size_t size);
// The amount in decimal with thousands separators.
std::string FormatMoney(uint32_t amount);
// The colour of a formatted amount, by its length (commas counted): ARGB, or its three parts.
uint32_t GetMoneyTextColor(const char* text);
void GetMoneyTextColorRGB(const char* text, uint8_t& blue, uint8_t& green, uint8_t& red);

// Fills the calendar parts of a world-clock record from its seconds.
void SplitWorldTime(WORLD_TIME& time);

// Whether the configured login-server address is empty.
bool IsLoginServerAddressEmpty();
// The player is inside the infinite dungeon (its container reports so).
bool InInfiniteDungeon();
