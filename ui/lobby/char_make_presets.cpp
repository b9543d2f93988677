// The creation screen's prepared equipment sets (data/CMP.ini): one list per faction, job and
// sex, a button per set, the base armour and the helmet toggle.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/command.h"
#include "ui/lobby/char_make.h"

namespace {

// Parts of the section names in the file. Faction 1, job 2 and sex 0 give "FURY_PR_MAIL", so the
// spelling has to match the file exactly.
constexpr const char* kFactionCodes[2] = {"LIGHT", "FURY"};
constexpr const char* kJobCodes[6] = {"AF", "DF", "PR", "SR", "AM", "DM"};
constexpr const char* kSexCodes[2] = {"MAIL", "FEMAIL"};
// Record slot of each key; slot 4 (the face) has none.
constexpr struct {
    // A printf format with one %d, filled with the set's number.
    const char* key;
    int slot;
} kKeys[11] = {{"SHIRT_%d", 0},
               {"GAUNTLET_%d", 1},
               {"PANTS_%d", 2},
               {"BOOTS_%d", 3},
               {"HELMET_%d", 5},
               {"WEAPON1_TYPE_%d", 6},
               {"WEAPON1_TYPEID_%d", 7},
               {"WEAPON1_ENCHANT_LEVEL_%d", 8},
               {"WEAPON2_TYPE_%d", 9},
               {"WEAPON2_TYPEID_%d", 10},
               {"WEAPON2_ENCHANT_LEVEL_%d", 11}};
// 16 << 20 is 16,777,216 bytes.
constexpr uint64_t kMaxFileSize = 16u << 20;

// Flattens the three choices into 0 to 23, with sex changing fastest. Faction 1, job 2, sex 1
// gives 12 + 4 + 1 = 17. Callers check the ranges first.
int ListIndex(int32_t faction, int32_t job, int32_t sex) {
    return faction * 12 + job * 2 + sex;
}

// Four frames in horizontal quarter bands; disabled shows the fourth.
void QuarterBands(BUTTON_STATE_RECT (&r)[CButton::kStateCount]) {
    for (int i = 0; i < CButton::kStateCount; ++i) {
        const int band = i < 4 ? i : 3;
        r[i] = {0.0f, 1.0f, 0.25f * static_cast<float>(band), 0.25f * static_cast<float>(band + 1)};
    }
}

}  // namespace

// Appends to the lists without clearing them, so parsing twice into the same lists would hold
// every set twice.
void ParseCharMakePresets(const char* text, size_t length, CharMakePresetLists& lists) {
    qzCommand ini;
    ini.Parse(text, length);
    for (int32_t faction = 0; faction < 2; ++faction) {
        for (int32_t job = 0; job < 6; ++job) {
            for (int32_t sex = 0; sex < 2; ++sex) {
                const std::string section = std::string(kFactionCodes[faction]) + "_" +
                                            kJobCodes[job] + "_" + kSexCodes[sex];
                // A count past the cap would read (and add) a million keys for nothing.
                const int32_t count =
                    std::min(ini.GetInt("PRESET_COUNT", section, 0), CCharacterMake::kMaxPresets);
                std::vector<CHARMAKE_PRESET>& list = lists[ListIndex(faction, job, sex)];
                // Sets are numbered from 1 in the file but from 0 in the list: SHIRT_1 belongs to
                // the set that GetPreset returns for n = 0.
                for (int32_t i = 1; i <= count; ++i) {
                    CHARMAKE_PRESET record;
                    for (const auto& k : kKeys) {
                        char key[48];
                        std::snprintf(key, sizeof key, k.key, i);
                        // A missing key becomes 0, so a set may leave out pieces.
                        record.values[k.slot] = ini.GetInt(key, section, 0);
                    }
                    record.values[4] = 0;
                    list.push_back(record);
                }
            }
        }
    }
}

// Returns false without touching m_Presets if the file cannot be opened, is too large or cannot be
// read. An empty file succeeds and adds no sets.
bool CCharacterMake::LoadPresets() {
    CAssetFile file;
    if (!file.Open("data/CMP.ini")) {
        return false;
    }
    const uint64_t size = file.BytesLeft();
    // Tested before the buffer is allocated; it also keeps the size within the 32 bits that Read
    // takes.
    if (size > kMaxFileSize) {
        return false;
    }
    std::vector<char> text(static_cast<size_t>(size));
    if (!text.empty() && !file.Read(text.data(), static_cast<uint32_t>(text.size()))) {
        return false;
    }
    ParseCharMakePresets(text.data(), text.size(), m_Presets);
    return true;
}

