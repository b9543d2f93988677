#pragma once
// The one-line description of an item that the game master's "/item" command prints: its
// attack or defence, grade, requirements, country, mode, classes, prices, text and quality, in
// the labels of the system messages.

#include <string>

struct ITEM_INFO;

// Appends the description of `item` to the ANSI text.
void FormatItemInfoText(const ITEM_INFO& item, std::string& text);
