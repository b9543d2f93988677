/*
 * Builds and draws a figure from six body parts plus cloak, costume, disguise, pet and wings.
 * ApplyAppearance turns looks and worn items into part ids, and SetPartModel turns an id into
 * counted mesh and texture references, which DrawPart later sends to the device. Costume and
 * override keep id sets of their own beside the plain one, so setting or clearing them changes the
 * flag first and then reloads the parts. A new part 0 also releases the cloak, and reloads it when
 * the cloak slot is filled. Race, sex, job and body kind choose the model lists, so they must be
 * settled before parts are loaded.
 */
#include "world/entity/character.h"

#include <cstring>

#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/render/text_texture.h"
#include "app/render/texture.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "model/action_list.h"
#include "model/char_list.h"
#include "model/cloak_list.h"
#include "model/cloth.h"
#include "model/emblem.h"
#include "model/skinned_mesh.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "world/entity/character_chat.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"

namespace {

// Indexes into equipType and equipTypeId, not part numbers; a type of 0 there means that nothing
// is worn.
constexpr int kHelmetSlot = 0;
constexpr int kUpperBodySlot = 1;
constexpr int kCloakSlot = 7;
constexpr int kCostumeSlot = 15;
constexpr int kPetSlot = 14;
constexpr int kWingsSlot = 16;

// Slots 1..4 give parts 0, 2, 1, 3.
constexpr int kArmourSlotPart[4][2] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}};

// One row of attachment bones, found by its first three fields; the four bones are copied as a
// block into attachBones.
struct BoneRow {
    uint8_t race, sex, bodyKind;
    uint8_t bones[4];
};

// The rows are searched by key, so their order is free (race 3 stands before race 2). Races 0 to
// 3, both sexes and both body kinds make 16 combinations, each listed once, so a known body finds
// its row.
constexpr BoneRow kAttachBones[] = {
    {0, 0, 0, {24, 14, 10, 100}}, {0, 0, 1, {24, 14, 10, 101}}, {0, 1, 0, {27, 17, 13, 102}},
    {0, 1, 1, {27, 17, 13, 103}}, {1, 0, 0, {22, 14, 10, 104}}, {1, 0, 1, {26, 17, 10, 105}},
    {1, 1, 0, {26, 18, 14, 106}}, {1, 1, 1, {26, 18, 14, 107}}, {3, 0, 0, {24, 14, 10, 108}},
    {3, 0, 1, {24, 14, 10, 109}}, {3, 1, 0, {28, 18, 14, 110}}, {3, 1, 1, {28, 18, 14, 111}},
    {2, 0, 0, {24, 14, 10, 112}}, {2, 0, 1, {24, 14, 10, 113}}, {2, 1, 0, {28, 21, 16, 114}},
    {2, 1, 1, {28, 21, 16, 115}},
};

// The body kind depends on race and job together: job 3 gives kind 0 for race 1 but kind 1 for
// race 3. A change of race therefore needs it worked out again.
uint8_t BodyKindOf(uint8_t race, uint8_t job) {
    switch (race) {
        case 0:
        case 3:
            return (job == 0 || job == 1) ? 0 : 1;
        case 1:
            return (job == 2 || job == 3) ? 0 : 1;
        case 2:
            return (job == 4 || job == 5) ? 1 : 0;
        default:
            return 0;
    }
}

// The race a disguise gives; the race itself when the pair is not listed.
uint8_t DisguisedRace(uint8_t race, uint8_t job) {
    // The pairs are symmetric: job 5 turns race 0 into 2 and race 2 into 0, so applying the
    // function twice with the same job gives the first race back. Race 0 with job 2 is not listed
    // and stays 0.
    switch (race) {
        case 0:
            if (job == 0 || job == 1)
                return 3;
            if (job == 5)
                return 2;
            break;
        case 1:
            if (job == 2 || job == 4)
                return 2;
            if (job == 3)
                return 3;
            break;
        case 2:
            if (job == 2 || job == 4)
                return 1;
            if (job == 5)
                return 0;
            break;
        case 3:
            if (job == 0 || job == 1)
                return 0;
            if (job == 3)
                return 1;
            break;
        default:
            break;
    }
    return race;
}

const ITEM_INFO* SlotItemInfo(const CCharacter& c, int slot) {
    if (c.equipType[slot] == 0) {
        return nullptr;
    }
    return g_GameData.m_DataFile.GetItemInfo(c.equipType[slot], c.equipTypeId[slot]);
}