// Null means that the faction, job or sex is out of range. A valid choice without sets gives a
// pointer to an empty list, so callers handle both. The pointer refers into m_Presets.
const std::vector<CHARMAKE_PRESET>* CCharacterMake::CurrentPresets() const {
    const int32_t faction = Faction();
    if (faction < 0 || faction > 1 || m_nJob < 0 || m_nJob > 5 || m_nSex < 0 || m_nSex > 1) {
        return nullptr;
    }
    return &m_Presets[ListIndex(faction, m_nJob, m_nSex)];
}

// Leaves out unchanged on failure. The base armour's number, -1, also fails here because it has no
// record.
bool CCharacterMake::GetPreset(CHARMAKE_PRESET& out, int32_t n) const {
    const std::vector<CHARMAKE_PRESET>* list = CurrentPresets();
    if (list == nullptr || n < 0 || static_cast<size_t>(n) >= list->size()) {
        return false;
    }
    out = (*list)[static_cast<size_t>(n)];
    return true;
}

void CCharacterMake::ReleasePresetButtons() {
    if (m_pPresetButtons) {
        // The textures are released while the array and its count are still valid; after the reset
        // the buttons can no longer be reached.
        for (int32_t i = 0; i < m_nPresetButtons; ++i) {
            m_pPresetButtons[i].ReleaseTextures();
        }
    }
    m_pPresetButtons.reset();
    m_nPresetButtons = 0;
}

// Rebuilds the row for the current faction, job and sex, so it has to run again when one of them
// changes. It also resets the selection to the base armour with the helmet hidden, but does not
// dress the preview; that is ApplyPreset's work.
void CCharacterMake::CreatePresetButtons() {
    ReleasePresetButtons();
    const int32_t x1 = static_cast<int32_t>(m_Anchors.x[1]);
    const int32_t y1 = static_cast<int32_t>(m_Anchors.y[1]);
    BUTTON_STATE_RECT bands[CButton::kStateCount];
    QuarterBands(bands);
    m_HelmetOn.CreateFromUV(29, 0, 0, x1 + 46, y1 + 413, 29, nullptr,
                            "CharacterMake/button/create_helmet_button_on.tga", kButtonPushStates,
                            bands);
    m_HelmetOff.CreateFromUV(29, 0, 0, x1 + 46, y1 + 413, 29, nullptr,
                             "CharacterMake/button/create_helmet_button_off.tga", kButtonPushStates,
                             bands);
    const std::vector<CHARMAKE_PRESET>* list = CurrentPresets();
    m_nPresetButtons = list != nullptr ? static_cast<int32_t>(list->size()) : 0;
    if (m_nPresetButtons > 0) {
        m_pPresetButtons = std::make_unique<CButton[]>(static_cast<size_t>(m_nPresetButtons));
    }
    // Buttons are 42 wide and 43 apart, so the third starts at x1 + 145 + 86 = x1 + 231. Only the
    // first two have an image; later ones pass null.
    for (int32_t t = 0; t < m_nPresetButtons; ++t) {
        const char* image = t == 0   ? "CharacterMake/button/create_armor_button_1.tga"
                            : t == 1 ? "CharacterMake/button/create_armor_button_2.tga"
                                     : nullptr;
        m_pPresetButtons[t].CreateFromUV(42, 0, 0, x1 + 145 + 43 * t, y1 + 405, 42, nullptr, image,
                                         kButtonPushStates, bands);
    }
    m_BaseArmour.CreateFromUV(42, 0, 0, x1 + 101, y1 + 405, 42, nullptr,
                              "CharacterMake/button/create_armor_button_base.tga",
                              kButtonPushStates, bands);
    // The disabled state marks the chosen set.
    m_BaseArmour.m_bEnabled = 0;
    m_bHelmetShown = 0;
    if (m_pPreview) {
        if (LobbyPreviewBytes* bytes = m_pPreview->PreviewBytes()) {
            bytes->helmetShown = 0;
        }
    }
    // -1 stands for the base armour, matching the button disabled above.
    m_nCurrentPreset = -1;
}

