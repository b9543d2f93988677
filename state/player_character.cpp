// The player's own character at world entry, and the shape changes the server sends for any
// character in view: disguises, transformations, hiding and the end of them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "net/combat_records.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/skill_bonus.h"
#include "state/world_link.h"
#include "tables/datafile/skill_info.h"

namespace {

// Builds the own player's character from state the game data already holds, hands it to the world
// view, and changes the looks and visibility of characters by shape kind. CreatePlayerCharacter
// fills in the values, adds the character to the world, then replays running shape and hiding
// effects through ApplyShapeChange, as if a record had arrived. ApplyShapeChange looks the
// character up by id, so it does nothing for one the world does not know. Kinds without a case of
// their own go on to ApplyItemShape. Hiding is spread over three values that must be kept in step:
// stealth, hiddenSaved and reveal.
constexpr uint16_t kSkillKindShape = 90;
constexpr uint16_t kSkillKindHidden = 88;
constexpr uint8_t kShapeKindHidden = 13;
constexpr uint8_t kShapeKindStored = 14;  // kinds below are kept as the character's shape kind
constexpr uint8_t kGameMasterAuthLevel = 10;
constexpr float kDegreesToRadians = 0.017453292f;

// The monster that a transformation skill names.
uint32_t SkillMonsterId(const SKILL_INFO& skill) {
    return skill.changelevel;
}

// The enchant level that an equipment slot's option text carries.
uint8_t EnchantLevelOf(const ITEM_DATA& item) {
    // The text field may be full with no closing zero, so it is copied into a zeroed buffer one
    // byte longer before being read as a string.
    char text[sizeof item.text + 1] = {};
    std::memcpy(text, item.text, sizeof item.text);
    return static_cast<uint8_t>(GetItemOptionField(text, 18));
}

// Leaves hiddenSaved and reveal as they are; ApplyShapeChange settles those itself, differently
// for the own player and for others.
void EndShape(IWorldCharacter& character) {
    character.EndTransform();
    character.ClearDisguise();
    character.DropTransformModel();
    character.Values().stealth = 0;
}

}  // namespace