// Puts the word together from its bytes, lowest first, so the source needs no alignment: 01 02 00
// 00 gives 513.
uint32_t ReadWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The packed form is 27 bytes, three entries of 9: the flag at byte 0, the value at 1 to 4, the
// extra word at 5 to 8. The third entry starts at byte 18. Without padding the words lie
// unaligned, hence ReadWord.
void UnpackDye(DYE_DATA& dye, const uint8_t* packed) {
    for (int e = 0; e < 3; ++e) {
        const uint8_t* at = packed + e * 9;
        dye.entries[e].on = at[0];
        dye.entries[e].value = ReadWord(at + 1);
        dye.entries[e].extra = ReadWord(at + 5);
    }
}

// Copies at most units - 1 characters and fills the rest with zeros, so the result is terminated
// and holds nothing of a longer earlier text. A null source gives an empty text.
template <class Char>
void CopyBounded(Char* dst, int units, const Char* src) {
    int n = 0;
    if (src != nullptr) {
        while (n < units - 1 && src[n] != 0) {
            dst[n] = src[n];
            ++n;
        }
    }
    for (int i = n; i < units; ++i) {
        dst[i] = 0;
    }
}

}  // namespace

void CopyDyeRecord(DYE_DATA& dst, const DYE_DATA& src) {
    for (int e = 0; e < 3; ++e) {
        dst.entries[e].on = src.entries[e].on;
        dst.entries[e].value = src.entries[e].value;
        dst.entries[e].extra = src.entries[e].extra;
    }
}

// The figure starts out facing along negative z. Guild rank 3 lies just outside the ranks 0 to 2
// for which LoadCloak looks up a guild cloak item.
CCharacter::CCharacter() {
    direction[0] = 0.0f;
    direction[1] = 0.0f;
    direction[2] = -1.0f;
    size = 2;
    guildRank = 3;
    lastActionTime = plat::Milliseconds();
}

// Part models, the action list and the cloak's mesh and texture are shared and give back a
// reference; the weapons, pet, wings, ride and shape models belong to this object and are deleted.
CCharacter::~CCharacter() {
    for (int part = 0; part < kPartCount; ++part) {
        DropPart(part);
    }
    delete weapons[0];
    delete weapons[1];
    DropActionList();
    ReleaseCloak(0);
    delete pet;
    delete wings;
    delete rideModel;
    delete shapeModel;
}

// Guards the lookups by race, sex, body kind and job, among them the direct index into the guild
// cloak table. Relax a limit only together with the tables behind it.
bool CCharacter::HasKnownBody() const {
    return race <= 3 && sex <= 1 && bodyKind <= 1 && job <= 5;
}

CCharListData* CCharacter::BodyList(int part) const {
    return HasKnownBody() ? CharBodyList(race, sex, part, bodyKind) : nullptr;
}

CCharListData* CCharacter::HelmetList() const {
    return HasKnownBody() ? CharHelmetList(race, sex, bodyKind) : nullptr;
}

// Each pointer is cleared after its release, so a second call for the same part gives nothing back
// twice.
void CCharacter::DropPart(int part) {
    if (partMeshes[part] != nullptr) {
        partMeshes[part]->Release();
        partMeshes[part] = nullptr;
    }
    if (partTextures[part] != nullptr) {
        partTextures[part]->Release();
        partTextures[part] = nullptr;
    }
    if (partMasks[part] != nullptr) {
        partMasks[part]->Release();
        partMasks[part] = nullptr;
    }
}

void CCharacter::DropActionList() {
    if (actionList != nullptr) {
        actionList->Release();
        actionList = nullptr;
    }
}

