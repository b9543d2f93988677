// Other players in view: coming into view, details, leaving the view, hit points, state bytes,
// the display byte, special states and marks.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "net/requests/world_requests.h"
#include "net/world_records.h"
#include "platform/core/clock.h"
#include "state/char_select.h"
#include "state/game_data.h"
#include "state/handlers/entity_steps.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/world_link.h"

namespace {

constexpr int kEquipPositions = 17;
constexpr int kDyeLayers = 3;
constexpr int kPackedLayerBytes = 9;  // a byte and two 32-bit words
constexpr float kStandingHeight = 0.9f;
constexpr uint8_t kBoundState = 2;
constexpr uint8_t kSecondState = 2;
constexpr int kAppearedRow = 4;
constexpr int32_t kLyingDead = 2;
constexpr int32_t kSittingState = 7;
constexpr int32_t kSittingMotion = 12;
constexpr uint8_t kGuildGradeHidden = 31;
constexpr uint32_t kGuildValueMax = 3;
constexpr int kCloakPosition = 7;
constexpr int kCostumePosition = 15;

// Helmet, cloak, pet, costume and wings are shown only while their switches are on.
bool PositionShown(int position) {
    // Positions without a switch, such as 1 or 8, are always shown.
    switch (position) {
        case 0:
            return g_Settings.VIDEO.HELMET != 0;
        case kCloakPosition:
            return g_Settings.VIDEO.CLOAK != 0;
        case 14:
            return g_Settings.ADVANCED.PETS != 0;
        case 15:
            return g_Settings.ADVANCED.COSTUMES != 0;
        case 16:
            return g_Settings.ADVANCED.WINGS != 0;
        default:
            return true;
    }
}

using EquipmentLists = uint8_t[3 * kEquipListBytes];

// Layer n of an equipment position from the three equipment lists (180 bytes each: 17 type
// bytes at 0, 17 words at 20 and 17 at 100), packed as a byte and two words.
void PackLayer(const EquipmentLists& lists, int position, int n, uint8_t* layer) {
    const uint8_t* list = lists + n * kEquipListBytes;
    layer[0] = list[position];
    std::memcpy(layer + 1, list + 20 + 4 * position, 4);
    std::memcpy(layer + 5, list + 100 + 4 * position, 4);
}

// Each shown position's three packed dye layers.
void ApplyEquipmentLayers(IWorldCharacter& character, const EquipmentLists& lists) {
    for (int i = 0; i < kEquipPositions; ++i) {
        if (!PositionShown(i)) {
            continue;
        }
        uint8_t packed[kDyeLayers * kPackedLayerBytes] = {};
        for (int n = 0; n < kDyeLayers; ++n) {
            PackLayer(lists, i, n, packed + n * kPackedLayerBytes);
        }
        character.SetSlotDye(i, packed);
    }
}

// Depends on equipType being filled already, which is why OnPacket_0303 stores the equipment
// before it applies the costume's layers.
bool WearsCostume(const CHARACTER_VALUES& v) {
    return v.equipType[kCostumePosition] != 0;
}

// The appear message's looks: the equipment layers and, over a costume, its dye as the server
// keeps it: the first layer's on flag (the low byte of the first value) and its two words.
void ApplyAppearLooks(IWorldCharacter& character, const CHAR_SELF_MSG& record) {
    ApplyEquipmentLayers(character, record.block9);
    if (WearsCostume(character.Values())) {
        // Only the low byte of the first value is used: 0x00000101 gives an on flag of 1.
        const uint32_t(&dye)[3] = record.values10to12;
        character.SetCostumeDyeLayer(0, static_cast<uint8_t>(dye[0] & 0xFFu), dye[1], dye[2]);
    }
}

// The details' costume dye: the costume position's three layers of the equipment lists.
void ApplyCostumeLayers(IWorldCharacter& character, const EquipmentLists& lists) {
    if (!PositionShown(kCostumePosition) || !WearsCostume(character.Values())) {
        return;
    }
    for (int n = 0; n < kDyeLayers; ++n) {
        uint8_t layer[kPackedLayerBytes];
        PackLayer(lists, kCostumePosition, n, layer);
        // Reads the two words back from the offsets at which PackLayer put them.
        character.SetCostumeDyeLayer(n, layer[0], LoadLE32(layer + 1), LoadLE32(layer + 5));
    }
}

// An id of 0 clears boundTo but leaves specialState alone, as OnPacket_0240 writes that field too.
// The full release is done by OnPacket_021C.
void SetBinding(CHARACTER_VALUES& values, uint32_t boundTo) {
    values.boundTo = boundTo;
    if (boundTo != 0) {
        values.specialState = kBoundState;
    }
}

// Facing in degrees as the direction the character looks along.
void SetFacing(CHARACTER_VALUES& values, uint16_t degrees) {
    const plat::math::Vec3 direction = entity_steps::FacingOf(degrees);
    values.direction[0] = direction.x;
    values.direction[1] = direction.y;
    values.direction[2] = direction.z;
}

// Position and target are set to the same point, so the character stands there instead of walking
// towards an older target.
void SetPlace(IWorldCharacter& character, float x, float y, float z) {
    CHARACTER_VALUES& values = character.Values();
    values.position[0] = x;
    values.position[1] = y;
    values.position[2] = z;
    std::copy(values.position, values.position + 3, character.TargetPosition());
}

// The field may fill all its bytes without a terminator, so the length is limited to the field's
// size.
std::string FieldText(const char* field, size_t bytes) {
    return std::string(field, strnlen(field, bytes));
}

// Gives null both when there is no world and when the character is not in view, so callers need a
// single test. A result that is not null also means that GetWorldView() has a world.
IWorldCharacter* Character(uint32_t id) {
    IWorldView* world = GetWorldView();
    return world != nullptr ? world->FindCharacter(id) : nullptr;
}

}  // namespace