// Returns null when there is no world, when the own player already exists, or when the world makes
// no character, so a repeated call cannot add a second one. The result is a borrowed pointer.
IWorldCharacter* CGameData::CreatePlayerCharacter() {
    IWorldView* world = GetWorldView();
    if (world == nullptr || world->OwnPlayer() != nullptr) {
        return nullptr;
    }
    std::unique_ptr<IWorldCharacter> made = world->NewCharacter();
    if (!made) {
        return nullptr;
    }
    IWorldCharacter* character = made.get();
    CHARACTER_VALUES& v = character->Values();
    v.kind = kCharacterKindPlayer;
    v.objectId = m_CharId;
    v.ownPlayer = 1;
    // The own player's looks come from the character select, not from a details message.
    character->AppearanceState() = kAppearanceKnown;
    v.country = m_Country;
    v.race = m_Race;
    v.hair = m_Hair;
    v.face = m_Face;
    v.size = m_Size;
    v.sex = m_Sex;
    v.job = m_Job;
    v.mode = m_Mode;
    v.recordCount = m_RecordCounts[0];
    // Each copy takes its length from the destination, so the blocks of the selected character
    // must be at least that long.
    std::memcpy(v.equipType, m_SelectedCharacter.block1, sizeof v.equipType);
    std::memcpy(v.equipTypeId, m_SelectedCharacter.block2, sizeof v.equipTypeId);
    std::memcpy(v.emblem, m_SelectedCharacter.block3, sizeof v.emblem);
    // The weapon first: its level decides the weapon effects the others may share.
    static constexpr int kEnchantOrder[] = {kWeaponSlot, 0, 1, 2, 3, 4, 6};
    for (int slot : kEnchantOrder) {
        v.equipGrade[slot] = EnchantLevelOf(m_Bags[kEquipmentBag][slot]);
    }
    character->ApplyAppearance();

    v.position[0] = v.lastPosition[0] = m_PosX;
    v.position[1] = v.lastPosition[1] = m_PosY;
    v.position[2] = v.lastPosition[2] = m_PosZ;
    const float angle = static_cast<float>(m_Direction) * kDegreesToRadians;
    // Direction 0 gives x 0 and z 1, and 90 degrees gives x -1 and z near 0. The division by the
    // length below removes the rounding left by sine and cosine.
    const float x = -std::sin(angle);
    const float z = std::cos(angle);
    const float length = std::sqrt(x * x + z * z);
    v.direction[0] = x / length;
    v.direction[1] = 0.0f;
    v.direction[2] = z / length;

    // strnlen stops at the end of the field, so a name that fills it without a closing zero is
    // still read within bounds.
    v.name.assign(m_SelectedCharacter.name,
                  strnlen(m_SelectedCharacter.name, sizeof m_SelectedCharacter.name));
    if (!m_GuildName.empty()) {
        v.guildRank = m_GuildGrade;
        v.topGuildRank = m_GuildValue;
        v.guildName = m_GuildName;
    }
    v.maxHp = m_MaxHP;
    v.maxMp = m_MaxMP;
    v.maxSp = m_MaxSP;
    // Current values are cut to their maximum: 120 HP with a maximum of 100 enters the world as
    // 100.
    v.hp = std::min(m_HP, m_MaxHP);
    v.mp = std::min(m_MP, m_MaxMP);
    v.sp = std::min(m_SP, m_MaxSP);
    v.stateBytes[0] = m_PlayerState1;
    v.stateBytes[1] = m_PlayerState2;
    v.gameMaster = m_IsGameMaster != 0 ? 1 : 0;

    world->SetOwnPlayer(character);
    // Only 0 and 1 are real run states here. The pending value is used once and then set to 2,
    // which marks it as consumed.
    if (m_PendingCharState <= 1) {
        v.runState = m_PendingCharState;
        m_PendingCharState = 2;
    }
    // Ownership passes to the world here, while the raw pointer is still returned below. This has
    // to come before the effects are replayed, because ApplyShapeChange asks the world for the
    // character by id.
    world->AddCharacter(std::move(made));

    // Shapes of the effects still running come back with the character.
    for (const auto& [key, effect] : m_SetSkills) {
        if (effect == nullptr || effect->level == kNpcSkillLevel) {
            continue;
        }
        const SKILL_INFO* skill = m_DataFile.GetSkillInfo(effect->skillId, effect->level);
        if (skill == nullptr) {
            continue;
        }
        // A record is made up locally so that a restored shape passes through the same switch as
        // any other shape change.
        MSG_051D shape;
        shape.value1 = m_CharId;
        if (skill->type == kSkillKindShape) {
            shape.value2 = static_cast<uint8_t>(skill->changetype);
            ApplyShapeChange(shape);
        } else if (skill->type == kSkillKindHidden) {
            shape.value2 = kShapeKindHidden;
            ApplyShapeChange(shape);
        }
    }
    return character;
}