// Rebuilds the whole look from the current fields. The order matters: the body kind comes first
// because it selects the action list and the part lists, then the part ids, then the models made
// from them.
void CCharacter::ApplyAppearance() {
    partIds[4] = face;
    partIds[5] = hair;
    for (int part = 0; part < 4; ++part) {
        partIds[part] = 0;
    }
    // Reset before the check, because HasKnownBody also tests the body kind and a stale value
    // could make a valid race and job look unknown.
    bodyKind = 0;
    if (HasKnownBody()) {
        bodyKind = BodyKindOf(race, job);
        for (const BoneRow& row : kAttachBones) {
            if (row.race == race && row.sex == sex && row.bodyKind == bodyKind) {
                std::memcpy(attachBones, row.bones, sizeof attachBones);
            }
        }
    }

    // Hair and helmet share part 5, so a shown helmet replaces the hair id. With the setting off
    // or the slot empty the hair stays.
    if (g_Settings.VIDEO.HELMET != 0) {
        if (const ITEM_INFO* helmet = SlotItemInfo(*this, kHelmetSlot)) {
            partIds[5] = helmet->image;
        }
    }
    // An empty slot, or an item without data, leaves the part at model 0 as set above.
    for (const auto& [slot, part] : kArmourSlotPart) {
        if (const ITEM_INFO* item = SlotItemInfo(*this, slot)) {
            partIds[part] = item->image;
        }
    }

    // Stays 0 while the action list and parts are being exchanged and returns to 1 at the end.
    appearanceReady = 0;
    DropActionList();
    if (HasKnownBody()) {
        if (CAniListData* list = GetActionList(race, sex, bodyKind)) {
            actionList = list->Acquire();
        }
    }

    // A costume loads the parts through SetCostume, so they are not first loaded from the plain
    // ids. SetCostume takes the face from partIds, which must be complete by now.
    if (equipType[kCostumeSlot] != 0) {
        if (const ITEM_INFO* costume = SlotItemInfo(*this, kCostumeSlot)) {
            SetCostume(costume->image);
        }
    } else {
        for (int part = 0; part < kPartCount; ++part) {
            SetPartModel(part);
        }
    }
    if (const ITEM_INFO* petItem = SlotItemInfo(*this, kPetSlot)) {
        SetPet(petItem);
    }
    if (equipType[kWingsSlot] != 0 && g_Settings.ADVANCED.WINGS != 0) {
        SetWings();
    }
    appearanceReady = 1;
}

// Chooses an id set and a model list for one part, then replaces the part's mesh, texture and
// mask. The override wins over the costume, and the costume over the plain ids. A missing list or
// entry ends the call before the new references are taken.
void CCharacter::SetPartModel(int part) {
    if (part < 0 || part >= kPartCount) {
        return;
    }
    // With costumes switched off in the settings the plain ids are used even while costumeOn is
    // set.
    const bool costume = costumeOn != 0 && g_Settings.ADVANCED.COSTUMES != 0;
    const int32_t* ids = partIds;
    if (overrideOn != 0) {
        ids = overridePartIds;
    } else if (costume) {
        ids = costumePartIds;
    }

    CCharListData* list = BodyList(part);
    // Part 5 ids mean hair in the body list and helmets in the helmet list, so the list has to
    // change with the source. A costume's part 5 is looked up as a helmet too.
    if (part == 5 && ((equipType[kHelmetSlot] != 0 && g_Settings.VIDEO.HELMET != 0) || costume ||
                      previewHelmet == 1)) {
        list = HelmetList();
        if (list == nullptr) {
            return;
        }
    }
    if (overrideOn != 0) {
        if (race == 0 && part == 5) {
            list = HelmetList();
        }
        // These parts are emptied before the lookup, so one for which the override has no entry
        // stays bare instead of showing the old model. Parts 0 and 3 keep theirs in that case.
        if (part == 1 || part == 2 || part == 4 || part == 5) {
            DropPart(part);
        }
    }
    if (list == nullptr) {
        return;
    }
    // Lists are loaded at first use. The helmet list has its own part number for loading, although
    // its model is stored as part 5.
    if (!list->IsLoaded()) {
        list->LoadPart(list == HelmetList() ? kHelmetPart : part, bodyKind, race, sex);
    }
    const SCharListEntry* entry = list->Entry(ids[part]);
    if (entry == nullptr) {
        return;
    }

    partKinds[part] = entry->kind;
    C3DCMesh* mesh = list->MeshOf(*entry);
    CTexture* texture = list->TextureOf(*entry);
    CTexture* mask = list->MaskOf(*entry);
    if (partMeshes[part] != nullptr) {
        partMeshes[part]->Release();
    }
    partMeshes[part] = mesh;
    if (mesh != nullptr) {
        // The flags go in before Acquire, so the request for immediate loading is already in place
        // when the reference is taken.
        if (loadNow != 0) {
            mesh->m_bLoadNow = 1;
            mesh->m_bAsyncLoad = 0;
        }
        mesh->Acquire();
    }
    if (partTextures[part] != nullptr) {
        partTextures[part]->Release();
    }
    if (partMasks[part] != nullptr) {
        partMasks[part]->Release();
    }
    partTextures[part] = texture;
    partMasks[part] = mask;
    for (CTexture* t : {texture, mask}) {
        if (t != nullptr) {
            if (loadNow != 0) {
                t->m_bImmediate = 1;
            }
            t->AddRef();
        }
    }
    // A new upper body takes the cloak again, keeping the emblem settings.
    if (part == 0) {
        // The cloak's variant depends on the upper-body item, so it has to be chosen afresh for
        // the new body. Passing 0 keeps the emblem ids that LoadCloak needs to build the emblems
        // again.
        ReleaseCloak(0);
        if (equipType[kCloakSlot] != 0) {
            LoadCloak();
        }
    }
}