// The player's own character is never removed by this message.
void CNetWork::OnPacket_0202(uint32_t characterId) {
    if (characterId == g_GameData.m_CharId) {
        return;
    }
    IWorldCharacter* character = Character(characterId);
    if (character == nullptr) {
        return;
    }
    // An attack still waiting on this character is applied now, because after the erase the
    // pointer must not be used.
    character->ApplyPendingAttack();
    GetWorldView()->EraseCharacter(characterId);
}

// The mark is stored by id whether or not the character is in view; OnPacket_0201 looks it up when
// it makes one.
void CNetWork::OnPacket_0229(uint32_t characterId, uint32_t markValue) {
    SetCharacterMark(g_GameData, characterId, markValue);
}

// For the player only the maximum and the two state bytes are taken, into the game data, and the
// hp sent is not used. For others everything is stored on the character, and statusKnown records
// that the values have arrived.
void CNetWork::OnPacket_0301(uint32_t characterId, uint32_t maxHp, uint32_t hp,
                             uint8_t stateByte1, uint8_t stateByte2) {
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        game.m_MaxHP = maxHp;
        game.m_PlayerState1 = stateByte1;
        game.m_PlayerState2 = stateByte2;
        return;
    }
    if (IWorldCharacter* character = Character(characterId)) {
        CHARACTER_VALUES& values = character->Values();
        values.maxHp = maxHp;
        values.hp = hp;
        values.stateBytes[0] = stateByte1;
        values.stateBytes[1] = stateByte2;
        values.statusKnown = 1;
    }
}

// A shorter form of OnPacket_0301 without the state bytes; it leaves statusKnown as it was.
void CNetWork::OnPacket_0302(uint32_t characterId, uint32_t maxHp, uint32_t hp) {
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        game.m_MaxHP = maxHp;
        return;
    }
    if (IWorldCharacter* character = Character(characterId)) {
        character->Values().maxHp = maxHp;
        character->Values().hp = hp;
    }
}

void CNetWork::OnPacket_0520(uint32_t characterId, uint8_t displayByte) {
    if (IWorldCharacter* character = Character(characterId)) {
        character->Values().displayByte = displayByte;
    }
}

// Takes one of three paths: the player's own character gets only its value, binding and looks, a
// character already in view is updated and moved, and an unknown id gets a new character. The town
// flag is set before the paths part, so it applies to all of them.
void CNetWork::OnPacket_0201(const CHAR_SELF_MSG& record) {
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    const uint32_t id = record.value1;
    const uint8_t state = record.value2;
    // The coordinates travel as the bit patterns of floats in 32-bit words, so a numeric
    // conversion would give wrong places: 0x3F800000 means 1.0.
    const float x = std::bit_cast<float>(record.values4to8[0]);
    const float y = std::bit_cast<float>(record.values4to8[1]);
    const float z = std::bit_cast<float>(record.values4to8[2]);
    const uint32_t value = record.values4to8[3];
    const uint32_t boundTo = record.values4to8[4];
    if (value != 0) {
        world->SetTownFlag();
    }

    if (id == g_GameData.m_CharId) {
        // The server never moves the player through this message.
        if (IWorldCharacter* own = world->FindCharacter(id)) {
            own->Values().appearValue = value;
            SetBinding(own->Values(), boundTo);
            ApplyAppearLooks(*own, record);
        }
        return;
    }

    if (IWorldCharacter* character = world->FindCharacter(id)) {
        CHARACTER_VALUES& v = character->Values();
        v.appearValue = value;
        SetBinding(v, boundTo);
        SetFacing(v, record.value3);
        // The height sent is ignored here: over ground at 12.0 the character is placed at 12.9.
        SetPlace(*character, x, world->GroundHeight(x, z) + kStandingHeight, z);
        // Details are requested again with each such message until OnPacket_0303 has marked the
        // appearance as known.
        if (character->AppearanceState() != kAppearanceKnown) {
            SendChar_RequestDetails(id);
        }
        v.lastUpdateTick = plat::Milliseconds();
        // The flag is only set here; another state does not clear it.
        if (state == kSecondState) {
            v.secondState = 1;
        }
        ApplyAppearLooks(*character, record);
        return;
    }

    // The new character is owned here until AddCharacter takes it, so an early return would free
    // it.
    std::unique_ptr<IWorldCharacter> made = world->NewCharacter();
    if (!made) {
        return;
    }
    IWorldCharacter& character = *made;
    CHARACTER_VALUES& v = character.Values();
    v.kind = kCharacterKindPlayer;
    v.objectId = id;
    v.appearValue = value;
    SetBinding(v, boundTo);
    SetFacing(v, record.value3);
    // In a dungeon the height comes from the ground; elsewhere the height sent is kept, unlike for
    // a character already in view.
    SetPlace(character, x, world->InDungeon() ? world->GroundHeight(x, z) + kStandingHeight : y,
             z);
    v.name.clear();
    // A mark can arrive before its character does, so a stored one is attached now.
    if (const uint32_t mark = GetCharacterMark(g_GameData, id); mark != 0) {
        AttachMarkEffect(character, mark);
    }
    // Only ownership moves, not the object, so the references character and v stay usable below as
    // long as the world keeps it.
    world->AddCharacter(std::move(made));
    v.lastUpdateTick = plat::Milliseconds();
    // State 2 sets the flag without an effect, any other state but 0 shows the appearing effect,
    // and 0 does neither.
    if (state == kSecondState) {
        v.secondState = 1;
    } else if (state != 0) {
        character.AttachEffect(kAppearedRow, 0, 0.0f);
    }
    ApplyAppearLooks(character, record);
}