// Dresses the preview in set n, or in the base armour for -1. The number is stored even without a
// preview, so the selection is kept. The helmet flag has to be up to date before the call, because
// it decides what goes into slot 5.
void CCharacterMake::ApplyPreset(int32_t n) {
    m_nCurrentPreset = n;
    // Starts at zero, so a number without a record dresses the preview with zeros in the armour
    // and weapon slots.
    int32_t set[12] = {};
    if (n == -1) {
        set[5] = m_nHair;
    } else {
        CHARMAKE_PRESET record;
        if (GetPreset(record, n)) {
            std::copy(std::begin(record.values), std::end(record.values), set);
        }
    }
    LobbyPreviewBytes* bytes = m_pPreview ? m_pPreview->PreviewBytes() : nullptr;
    if (bytes == nullptr) {
        return;
    }
    // The old weapons go first. The base armour adds none afterwards, so the character is left
    // without weapons.
    m_pPreview->ReleaseWeapons();
    // Part 4, the face, is left out so that the player's choice survives a change of armour.
    for (int part : {0, 1, 2, 3, 5}) {
        bytes->parts[part] = set[part];
        // Helmet and hair share slot 5. If a set has helmet 12 and the chosen hair is 3, a hidden
        // helmet puts 3 there and a shown one 12.
        if (part == 5 && m_bHelmetShown == 0) {
            bytes->parts[5] = m_nHair;
        }
        // Receives only the part number, so the new value has to be in parts before this call.
        m_pPreview->SetPartModel(part);
        m_pPreview->RequestDressMotion();
    }
    if (n != -1) {
        const int32_t weapons[6] = {set[6], set[7], set[8], set[9], set[10], set[11]};
        m_pPreview->SetPreviewWeapons(weapons);
    }
}

// Handles clicks on the sets, then the base armour, then the helmet toggle. The order matters
// because the toggle uses the selection and helmet state left by the first two.
void CCharacterMake::HandlePresetButtons() {
    for (int32_t t = 0; t < m_nPresetButtons; ++t) {
        if (m_pPresetButtons[t].Update(0, 0) != 0) {
            // Enables every button before disabling the clicked one, so exactly one choice stays
            // marked.
            for (int32_t u = 0; u < m_nPresetButtons; ++u) {
                m_pPresetButtons[u].m_bEnabled = 1;
            }
            m_BaseArmour.m_bEnabled = 1;
            m_pPresetButtons[t].m_bEnabled = 0;
            ApplyPreset(t);
            break;
        }
    }
    LobbyPreviewBytes* bytes = m_pPreview ? m_pPreview->PreviewBytes() : nullptr;
    // Keeps the screen's flag and the preview's byte equal. Without a preview only the flag
    // changes.
    const auto setHelmet = [this, bytes](int32_t shown) {
        m_bHelmetShown = shown;
        if (bytes != nullptr) {
            bytes->helmetShown = static_cast<uint8_t>(shown);
        }
    };
    if (m_BaseArmour.Update(0, 0) != 0) {
        setHelmet(0);
        for (int32_t u = 0; u < m_nPresetButtons; ++u) {
            m_pPresetButtons[u].m_bEnabled = 1;
        }
        m_BaseArmour.m_bEnabled = 0;
        ApplyPreset(-1);
    }
    // Picked after the base armour click has been handled, so it already reflects a helmet that
    // was just hidden. Both buttons lie at the same position, and only the one for the current
    // state is updated.
    CButton& toggle = m_bHelmetShown != 0 ? m_HelmetOn : m_HelmetOff;
    // Update comes first in the condition, so the button is still updated in base armour, where a
    // click has no effect.
    if (toggle.Update(0, 0) != 0 && m_nCurrentPreset != -1) {
        // Flipped before the set is applied again, since ApplyPreset reads the flag to choose
        // between helmet and hair.
        setHelmet(m_bHelmetShown != 0 ? 0 : 1);
        ApplyPreset(m_nCurrentPreset);
    }
}

// Draws the toggle by the same test that HandlePresetButtons uses, so the visible button is the
// one that takes clicks.
void CCharacterMake::DrawPresetButtons() {
    m_BaseArmour.DrawAt(0, 0);
    for (int32_t t = 0; t < m_nPresetButtons; ++t) {
        m_pPresetButtons[t].DrawAt(0, 0);
    }
    (m_bHelmetShown != 0 ? m_HelmetOn : m_HelmetOff).DrawAt(0, 0);
}