// Picks a cloak row in three steps: the model from the own or guild item, the list from body and
// armour variant, then the row by model number. From that row it builds the cloth, the static
// mesh, the texture and the emblems.
void CCharacter::LoadCloak() {
    if (g_Settings.VIDEO.CLOAK == 0 || !HasKnownBody()) {
        return;
    }
    const bool guildCloak = g_Settings.VIDEO.GUILDCLOAK == 1 && !guildName.empty();
    // The rank limit also keeps guildRank inside the index of the guild cloak table; race and job
    // were bounded by HasKnownBody above.
    const bool guildRanked = guildRank <= 2 && topGuildRank <= 3;
    const ITEM_INFO* guildItem = nullptr;
    if (guildCloak && guildRanked) {
        const CGameData::GUILD_CLOAK_ITEM& item = g_GameData.m_GuildCloaks[race][guildRank][job];
        if (item.type != 0) {
            guildItem = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
        }
    }
    int32_t model = 0;
    // A worn cloak takes the guild item's model when there is one. With an empty slot only a guild
    // cloak can show: a ranked guild needs its item, any other guild gets model 0.
    if (equipType[kCloakSlot] != 0) {
        const ITEM_INFO* own = SlotItemInfo(*this, kCloakSlot);
        if (own == nullptr) {
            return;
        }
        model = guildItem != nullptr ? guildItem->image : own->image;
    } else {
        if (!guildCloak) {
            return;
        }
        if (guildRanked) {
            if (guildItem == nullptr) {
                return;
            }
            model = guildItem->image;
        }
    }

    // The armour variant: the upper-body item's cloak byte less one, 0 outside 0..7.
    uint8_t variant = 0;
    if (equipType[kUpperBodySlot] != 0) {
        const ITEM_INFO* upper = SlotItemInfo(*this, kUpperBodySlot);
        if (upper == nullptr) {
            return;
        }
        // The narrowing to a byte matters: 0 less one wraps to 255 and falls back to 0 below,
        // while 1 gives 0, 8 gives 7 and 9 falls back to 0.
        variant = static_cast<uint8_t>(static_cast<uint8_t>(upper->vg) - 1);
        if (variant > 7) {
            variant = 0;
        }
    }

    const int32_t number = ClothListNumber(race, sex, bodyKind, variant);
    if (number < 0 || number >= kClothListCount) {
        return;
    }
    CClothListData& list = g_ClothLists[number];
    if (list.m_bLoaded == 0) {
        list.Load(race, sex, bodyKind, variant);
    }
    if (model < 0 || model >= list.m_nRowCount ||
        static_cast<size_t>(model) >= list.m_Rows.size()) {
        cloakRecord = nullptr;
        return;
    }
    const SCloakRow& row = list.m_Rows[model];
    // A row naming a cloth mesh the list lacks shows no cloak.
    if (row.meshName < 0 || row.meshName >= list.m_nMeshNameCount ||
        static_cast<size_t>(row.meshName) >= list.m_MeshNames.size()) {
        ReleaseCloak(0);
        return;
    }
    // Points into the list's own rows, so those rows must not be moved or freed while the cloak is
    // kept.
    cloakRecord = &row;

    delete cloth;
    cloth = new CCloth();
    cloth->m_nKind = GetClothKind();
    cloth->m_nMode = row.mode;
    cloth->m_nLastColumn = row.lastColumn;
    cloth->m_nLastRow = row.lastRow;
    cloth->m_nEmblemColumn = row.emblemColumn;
    cloth->m_nEmblemRow = row.emblemRow;
    cloth->m_nEmblemHalfWidth = row.emblemHalfWidth;
    cloth->m_nEmblemHalfHeight = row.emblemHalfHeight;
    cloth->m_nTextureIndex = row.texture;
    // If the mesh does not load, the cloth object stays, but without a grid.
    if (cloth->LoadMesh(list.m_MeshNames[row.meshName].name) != 0) {
        cloth->BuildGrid();
    }

    C3DCMesh* mesh = row.staticMesh == -1 ? nullptr : list.StaticMesh(row);
    // The new mesh is acquired before the old one is released, so picking the same mesh again
    // cannot drop its last reference in between. The texture below follows the same order.
    if (mesh != nullptr) {
        mesh->AcquireSoftware();
    }
    if (cloakMesh != nullptr) {
        cloakMesh->Release();
    }
    cloakMesh = mesh;

    CTexture* texture =
        g_ClothTextureList.Texture(CClothTextureList::ListForRace(race), row.texture);
    if (texture != nullptr) {
        texture->AddRef();
    }
    if (cloakTexture != nullptr) {
        cloakTexture->Release();
    }
    cloakTexture = texture;

    if (emblemSet != nullptr) {
        emblemSet->Release();
        delete emblemSet;
        emblemSet = nullptr;
    }
    // One id other than zero is enough to make a set; with all three at zero the cloak carries no
    // emblem. The ids are narrowed to a byte each.
    if (emblemIds[0] != 0 || emblemIds[1] != 0 || emblemIds[2] != 0) {
        emblemSet = new CEmblemSet();
        emblemSet->Init();
        emblemSet->m_nMarkId = static_cast<uint8_t>(emblemIds[0]);
        emblemSet->m_nBackgroundId = static_cast<uint8_t>(emblemIds[1]);
        emblemSet->m_nFrontId = static_cast<uint8_t>(emblemIds[2]);
        emblemSet->m_dwMarkColour = EmblemColour(emblemColours[0]);
        emblemSet->m_dwBackgroundColour = EmblemColour(emblemColours[1]);
        emblemSet->m_dwFrontColour = EmblemColour(emblemColours[2]);
        emblemSet->LoadTextures();
    }
}