// Completes a character that is already in view; details for an unknown id are dropped. The order
// matters: equipment types come before the costume layers, and the looks before the appearance is
// built from them.
void CNetWork::OnPacket_0303(const CHAR_DETAILS_MSG& record) {
    IWorldCharacter* character = Character(record.value1);
    if (character == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = character->Values();
    const uint8_t* bytes = record.values2to12;  // the record's first to eleventh byte
    // The emblem is taken only when a cloak is worn and cloaks are shown; otherwise the old one
    // stays.
    if (PositionShown(kCloakPosition) && record.groups14[kCloakPosition][0] != 0) {
        std::memcpy(v.emblem, record.block19, sizeof v.emblem);
    }
    v.detailByte = bytes[10];
    v.shownValue = record.value13;
    v.displayByte = bytes[9];
    v.statusKnown = 1;
    // Ends the repeated requests for details in OnPacket_0201.
    character->AppearanceState() = kAppearanceKnown;
    v.objectId = record.value1;

    // Hidden positions keep their earlier values, so a switch that is off means the piece in the
    // message is not recorded.
    for (int i = 0; i < kEquipPositions; ++i) {
        if (!PositionShown(i)) {
            continue;
        }
        v.equipType[i] = record.groups14[i][0];
        v.equipTypeId[i] = record.groups14[i][1];
        v.equipGrade[i] = record.groups14[i][2];
    }
    // With the setting off, 31 is stored in place of the rank sent.
    v.guildRank = g_Settings.ADVANCED.TOPGUILD != 0 ? record.value17 : kGuildGradeHidden;
    // Limited to 3, so a value of 7 is stored as 3.
    v.topGuildRank = std::min(record.value18, kGuildValueMax);
    ApplyEquipmentLayers(*character, record.block15);
    ApplyCostumeLayers(*character, record.block15);

    // Third to ninth byte: the looks; race, hair, face, sex and job are also the base looks a
    // disguise gives back.
    v.country = bytes[2];
    v.race = bytes[3];
    v.hair = bytes[4];
    v.face = bytes[5];
    v.size = bytes[6];
    v.sex = bytes[7];
    v.job = bytes[8];
    character->SetBaseLooks(v.race, v.sex, v.job, v.hair, v.face);
    character->ShowPendingTransform();
    // The normal appearance is applied only when no disguise was put back, so it does not replace
    // one.
    if (!character->ReapplyDisguise()) {
        character->ApplyAppearance();
    }

    v.name = FieldText(record.text16, 21);
    // A non-zero first byte means the character is already dead: it gets no hit points and is put
    // straight into the lying state.
    if (bytes[0] != 0) {
        v.hp = 0;
        character->SetDeathState(kLyingDead);
    }
    if (bytes[1] != 0) {
        character->StartActionMotion(kSittingState, kSittingMotion);
    }
    v.guildName = FieldText(record.text20, 25);
    // Released after both the name and the guild name have been replaced, so that the old texture
    // does not outlast them.
    character->ReleaseNameTexture();
}

// Nothing changes when the character is not in view or the text is missing. The byte on is written
// as it is into specialState, the same field that SetBinding uses.
void CNetWork::OnPacket_0240(uint32_t characterId, uint8_t on, uint8_t flags, uint32_t colour,
                             uint32_t secondColour, uint32_t pulseMs, uint32_t effectRow,
                             const uint8_t* text) {
    IWorldCharacter* character = Character(characterId);
    if (character == nullptr || text == nullptr) {
        return;
    }
    character->Values().specialState = on;
    // ShowSpecialState receives these by position, so their order must stay: two colours, pulse
    // time, effect row.
    const uint32_t values[4] = {colour, secondColour, pulseMs, effectRow};
    character->ShowSpecialState(on, flags, values, text);
}
