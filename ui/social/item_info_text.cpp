// The item description of the game master's "/item" command.
#include "ui/social/item_info_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "state/item_data.h"
#include "state/item_types.h"
#include "tables/datafile/item_info.h"
#include "tables/text/message_words.h"
#include "tables/text/system_message.h"

namespace {

// Items of this type group (lapis) list what they ask for instead of what they give.
constexpr uint8_t kLapisGroup = 30;

// A missing message becomes an empty string, because a std::string must not be built from a null
// pointer.
std::string Label(int32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? std::string(text) : std::string();
}

template <typename... Args>
void Append(std::string& text, const char* format, Args... args) {
    // A piece longer than 511 characters is cut here, so text of unknown length is better added to
    // the string directly, as the item's description is.
    char piece[512];
    std::snprintf(piece, sizeof piece, format, args...);
    text += piece;
}

// Label 2001's country texts by the item's country value.
void AppendCountry(const ITEM_INFO& item, std::string& text) {
    // The label is written for every value; a country above 5 leaves nothing after the colon.
    // Values 2 and 5 join the two names of the pairs before them.
    text += Label(2001) + ":";
    switch (item.country) {
        case 0:
            text += Label(5016);
            break;
        case 1:
            text += Label(5017);
            break;
        case 2:
            text += Label(5016) + "," + Label(5017);
            break;
        case 3:
            text += Label(5014);
            break;
        case 4:
            text += Label(5015);
            break;
        case 5:
            text += Label(5014) + "," + Label(5015);
            break;
        default:
            break;
    }
}

}  // namespace

void FormatItemInfoText(const ITEM_INFO& item, std::string& text) {
    // Decides three things below: the opening list, whether the stat requirements appear, and
    // whether the item's own text is added.
    const bool lapis = GetItemTypeGroup(item.itemtype) == kLapisGroup;
    // The order must match the labels, which are found by index: 5184 to 5189 in the lapis list
    // and 2004 to 2009 in the class list.
    const uint8_t classes[6] = {item.attackfighter, item.defensefighter, item.patrolrogue,
                                item.shootrogue,    item.attackmage,     item.defensemage};

    // What it asks for (lapis), or what it gives.
    if (lapis) {
        text += Label(5181) + ": ";
        // Labels 5182 to 5190: level, country, the six classes and the mode.
        const uint32_t asks[9] = {item.level, item.country, classes[0], classes[1], classes[2],
                                  classes[3], classes[4],   classes[5], item.grow};
        // Names the fields that are not 0 without their values. A level of 5 adds just label 5182,
        // and country 0 adds nothing here although AppendCountry still names it.
        for (int i = 0; i < 9; ++i) {
            if (asks[i] != 0) {
                text += Label(5182 + i) + " ";
            }
        }
    } else if (GetEquipSlotOfItemType(item.itemtype) == kWeaponSlot) {
        // The second effect is the spread above the first, not the maximum: 10 and 5 print as
        // 10-15.
        const int low = item.effect[0];
        Append(text, " %s:%d-%d ", Label(5191).c_str(), low, low + item.effect[1]);
        // Attack times 0 to 9 map to labels 5192 to 5201, and anything slower stays at 5201. A
        // time of 3 gives 5195.
        text += Label(item.attacktime <= 9 ? 5192 + item.attacktime : 5201);
    } else if (item.effect[2] != 0) {
        Append(text, " %s:%d ", Label(5202).c_str(), static_cast<int>(item.effect[2]));
    }

    if (item.attrib != 0) {
        char grade[kGradeTextBytes] = {};
        FormatGradeText(grade, item.attrib);
        text += grade;
        text += " ";
    }

    if (!lapis) {
        const uint32_t needs[7] = {item.level, item.str, item.rec, item.dex,
                                   item.intel, item.wis, item.luc};
        for (int i = 0; i < 7; ++i) {
            if (needs[i] != 0) {
                Append(text, "%s:%u ", Label(5211 + i).c_str(), needs[i]);
            }
        }
    }

    AppendCountry(item, text);

    static constexpr const char* kModes[] = {"Easy", "Normal", "Hard", "Ultimate"};
    text += " " + Label(2002) + ":";
    // A mode past the table leaves the label without a name instead of reading beyond the four
    // entries.
    if (item.grow < 4) {
        text += kModes[item.grow];
    }

    // Looks through the flags first so that the class heading is left out when no class is set.
    bool anyClass = false;
    for (const uint8_t flag : classes) {
        anyClass = anyClass || flag != 0;
    }
    if (anyClass) {
        text += " " + Label(2003);
        for (int i = 0; i < 6; ++i) {
            if (classes[i] != 0) {
                text += Label(2004 + i);
            }
        }
    }

    if (item.buy != 0) {
        Append(text, " %s:%u", Label(5220).c_str(), item.buy);
    }
    if (item.sell != 0) {
        Append(text, " %s:%u", Label(5219).c_str(), item.sell);
    }
    // Compared as a signed number, so a value with the top bit set, such as 0xFFFFFFFF, counts as
    // negative and is not printed.
    if (static_cast<int32_t>(item.genecount) > 0) {
        Append(text, "%s:%u", Label(10421).c_str(), item.genecount);
    }

    if (!lapis && item.text != nullptr && item.text[0] != '\0') {
        std::string description = item.text;
        // The check above guarantees at least one character for back(). Only a newline at the very
        // end is replaced; those inside the text stay.
        if (description.back() == '\n') {
            description.back() = ' ';
        }
        text += " " + description;
    }

    if (item.quality != 0) {
        Append(text, " %s:%d", Label(5221).c_str(), static_cast<int>(item.quality));
    }
}