// Can be called with no cloak present. The record is only borrowed from the list and is therefore
// cleared, not freed. A clearEmblems other than 0 also forgets the ids and colours, after which
// LoadCloak builds no emblems.
void CCharacter::ReleaseCloak(int clearEmblems) {
    if (emblemSet != nullptr) {
        emblemSet->Release();
        delete emblemSet;
        emblemSet = nullptr;
    }
    cloakRecord = nullptr;
    delete cloth;
    cloth = nullptr;
    if (cloakMesh != nullptr) {
        cloakMesh->Release();
        cloakMesh = nullptr;
    }
    if (cloakTexture != nullptr) {
        cloakTexture->Release();
        cloakTexture = nullptr;
    }
    if (clearEmblems != 0) {
        for (int i = 0; i < 3; ++i) {
            emblemIds[i] = 0;
            emblemColours[i] = 0;
        }
    }
}

// Id 0 takes the costume off; an id missing from the table changes nothing.
void CCharacter::SetCostume(int id) {
    if (id == 0) {
        ClearCostume();
        return;
    }
    const auto& table = g_GameData.m_DataFile.DualLayerClothes();
    const auto found = table.find(id);
    if (found == table.end()) {
        return;
    }
    const PART_MODEL_INFO& set = found->second;
    costumePartIds[0] = set.parts[0];
    costumePartIds[1] = set.parts[1];
    costumePartIds[2] = set.parts[2];
    costumePartIds[3] = set.parts[3];
    // The costume keeps the character's own face; the other five parts come from the set.
    costumePartIds[4] = partIds[4];
    costumePartIds[5] = set.parts[5];
    costumeOn = 1;
    for (int part = 0; part < kPartCount; ++part) {
        SetPartModel(part);
    }
}

void CCharacter::ClearCostume() {
    // The flag has to fall before the loop, since SetPartModel reads it to choose between the id
    // sets.
    costumeOn = 0;
    for (int32_t& id : costumePartIds) {
        id = -1;
    }
    for (int part = 0; part < kPartCount; ++part) {
        SetPartModel(part);
    }
}

// Id 0 freezes the present plain ids as the override, so later changes to partIds do not show
// until it is cleared. An unknown id leaves everything as it was.
void CCharacter::SetAppearanceOverride(int id) {
    if (id == 0) {
        std::memcpy(overridePartIds, partIds, sizeof overridePartIds);
    } else {
        const auto& table = g_GameData.m_DataFile.TransformModels();
        const auto found = table.find(id);
        if (found == table.end()) {
            return;
        }
        for (int part = 0; part < kPartCount; ++part) {
            const uint16_t value = found->second.parts[part];
            // A 0 in the table becomes -1, the same value that marks a cleared id set.
            overridePartIds[part] = value == 0 ? -1 : value;
        }
    }
    overrideOn = 1;
    for (int part = 0; part < kPartCount; ++part) {
        SetPartModel(part);
    }
}

void CCharacter::ClearAppearanceOverride() {
    overrideOn = 0;
    for (int32_t& id : overridePartIds) {
        id = -1;
    }
    for (int part = 0; part < kPartCount; ++part) {
        SetPartModel(part);
    }
}