// The own player and other characters share this switch, but ending a shape and hiding treat them
// differently. A record for a character that is not in the world is dropped.
void CGameData::ApplyShapeChange(const MSG_051D& record) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(record.value1) : nullptr;
    if (character == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = character->Values();
    const uint8_t kind = record.value2;
    // Kinds 0 to 13 are remembered in shapeKind. Higher kinds, such as 18 or 103, still act below
    // but leave the remembered kind alone.
    if (kind < kShapeKindStored) {
        v.shapeKind = kind;
    }
    IWorldCharacter* own = world->OwnPlayer();

    // The monster comes from the skill's own data at that level; when the skill is not found, the
    // looks stay as they were.
    auto transformBySkill = [&](uint16_t skillId, uint8_t level) {
        if (const SKILL_INFO* skill = m_DataFile.GetSkillInfo(skillId, level)) {
            character->BeginMonsterTransform(0, SkillMonsterId(*skill));
        }
    };
    // A hidden character is no longer the player's target.
    auto dropAsTarget = [&] {
        if (own != nullptr && m_TargetKind == kCharacterKindPlayer &&
            own->Values().targetId == v.objectId) {
            own->Values().targetId = kNoTarget;
        }
    };

    switch (kind) {
        case 0:
            EndShape(*character);
            if (character == own) {
                // Once the own player is no longer hidden, characters that were revealed to it go
                // back to their saved state: one with stealth 0 and hiddenSaved 1 becomes
                // stealthed again, and one with hiddenSaved 0 stays visible.
                world->ForEachCharacter([&](IWorldCharacter& other) {
                    CHARACTER_VALUES& o = other.Values();
                    if (&other != character && o.stealth == 0) {
                        o.stealth = o.hiddenSaved;
                        o.reveal = 0;
                    }
                });
            } else {
                // Another character that stops hiding must lose its saved flag too, or the own
                // player's next return from a shape would hide it again.
                v.hiddenSaved = 0;
                v.reveal = 0;
            }
            break;
        case 1:
        case 2:
        case 3:
            character->SetDisguise(kind);
            break;
        case 4:
            character->BeginMonsterTransform(1, 2);
            break;
        case 5:
            character->BeginMonsterTransform(1, 1);
            break;
        case 6:
            character->BeginMonsterTransform(1, 4);
            break;
        case 7:
        case 101:
            transformBySkill(97, 1);
            break;
        case 8:
        case 9:
            // Kinds 8 and 9 become levels 2 and 3 of the skill that kinds 7 and 101 use at level
            // 1.
            transformBySkill(97, kind - 6);
            break;
        case 10:
        case 11:
        case 12:
            // The subtraction maps each group of three kinds to levels 1 to 3: 10 - 9 is 1 and 12
            // - 9 is 3. The two groups below work the same way, with 18 - 17 and 21 - 20 as level
            // 1.
            transformBySkill(127, kind - 9);
            break;
        case 18:
        case 19:
        case 20:
            transformBySkill(274, kind - 17);
            break;
        case 21:
        case 22:
        case 23:
            transformBySkill(275, kind - 20);
            break;
        case kShapeKindHidden:
            // A game master keeps seeing the others.
            if (character == own || m_AuthLevel > kGameMasterAuthLevel) {
                v.stealth = 1;
                v.hiddenSaved = 1;
                // While the player has a hiding effect running, hidden characters of the same
                // country become visible to it. Their hidden state moves to hiddenSaved so that
                // kind 0 can bring it back.
                if (HasActiveEffectOfKind(kSkillKindHidden)) {
                    world->ForEachCharacter([&](IWorldCharacter& other) {
                        CHARACTER_VALUES& o = other.Values();
                        if (&other != own && o.gameMaster == 0 && o.country == m_Country &&
                            o.stealth != 0) {
                            o.hiddenSaved = 1;
                            o.stealth = 0;
                            o.reveal = 1;
                        }
                    });
                }
            }
            dropAsTarget();
            break;
        case 103:
            // Sets stealth whoever the character is, without the own player or authority test of
            // the hidden kind, and leaves hiddenSaved untouched.
            v.stealth = 1;
            dropAsTarget();
            break;
        default:
            ApplyItemShape(record);
            break;
    }
}

// Looks the character up again from the record, so it does not rely on its caller. Both item
// numbers must lie in 1 to 255; the upper bound keeps the narrowing cast from turning 257 into
// item type 1.
void CGameData::ApplyItemShape(const MSG_051D& record) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(record.value1) : nullptr;
    if (character == nullptr || record.value3 == 0 || record.value4 == 0 || record.value3 > 0xFF ||
        record.value4 > 0xFF) {
        return;
    }
    const ITEM_INFO* item = m_DataFile.GetItemInfo(static_cast<uint8_t>(record.value3),
                                                   static_cast<int32_t>(record.value4));
    if (item != nullptr) {
        character->BeginTransform(*item, 1);
    }
}

// Kind 0 ends the shape and kind 102 turns the character into the monster given by the value.
// Other kinds below 14 are just remembered, with no change of looks here.
void CGameData::ApplyShapeState(uint8_t kind, uint16_t value, uint32_t characterId) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(characterId) : nullptr;
    if (character == nullptr) {
        return;
    }
    if (kind < kShapeKindStored) {
        character->Values().shapeKind = kind;
    }
    if (kind == 0) {
        EndShape(*character);
    } else if (kind == 102) {
        character->BeginMonsterTransform(0, value);
    }
}

// Effects whose slot is null or whose skill is unknown are passed over, so an empty effect list
// answers false.
bool CGameData::HasActiveEffectOfKind(uint16_t kind) const {
    for (const auto& [key, effect] : m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        const SKILL_INFO* skill = LookUpSkill(*this, effect->level, effect->skillId);
        if (skill != nullptr && skill->type == kind) {
            return true;
        }
    }
    return false;
}
