/*
 * Looks up display names for keyboard codes, tells which codes are reserved, and works out the
 * rectangles of the key slots. Everything rests on two constant tables and plain arithmetic, so no
 * state changes and calls may come in any order. A code becomes a name in two steps: FindKeyName
 * gives the index and KeyNameAt turns it into text, with -1 passing through as an empty string.
 */
#include "ui/quest/key_bindings.h"

#include <algorithm>

namespace {

// The names are the game's own, spelling included ("4," and "LAlat").
constexpr std::array<KeyNameEntry, kKeyNameCount> kKeyNames = {{
    {1, "Esc"},        {2, "1"},           {3, "2"},          {4, "3"},
    {5, "4,"},         {6, "5"},           {7, "6"},          {8, "7"},
    {9, "8"},          {10, "9"},          {11, "0"},         {12, "-"},
    {13, "="},         {14, "Back"},       {15, "Tab"},       {16, "Q"},
    {17, "W"},         {18, "E"},          {19, "R"},         {20, "T"},
    {21, "Y"},         {22, "U"},          {23, "I"},         {24, "O"},
    {25, "P"},         {26, "LBreaket"},   {27, "RBreaket"},  {28, "Return"},
    {29, "LControl"},  {30, "A"},          {31, "S"},         {32, "D"},
    {33, "F"},         {34, "G"},          {35, "H"},         {36, "J"},
    {37, "K"},         {38, "L"},          {39, ";"},         {40, "Apostrophe"},
    {41, "Grave"},     {42, "LShift"},     {43, "\\"},        {44, "Z"},
    {45, "X"},         {46, "C"},          {47, "V"},         {48, "B"},
    {49, "N"},         {50, "M"},          {51, ","},         {52, "."},
    {53, "/"},         {54, "RShift"},     {55, "*"},         {56, "LAlat"},
    {57, "Space"},     {58, "Caps"},       {59, "F1"},        {60, "F2"},
    {61, "F3"},        {62, "F4"},         {63, "F5"},        {64, "F6"},
    {65, "F7"},        {66, "F8"},         {67, "F9"},        {68, "F10"},
    {69, "NumLock"},   {70, "Scroll"},     {71, "NumPad7"},   {72, "NumPad8"},
    {73, "NumPad9"},   {74, "-"},          {75, "NumPad4"},   {76, "NumPad5"},
    {77, "NumPad6"},   {78, "+"},          {79, "NumPad1"},   {80, "NumPad2"},
    {81, "NumPad3"},   {82, "NumPad0"},    {83, "."},         {86, "Oem102"},
    {87, "F11"},       {88, "F12"},        {100, "F13"},      {101, "F14"},
    {102, "F15"},      {112, "Kana"},      {115, "/?"},       {121, "Convert"},
    {123, "NoConvert"}, {125, "Yen"},      {126, "."},        {141, "="},
    {145, "At"},       {146, "Colon"},     {147, "UnderLine"}, {148, "Kanji"},
    {149, "Stop"},     {150, "Ax"},        {151, "UnLabeled"}, {156, "Enter"},
    {157, "RControl"}, {179, ","},         {181, "/"},        {183, "PrintScreen"},
    {184, "RAlt"},     {197, "Pause"},     {199, "Home"},     {200, "Up"},
    {201, "PgUp"},     {203, "Left"},      {205, "Right"},    {207, "End"},
    {208, "Down"},     {209, "PgDn"},      {210, "Insert"},   {211, "Delete"},
}};

// F1..F10, F11, F12, Print Screen, Scroll Lock, Pause, both Alts, Esc, the digits 1..8 (and
// code 0), and the four arrows.
constexpr std::array<int32_t, kReservedKeyCount> kReservedKeys = {
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 183, 70, 197, 56,
    184, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 200, 203, 205, 208};

}  // namespace

// Returns a reference to the constant table itself, so it stays valid for the whole run.
const std::array<KeyNameEntry, kKeyNameCount>& KeyNames() {
    return kKeyNames;
}

// The search goes by code because names repeat: "." stands at codes 52, 83 and 126. The codes have
// gaps, so an index is not code minus one beyond 83; code 86 sits at index 83.
int32_t FindKeyName(int32_t code) {
    for (int32_t i = 0; i < kKeyNameCount; ++i) {
        if (kKeyNames[static_cast<size_t>(i)].code == code) {
            return i;
        }
    }
    return -1;
}

const char* KeyNameAt(int32_t index) {
    if (index < 0 || index >= kKeyNameCount) {
        return "";
    }
    return kKeyNames[static_cast<size_t>(index)].name;
}

// Code 0 is reserved although it has no name entry. Code 9 (the digit 8) is reserved, code 10 (the
// digit 9) is not.
bool IsReservedKey(int32_t code) {
    return std::find(kReservedKeys.begin(), kReservedKeys.end(), code) != kReservedKeys.end();
}

// Two columns of five, with slots 10 to 19 continuing below. Slot 7 gives column 1, row 2: left
// 398, top 130. Slot 13 gives column 0, row 3 of the lower block: left 228, top 72 + 145 + 87 =
// 304.
KeySlotRect KeySlotRectOf(int32_t slot) {
    const int32_t left = 228 + 170 * ((slot / 5) % 2);
    const int32_t top = 72 + 145 * (slot / 10) + 29 * (slot % 5);
    return {left, top, left + 50, top + 17};
}

// Slots run across first, then down: slot 5 is the right column of row 2, at left 398, top 130.
KeySlotRect AddKeySlotRectOf(int32_t slot) {
    const int32_t left = 228 + 170 * (slot % 2);
    const int32_t top = 72 + 29 * (slot / 2);
    return {left, top, left + 50, top + 17};
}

// Missing entries would be zero-filled at the end, so checking the last code catches a table that
// is too short.
static_assert(kKeyNames.back().code == 211, "the name table holds all 120 keys");