// The field holds the kind while the disguise waits and the kind plus 10 once it is shown: kind 3
// is stored as 3, then as 13. Unless appearanceState is 2 the kind is only noted. A shown disguise
// is not replaced until it is taken off.
void CCharacter::SetDisguise(int kind) {
    if (disguise > 10) {
        return;
    }
    disguise = static_cast<uint8_t>(kind);
    if (appearanceState != 2) {
        return;
    }
    // The looks are stored before they are overwritten, since ClearDisguise restores from here.
    disguiseBackup[0] = race;
    disguiseBackup[1] = sex;
    disguiseBackup[2] = job;
    disguiseBackup[3] = hair;
    disguiseBackup[4] = face;
    disguiseBackup[5] = bodyKind;
    hair = 0;
    face = 0;
    bodyKind = 0;
    race = DisguisedRace(race, job);
    ApplyAppearance();
    disguise = static_cast<uint8_t>(disguise + 10);
}

// Race and job must be back before ApplyAppearance runs, because it works out the body kind, the
// bones and the lists from them.
void CCharacter::ClearDisguise() {
    if (disguise == 0) {
        return;
    }
    race = disguiseBackup[0];
    sex = disguiseBackup[1];
    job = disguiseBackup[2];
    hair = disguiseBackup[3];
    face = disguiseBackup[4];
    bodyKind = disguiseBackup[5];
    disguise = 0;
    ApplyAppearance();
}

// Fills the same places that SetDisguise saves to, apart from the body kind, which ApplyAppearance
// works out from race and job.
void CCharacter::SetBaseLooks(uint8_t baseRace, uint8_t baseSex, uint8_t baseJob, uint8_t baseHair,
                              uint8_t baseFace) {
    disguiseBackup[0] = baseRace;
    disguiseBackup[1] = baseSex;
    disguiseBackup[2] = baseJob;
    disguiseBackup[3] = baseHair;
    disguiseBackup[4] = baseFace;
}

bool CCharacter::ReapplyDisguise() {
    if (disguise == 0) {
        return false;
    }
    // A disguise already shown counts 10 over its kind; taken off first, it goes on again over
    // the looks just stored instead of keeping the old body.
    const int kind = disguise > 10 ? disguise - 10 : disguise;
    // SetDisguise refuses while the value is over 10, so it is zeroed first. A shown 13 gives kind
    // 3 and ends at 13 again when appearanceState is 2.
    disguise = 0;
    SetDisguise(kind);
    return true;
}

void CCharacter::ReleaseNameTexture() {
    nameTag.reset();
    nameTagHalfWidth = 0;
    nameTagText.clear();
}

// Sets the pixel shader, texture, bones and blending in turn, then draws. The opacity argument
// goes to the dye shader's constant, while the member alpha controls the fade through the texture
// factor.
void CCharacter::DrawPart(int part, float opacity, int ghost, const CAniData* skeleton) {
    using plat::gfx::Blend;
    using plat::gfx::Compare;
    using plat::gfx::RenderState;
    if (part < 0 || part >= kPartCount) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    plat::gfx::IDevice* device = render.GetDevice();
    C3DCMesh* mesh = partMeshes[part];
    if (device == nullptr || mesh == nullptr) {
        return;
    }
    CVertexShader* shaders = render.m_pShaderSet;
    const bool shaderPath = shaders != nullptr && shaders->m_bUsable != 0;
    const int32_t kind = partKinds[part];
    // Remembers what the previous part sent, so that equal state is not sent again. It counts only
    // while armed is set; otherwise shader, texture, bones and buffers are all sent anew.
    SentPartState& sent = sentPart_;

    if (shaderPath) {
        const bool reflecting = g_Settings.VIDEO.WATER != 0 && GetRenderHooks().waterReflection &&
                                GetRenderHooks().waterReflection();
        if (reflecting) {
            // Another pixel shader replaces the dye shader here, so the remembered dye no longer
            // holds and the next dyed part must send its own. The branches below that remove the
            // shader do the same.
            sent.dye = false;
            shaders->ApplyPixelShader(kind != 0 ? 1 : 2);
        } else if (g_Settings.VIDEO.HELMET != 0 || part != 5 || dyeSlotsDirect != 0) {
            const DYE_DATA& record = costumeOn == 1 ? costumeDye : dyes[part];
            CTexture* mask = partMasks[part];
            // Variant 3 has no mask, 5 has a mask object without a texture on a part of kind 0,
            // and 4 covers the other masks. Only 4 binds the mask, to stage 2.
            int variant = 3;
            if (mask != nullptr) {
                variant = (mask->m_pTexture == nullptr && kind == 0) ? 5 : 4;
            }
            if (variant == 4) {
                mask->ApplyToStage(2);
            }
            if (costumeOn == 1 && record.entries[0].on == 0) {
                sent.dye = false;
                device->SetPixelShader(nullptr);
            } else {
                // The shaders' record: the flag, then the first word from byte 4.
                uint8_t packed[kDyeRecordSize] = {};
                packed[0] = record.entries[0].on;
                // The word is written lowest byte first: 0x00112233 puts 33 22 11 00 at bytes 4 to
                // 7. The rest of the record stays zero, so the byte comparison below sees no stray
                // values.
                for (int b = 0; b < 4; ++b) {
                    packed[4 + b] = static_cast<uint8_t>(record.entries[0].value >> (8 * b));
                }
                static_assert(sizeof sent.dyePacked == sizeof packed);
                const bool same = sent.armed && sent.dye && sent.dyeVariant == variant &&
                                  sent.dyeOpacity == opacity &&
                                  std::memcmp(sent.dyePacked, packed, sizeof packed) == 0;
                if (!same) {
                    shaders->ApplyDyeColor(0, nullptr, 0, true, variant, packed);
                    const float alphaConstant[4] = {opacity, 0.0f, 0.0f, 0.0f};
                    device->SetPixelShaderConstantF(1, alphaConstant);
                    sent.dye = true;
                    sent.dyeVariant = variant;
                    sent.dyeOpacity = opacity;
                    std::memcpy(sent.dyePacked, packed, sizeof packed);
                }
            }
        } else {
            sent.dye = false;
            device->SetPixelShader(nullptr);
        }
    }

    // With asynchronous loading a mesh that holds nothing yet is skipped for this call.
    if (g_Settings.ADVANCED.ASYNCLOAD != 0 && !mesh->HoldsAnything()) {
        return;
    }

    CTexture* texture = partTextures[part];
    const void* stageTexture = texture != nullptr ? texture->m_pTexture.Get() : nullptr;
    if (!(sent.armed && sent.texture && sent.stageTexture == stageTexture)) {
        if (texture != nullptr) {
            texture->Apply();
        } else {
            device->SetTexture(0, nullptr);
        }
        // The texture's own device is the one drawn with, else the stage is not known here.
        sent.texture = texture == nullptr || GetAssetTextureDevice() == device;
        sent.stageTexture = stageTexture;
    }

    if (shaderPath && mesh->m_pVertexBuffer) {
        // A bone the skeleton lacks gives the identity. Parts of one body often share their
        // palette and bone offsets: their rows are sent once.
        const C3DCMesh* bones = sent.bones;
        // The skeleton is compared by address, so the remembered bones hold only as long as its
        // pose does not change while armed stays set.
        if (!(sent.armed && bones != nullptr && sent.skeleton == skeleton &&
              (bones == mesh || (bones->m_BonePalette == mesh->m_BonePalette &&
                                 bones->m_BoneOffsets == mesh->m_BoneOffsets)))) {
            mesh->UploadBonePalette(*device, skeleton);
            sent.bones = mesh;
            sent.skeleton = skeleton;
        }
    }

    // An alpha of 0.5 gives the factor 0x7FFFFFFF. A ghost above 0.4 is held at 0x64, which is 100
    // of 255, while a fainter one keeps its own alpha. The blend states are not reset before
    // returning.
    if (ghost != 0 || alpha < 1.0f) {
        uint32_t factor = static_cast<uint32_t>(alpha * 255.0f) << 24 | 0x00FFFFFFu;
        if (ghost != 0 && alpha > 0.4f) {
            factor = 0x64FFFFFFu;
        }
        device->SetRenderState(RenderState::TextureFactor, factor);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    }

    const auto draw = [&] {
        if (shaderPath && mesh->m_pVertexBuffer) {
            mesh->DrawShaderSkinned(*device, sent.armed && sent.buffers == mesh);
            sent.buffers = mesh;
        } else {
            sent.buffers = nullptr;  // the shared buffer is bound now
            mesh->SkinSoftware(skeleton);
            mesh->DrawSoftwareSkinned(*device);
        }
    };
    if (part != 4 || kind != 0) {
        draw();
        return;
    }
    // The face without a mask: its opaque texels, then the translucent ones over them.
    device->SetRenderState(RenderState::AlphaTestEnable, true);
    // Reference 255 with Equal lets through only fully opaque texels, drawn unblended. The next
    // pass uses Less and blends the remaining ones.
    device->SetRenderState(RenderState::AlphaFunc, Compare::Equal);
    device->SetRenderState(RenderState::AlphaRef, 255u);
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    draw();
    device->SetRenderState(RenderState::AlphaFunc, Compare::Less);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::ZFunc, Compare::LessEqual);
    draw();
    // Draws the translucent texels once more, but only where their depth equals the stored one.
    device->SetRenderState(RenderState::ZFunc, Compare::Equal);
    draw();
    // Leaves fixed states behind, not those found on entry: the alpha test passes from 80 upwards,
    // depth is LessEqual and blending stays on.
    device->SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    device->SetRenderState(RenderState::AlphaRef, 80u);
    device->SetRenderState(RenderState::ZFunc, Compare::LessEqual);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

// Numbers the known bodies from 0 to 15, in the order of the rows in kAttachBones: race 2, sex 1,
// body kind 1 gives 12 + 2 + 1 = 15. An unknown race gives -1.
int32_t CCharacter::GetClothKind() const {
    int32_t base = 0;
    switch (race) {
        case 0:
            base = 0;
            break;
        case 1:
            base = 4;
            break;
        case 3:
            base = 8;
            break;
        case 2:
            base = 12;
            break;
        default:
            return -1;
    }
    return base + 2 * sex + bodyKind;
}

void CCharacter::DyeSlotToEquipSlot(int slot, int& out) const {
    if (dyeSlotsDirect != 0) {
        out = slot;
        return;
    }
    // Dye slots 0 to 5 follow this table, 13 to 16 stay as they are and the others move down by
    // one, so 7 gives 6.
    static constexpr int kFirst[6] = {1, 3, 2, 4, 17, 0};
    if (slot >= 0 && slot <= 5) {
        out = kFirst[slot];
    } else if (slot >= 13 && slot <= 16) {
        out = slot;
    } else {
        out = slot - 1;
    }
}

void CCharacter::EquipSlotToDyeIndex(int slot, int& out) const {
    if (dyeSlotsDirect != 0) {
        out = slot;
        return;
    }
    // Worn slots 1 to 4 give 0, 2, 1, 3 and the helmet gives 5, the part numbers by which DrawPart
    // reads the dyes. Slots without an index of their own share 8, such as the cloak's 7 and the
    // costume's 15.
    static constexpr int kFirst[7] = {5, 0, 2, 1, 3, 6, 7};
    if (slot >= 0 && slot <= 6) {
        out = kFirst[slot];
    } else if (slot == 13 || slot == 14 || slot == 16) {
        out = slot;
    } else {
        out = 8;
    }
}

void CCharacter::SetPartDye(const uint8_t* packed, int slot) {
    int index = 0;
    EquipSlotToDyeIndex(slot, index);
    // The range check is needed for direct slots, which pass through the conversion unchanged. The
    // record must hold the 27 bytes that UnpackDye reads.
    if (packed == nullptr || index < 0 || index >= kEquipSlots) {
        return;
    }
    UnpackDye(dyes[index], packed);
}

void CCharacter::SetCostumeDye(const uint8_t* packed) {
    if (packed != nullptr) {
        UnpackDye(costumeDye, packed);
    }
}

void CCharacter::SetCostumeDyeLayer(int layer, uint8_t on, uint32_t value, uint32_t extra) {
    if (layer < 0 || layer >= 3) {
        return;
    }
    costumeDye.entries[layer] = {on, value, extra};
}

// The text is cut to kNameBytes - 1 bytes in a local buffer before it reaches the string; null
// gives an empty name.
void CCharacter::SetName(const char* text) {
    char bounded[kNameBytes];
    CopyBounded(bounded, kNameBytes, text);
    name = bounded;
}

void CCharacter::SetExtraName(const char* text) {
    CopyBounded(extraName, kExtraNameBytes, text);
}

void CCharacter::SetTitleText(const char* text) {
    CopyBounded(titleText, kTitleBytes, text);
}

void CCharacter::SetShopTitle(const char16_t* text) {
    CopyBounded(shopTitle, kShopTitleUnits, text);
}

// Copies the looks, the worn items and the dyes, but no models and no body kind. The corpse shares
// no references with the dying character and needs ApplyAppearance to get parts of its own.
void CCharacter::TakeCorpseOf(const CCharacter& dying) {
    objectId = dying.objectId;
    std::memcpy(position, dying.position, sizeof position);
    std::memcpy(direction, dying.direction, sizeof direction);
    country = dying.country;
    race = dying.race;
    hair = dying.hair;
    face = dying.face;
    size = dying.size;
    job = dying.job;
    sex = dying.sex;
    std::memcpy(equipType, dying.equipType, sizeof equipType);
    std::memcpy(equipTypeId, dying.equipTypeId, sizeof equipTypeId);
    for (int i = 0; i < kEquipSlots; ++i) {
        CopyDyeRecord(dyes[i], dying.dyes[i]);
    }
    name = dying.name.substr(0, kCorpseNameBytes);
    hp = 0;
    maxHp = 0;
    deathForm = 1;
}
