/*
 * Runs the emblem shop window, where a cloak dropped on the slot gets an emblem of three layers,
 * each with a picture and a colour. PlaceCloak reads the cloak's six stored values into the layer
 * ids, the colours and a preview figure, and StepLayer and PickColour then change the window's
 * values and the figure together. Apply and remove only send a request; the answer is left in the
 * shared EmblemShopAnswers record, and a later Update writes it to the cloak and ends the shop. A
 * layout must be set before Build, which takes the close button's position from it.
 */
#include "ui/item/emblem_shop.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "app/render/render_device.h"
#include "model/emblem.h"
#include "net/npc_records.h"
#include "net/requests/npc_requests.h"
#include "platform/math/matrix.h"
#include "state/display_texts.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/preview_figure.h"
#include "world/entity/character.h"

using namespace item_work;
namespace pm = plat::math;

namespace {

constexpr int32_t kMessageBox = 22;
constexpr int32_t kMsgFailed = 303, kMsgPriceUnit = 5226, kMsgLevelTooLow = 5358,
                  kMsgNoCloak = 5359, kMsgNoMoney = 5361;
constexpr int32_t kCaptionApply = 12151, kCaptionRemove = 12152;
// Buttons from 2 on are arrows in pairs, left then right, one pair per layer.
constexpr int32_t kApplyButton = 0, kRemoveButton = 1, kFirstArrow = 2;
constexpr int32_t kCloakSlot = 7;
// The inventory's drag slot holds this value while nothing is being dragged.
constexpr uint8_t kNoPlace = 255;
// Where a layer's label, icon and arrows sit, relative to the window.
struct LayerPlace {
    const char* label;
    int32_t labelX, labelY, iconX, iconY, leftArrowX, rightArrowX, arrowY, pickTop, pickBottom,
        markY;
};
// Indexed by shop layer minus 1, so the rows must stay in the order front, background, mark.
constexpr LayerPlace kLayerPlaces[CEmblemShop::kLayers] = {
    {"Emblem/text/03", 259, 62, 291, 87, 291, 330, 155, 76, 178, 82},
    {"Emblem/text/04", 259, 203, 291, 228, 291, 330, 296, 217, 319, 223},
    {"Emblem/text/05", 259, 344, 291, 369, 291, 330, 437, 357, 460, 364},
};
constexpr int32_t kIconSize = 64;
constexpr int32_t kMarkX = 286;
constexpr int32_t kPickLeft = 280, kPickRight = 367;
// The whole colour grid; a click in it counts as a click on a control even when it falls between
// two cells.
constexpr int32_t kGridLeft = 409, kGridTop = 221, kGridRight = 610, kGridBottom = 422;
constexpr int32_t kColourCellSize = 30;
constexpr int32_t kSlotLeft = 536, kSlotTop = 58, kSlotRight = 615, kSlotBottom = 135;
constexpr int32_t kCloakIconX = 560, kCloakIconY = 81;

// Both edges count as inside, so a colour cell of 30 takes 31 pixels each way.
bool MouseIn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

bool IsCloak(uint8_t type) {
    const uint8_t group = GetItemTypeGroup(type);
    return group == 24 || group == 39;
}

// The character keeps its emblem layers in the order mark, background, front; the shop's layers
// 1..3 are front, background, emblem (the mark).
int32_t CharacterLayer(int32_t layer) {
    return CEmblemShop::kLayers - layer;
}

// The shop's id of a stored 1-based emblem value: -1 for none.
int32_t LayerIdOf(uint32_t value) {
    // A stored 5 becomes id 4 and a stored 0 becomes -1. The value is capped before the cast, so a
    // huge one cannot turn negative and pass for "none".
    return value == 0 ? -1 : static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)) - 1;
}

// Reads four bytes with the lowest first: 2, 1, 0, 0 gives 2 + 256 = 258. Each byte is widened to
// unsigned before its shift, so a high top byte cannot run into a sign bit.
uint32_t ReadWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The six stored values (ids, colours by the shop's layer order) onto a figure.
void SetCharacterEmblem(CCharacter& c, const uint32_t (&values)[6]) {
    for (int32_t layer = 1; layer <= CEmblemShop::kLayers; ++layer) {
        // Ids fill values 0 to 2 and colours values 3 to 5, so layer 1 reads values[0] and
        // values[3] and ends up at index 2 of the figure.
        const uint32_t id = values[layer - 1];
        c.emblemIds[CharacterLayer(layer)] =
            static_cast<int32_t>(std::min<uint32_t>(id, INT32_MAX));
        // A layer without a picture takes the default colour whatever its stored colour says.
        const uint32_t colour = values[layer + 2];
        c.emblemColours[CharacterLayer(layer)] =
            id == 0 ? CEmblemShop::kDefaultColour
                    : static_cast<int32_t>(std::min<uint32_t>(colour, INT32_MAX));
    }
}

// Here id is the 1-based value with 0 for no picture, so callers holding a shop id pass id + 1.
// The set takes a byte, and anything above 255 is held at 255.
void SetEmblemSetLayer(CEmblemSet& set, int32_t layer, int32_t id) {
    const auto value = static_cast<uint8_t>(std::clamp(id, 0, 255));
    switch (CharacterLayer(layer)) {
        case 0:
            set.SetMarkTexture(value);
            break;
        case 1:
            set.SetBackgroundTexture(value);
            break;
        default:
            set.SetFrontTexture(value);
            break;
    }
}

// Rewrites all three colours from the figure, whose order is mark, background, front; the figure
// holds colour numbers, which EmblemColour turns into the set's colour values.
void SetEmblemSetColours(CEmblemSet& set, const CCharacter& c) {
    set.m_dwMarkColour = EmblemColour(c.emblemColours[0]);
    set.m_dwBackgroundColour = EmblemColour(c.emblemColours[1]);
    set.m_dwFrontColour = EmblemColour(c.emblemColours[2]);
}

}  // namespace

// One record for the whole program, made on the first call. It outlives any shop window, which is
// why Build has to clear it.
EMBLEM_SHOP_ANSWERS& EmblemShopAnswers() {
    static EMBLEM_SHOP_ANSWERS answers;
    return answers;
}

// The money is stored whether or not the request succeeded, but Update uses it only on success.
// The done flag is what makes Update look at the other two fields.
void StoreEmblemSetAnswer(const MSG_0803& record) {
    EMBLEM_SHOP_ANSWERS& answers = EmblemShopAnswers();
    answers.setSucceeded = record.values1to3[0];
    answers.setMoney = record.values4to10[6];
    answers.setDone = 1;
}

// This answer carries no result, so its arrival alone makes Update clear the cloak's emblem.
void StoreEmblemRemoveAnswer() {
    EmblemShopAnswers().removeDone = 1;
}

CEmblemShop::CEmblemShop() : m_pPreview(std::make_unique<CCharacter>()) {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    const CGameData& game = g_GameData;
    CCharacter& p = *m_pPreview;
    TakePlayerIdentity(p);
    // The figure starts with the looks and cloak emblem the player has now; PlaceCloak later
    // replaces only the cloak and its emblem.
    std::memcpy(p.equipType, game.m_EquipLookTypes, sizeof p.equipType);
    std::memcpy(p.equipTypeId, game.m_EquipLookTypeIds, sizeof p.equipTypeId);
    std::memcpy(p.emblem, game.m_CloakEmblem, sizeof p.emblem);
    uint32_t values[6];
    for (int i = 0; i < 6; ++i) {
        // The emblem is six 4-byte words, so word 5 is read from bytes 20 to 23.
        values[i] = ReadWord(game.m_CloakEmblem + 4 * i);
    }
    SetCharacterEmblem(p, values);
    p.appearanceState = kAppearanceKnown;
    p.ApplyAppearance();
    SetCurrentLayout();
}

CEmblemShop::~CEmblemShop() {
    m_Sprites.Clear();
    m_SelectMark.Release();
    // Each icon pointer holds a reference taken in ReloadLayerIcon, which is given back here.
    for (CTexture*& icon : m_pLayerIcons) {
        if (icon != nullptr) {
            icon->Release();
            icon = nullptr;
        }
    }
}

// The two layouts differ in the close button's place and the price's right edge. Draw reads the
// price position every frame, but the close button moves only when Build runs again.
void CEmblemShop::SetLayoutA() {
    m_fCloseX = 614.0f;
    m_fCloseY = 7.0f;
    m_fPriceRight = 225.0f;
    m_fPriceTop = 408.0f;
}

void CEmblemShop::SetLayoutB() {
    m_fCloseX = 624.0f;
    m_fCloseY = 5.0f;
    m_fPriceRight = 243.0f;
    m_fPriceTop = 408.0f;
}

// The index is the shop's 0-based id and is not checked here; ReloadLayerIcon checks it against
// LayerLength first. No reference is added for the caller.
CTexture* CEmblemShop::LayerTexture(int32_t layer, int32_t index) {
    switch (layer) {
        case 1:
            return g_EmblemList.Front(index);
        case 2:
            return g_EmblemList.Background(index);
        case 3:
            return g_EmblemList.Mark(index);
        default:
            return nullptr;
    }
}

// The highest usable id of a layer is this length minus 1. An unknown layer counts as empty.
int32_t CEmblemShop::LayerLength(int32_t layer) {
    const std::vector<std::unique_ptr<CTexture>>* list = nullptr;
    switch (layer) {
        case 1:
            list = &g_EmblemList.m_FrontTextures;
            break;
        case 2:
            list = &g_EmblemList.m_BackgroundTextures;
            break;
        case 3:
            list = &g_EmblemList.m_MarkTextures;
            break;
        default:
            return 0;
    }
    return static_cast<int32_t>(std::min<size_t>(list->size(), INT32_MAX));
}

void CEmblemShop::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Sprites.Clear();
    m_Sprites.Add("Emblem/Bg", 0, 0, 1);
    m_Sprites.Add("Emblem/text/01", 16, 16, 1);
    m_Sprites.Add("Emblem/text/02", 45, 406, 1);
    for (const LayerPlace& place : kLayerPlaces) {
        m_Sprites.Add(place.label, place.labelX, place.labelY, 1);
    }
    m_Sprites.Add("Emblem/text/06", 512, 124, 1);
    m_Sprites.Add("Emblem/text/07", 497, 200, 1);
    m_Sprites.Add("Emblem/text/MainTitle", 323, 9, 1);
    m_SelectMark.Load("data/interface", "Emblem/select_mark.tga", 128, 128);

    CreateCornerCloseButton(m_Close, static_cast<int32_t>(m_fCloseX),
                            static_cast<int32_t>(m_fCloseY));
    m_Buttons[kApplyButton].CreateDesign(28, 26, 455, 91, GetMsg(kCaptionApply), 0);
    m_Buttons[kRemoveButton].CreateDesign(28, 148, 455, 91, GetMsg(kCaptionRemove), 0);
    for (int32_t b = kFirstArrow; b < kButtonCount; ++b) {
        // Button 5 gives (5 - 2) / 2 = 1, the row of layer 2, and its odd remainder makes it the
        // right arrow.
        const LayerPlace& place = kLayerPlaces[(b - kFirstArrow) / 2];
        const bool right = (b - kFirstArrow) % 2 == 1;
        // Left arrows take the image's left half, right arrows its right half; a quarter of
        // its height per state: normal, hovered, pressed, disabled.
        BUTTON_STATE_RECT rects[CButton::kStateCount];
        for (int s = 0; s < CButton::kStateCount; ++s) {
            // State 2 takes the quarter from 0.5 to 0.75; any state past 3 shares the last
            // quarter, so the strip is never read beyond its end.
            const float top = 0.25f * static_cast<float>(std::min(s, 3));
            rects[s] = {right ? 0.5f : 0.0f, right ? 1.0f : 0.5f, top, top + 0.25f};
        }
        m_Buttons[b].CreateFromUV(23, 0, 0, right ? place.rightArrowX : place.leftArrowX,
                                  place.arrowY, 24, nullptr, "Emblem/Button/slect_arrow.tga",
                                  kButtonPushStrip, rects);
    }
    // Everything but apply waits for a cloak. Apply stays enabled so that a click without one can
    // be answered with a message.
    for (int32_t b = 1; b < kButtonCount; ++b) {
        m_Buttons[b].m_bEnabled = 0;
    }
    // An answer left over from an earlier shop is no answer to this one.
    EmblemShopAnswers() = {};
    m_bPlaced = 0;
    m_nSelectedLayer = 1;
    std::fill(std::begin(m_Colours), std::end(m_Colours), kDefaultColour);
    m_nPrice = kPrice;
    // At -1 a layer has no picture, and Draw skips it even if an icon from earlier is still held.
    std::fill(std::begin(m_LayerIds), std::end(m_LayerIds), -1);
    for (int32_t layer = 1; layer <= kLayers; ++layer) {
        ReloadLayerIcon(layer);
    }
}

// Takes the place of a message that is still open. Update handles only this box until it is
// closed.
void CEmblemShop::OpenMessage(int32_t messageId) {
    m_pMessage = std::make_unique<CMessage>();
    m_pMessage->Open(kMessageBox);
    if (!m_pMessage->m_Texts.empty()) {
        m_pMessage->m_Texts.front()->Clear();
        m_pMessage->m_Texts.front()->SetText(GetMsg(messageId));
    }
}

void CEmblemShop::ReloadLayerIcon(int32_t layer) {
    const int32_t id = m_LayerIds[layer - 1];
    // An id outside the list keeps the old icon in place; Draw tests the id again, so that icon is
    // not shown for it.
    if (id < 0 || id >= LayerLength(layer)) {
        return;
    }
    CTexture*& icon = m_pLayerIcons[layer - 1];
    CTexture* next = LayerTexture(layer, id);
    if (next == nullptr) {
        return;
    }
    // The new reference is taken before the old one is released, so loading the texture already
    // held cannot drop its count to zero in between.
    next->AddRef();
    if (icon != nullptr) {
        icon->Release();
    }
    icon = next;
}

// The caller has already checked that the item is a cloak and that the player's level is high
// enough; an empty place changes nothing.
void CEmblemShop::PlaceCloak(uint8_t bag, uint8_t slot) {
    const ITEM_DATA* item = ItemAtPlace(bag, slot);
    if (item == nullptr) {
        return;
    }
    m_bPlaced = 1;
    for (int32_t b = 1; b < kButtonCount; ++b) {
        m_Buttons[b].m_bEnabled = 1;
    }
    m_PlacedBag = bag;
    m_PlacedSlot = slot;
    m_PlacedType = item->type;
    m_PlacedTypeId = item->typeId;
    CCharacter& p = *m_pPreview;
    // The old cloak is released before the type changes, and LoadCloak runs last, once the new
    // type, pictures and colours are all on the figure.
    p.ReleaseCloak(1);
    p.equipType[kCloakSlot] = item->type;
    p.equipTypeId[kCloakSlot] = item->typeId;
    uint32_t values[6];
    for (int i = 0; i < 6; ++i) {
        values[i] = static_cast<uint32_t>(item->lapis[i]);
    }
    SetCharacterEmblem(p, values);
    for (int32_t layer = 1; layer <= kLayers; ++layer) {
        // Stored ids 5, 0, 2 become shop ids 4, -1, 1. The colour is read back from the figure, so
        // a layer without a picture shows the default colour here too.
        m_LayerIds[layer - 1] = LayerIdOf(values[layer - 1]);
        m_Colours[layer - 1] = p.emblemColours[CharacterLayer(layer)];
        ReloadLayerIcon(layer);
    }
    p.LoadCloak();
}

void CEmblemShop::StepLayer(int32_t layer, int32_t step) {
    int32_t& id = m_LayerIds[layer - 1];
    // The id stays between "none" and the last picture without wrapping: in a list of 10, left
    // from -1 stays at -1 and right from 9 stays at 9. An empty list leaves it at -1.
    id = step < 0 ? std::max(id - 1, -1) : std::min(id + 1, LayerLength(layer) - 1);
    ReloadLayerIcon(layer);
    CCharacter& p = *m_pPreview;
    // id refers to the entry in m_LayerIds, so the step is already stored; the figure takes the
    // 1-based form, where -1 becomes 0.
    p.emblemIds[CharacterLayer(layer)] = id + 1;
    if (p.emblemSet != nullptr) {
        SetEmblemSetLayer(*p.emblemSet, layer, id + 1);
        return;
    }
    // A figure without an emblem set gets one here, and its textures are loaded only after the
    // colours and the stepped layer are in.
    p.emblemSet = new CEmblemSet();
    p.emblemSet->Init();
    std::fill(std::begin(p.emblemColours), std::end(p.emblemColours), kDefaultColour);
    SetEmblemSetColours(*p.emblemSet, p);
    SetEmblemSetLayer(*p.emblemSet, layer, id + 1);
    p.emblemSet->LoadTextures();
}

// Works on the selected layer, which must be 1 to 3. Without an emblem set only the colour numbers
// are kept.
void CEmblemShop::PickColour(int32_t colour) {
    m_Colours[m_nSelectedLayer - 1] = colour;
    CCharacter& p = *m_pPreview;
    p.emblemColours[CharacterLayer(m_nSelectedLayer)] = colour;
    if (p.emblemSet != nullptr) {
        SetEmblemSetColours(*p.emblemSet, p);
    }
}

void CEmblemShop::WriteCloakValues(const uint32_t (&values)[6]) {
    // Only the cloak still lying where it was placed takes the answer.
    const ITEM_DATA* placed = m_bPlaced != 0 ? ItemAtPlace(m_PlacedBag, m_PlacedSlot) : nullptr;
    if (placed == nullptr || placed->type != m_PlacedType || placed->typeId != m_PlacedTypeId) {
        return;
    }
    // ItemAtPlace gives a read-only item, so the write goes to the same place through the bag
    // array, after the checks above have found the cloak there.
    ITEM_DATA& item = g_GameData.m_Bags[m_PlacedBag][m_PlacedSlot];
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(values[i]);
    }
}

// Returns 0 when nothing was taken, 1 when the window used the input and 2 when the shop is to
// end. The order matters: server answers come first, then an open message, then a drop, the
// buttons, the picks and last the window drag. A hidden shop does nothing, so an answer waits
// until it is shown.
int32_t CEmblemShop::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    EMBLEM_SHOP_ANSWERS& answers = EmblemShopAnswers();
    m_bHover = MouseIn(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight) ||
                       (m_pMessage && MouseIn(m_pMessage->m_nX, m_pMessage->m_nY,
                                              m_pMessage->m_nX + m_pMessage->m_nWidth,
                                              m_pMessage->m_nY + m_pMessage->m_nHeight))
                   ? 1
                   : 0;
    // The answers end the shop.
    if (answers.setDone != 0) {
        if (answers.setSucceeded != 0) {
            // The answer holds the new total, so it replaces the player's money and no price is
            // subtracted here.
            game.m_Money = answers.setMoney;
            uint32_t values[6];
            for (int i = 0; i < kLayers; ++i) {
                // Adding 1 turns the shop's ids back into stored ones: -1 becomes 0 and 4 becomes
                // 5.
                values[i] = static_cast<uint32_t>(m_LayerIds[i] + 1);
                values[i + 3] = static_cast<uint32_t>(m_Colours[i]);
            }
            WriteCloakValues(values);
        } else {
            OpenMessage(kMsgFailed);
        }
        answers.setDone = 0;
        m_Buttons[kApplyButton].m_bEnabled = 1;
        m_Buttons[kRemoveButton].m_bEnabled = 1;
        return 2;
    }
    if (answers.removeDone != 0) {
        // All zeros means no picture on any layer.
        WriteCloakValues({0, 0, 0, 0, 0, 0});
        answers.removeDone = 0;
        m_Buttons[kApplyButton].m_bEnabled = 1;
        m_Buttons[kRemoveButton].m_bEnabled = 1;
        return 2;
    }
    // While the box is open nothing below runs, and a fresh click on the box or the window is used
    // up. In the frame that closes it, the normal handling goes on.
    if (m_pMessage) {
        if (m_pMessage->Update() != 0) {
            m_pMessage.reset();
        }
        if (m_pMessage) {
            const bool onBox =
                MouseIn(m_pMessage->m_nX, m_pMessage->m_nY, m_pMessage->m_nX + m_pMessage->m_nWidth,
                        m_pMessage->m_nY + m_pMessage->m_nHeight);
            return FreshLeft() && (onBox || MouseIn(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight))
                       ? 1
                       : 0;
        }
    }
    // A cloak dropped on the slot.
    if (LeftReleased() && inventory != nullptr && inventory->m_DragSlot != kNoPlace) {
        // A worn item is picked from its equipment cell: it lies in bag 0, whatever bag the
        // inventory shows.
        const uint8_t bag = inventory->m_DragKind != 0 ? 0 : inventory->m_DragBag;
        const uint8_t slot = inventory->m_DragSlot;
        // Cleared before any test, so a release anywhere ends the drag, even when the item misses
        // the slot or is no cloak.
        inventory->m_DragSlot = kNoPlace;
        const ITEM_DATA* item = ItemAtPlace(bag, slot);
        if (MouseIn(m_nX + kSlotLeft, m_nY + kSlotTop, m_nX + kSlotRight, m_nY + kSlotBottom) &&
            item != nullptr && IsCloak(item->type)) {
            if (game.m_Level < static_cast<uint32_t>(kMinimumLevel)) {
                OpenMessage(kMsgLevelTooLow);
            } else {
                PlaceCloak(bag, slot);
            }
        }
        return 1;
    }
    if (m_bPlaced != 0) {
        // The cloak can be moved or replaced while the shop is open, so its place is checked again
        // before a click can send it to the server.
        const ITEM_DATA* item = ItemAtPlace(m_PlacedBag, m_PlacedSlot);
        if (item == nullptr || item->type != m_PlacedType || item->typeId != m_PlacedTypeId) {
            m_bPlaced = 0;
        }
    }
    // The buttons; the highest-numbered click acts.
    int32_t clicked = -1;
    // There is no early exit, so each button gets its update in every frame, even after one was
    // clicked.
    for (int32_t b = 0; b < kButtonCount; ++b) {
        if (m_Buttons[b].Update(m_nX, m_nY) != 0) {
            clicked = b;
        }
    }
    if (clicked == kApplyButton) {
        if (m_bPlaced == 0) {
            OpenMessage(kMsgNoCloak);
        } else if (game.m_Money < m_nPrice) {
            OpenMessage(kMsgNoMoney);
        } else if (game.m_TalkNpcObjectId != 0) {
            // Disabled until the answer arrives, so a second click cannot send the request twice.
            m_Buttons[kApplyButton].m_bEnabled = 0;
            uint32_t values[6];
            // The same layout as the cloak's stored values: ids in 0 to 2, colours in 3 to 5.
            for (int i = 0; i < kLayers; ++i) {
                values[i] = static_cast<uint32_t>(m_LayerIds[i] + 1);
                values[i + 3] = static_cast<uint32_t>(m_Colours[i]);
            }
            SendEmblemShop_Op0803(m_PlacedBag, m_PlacedSlot, values);
        }
    } else if (clicked == kRemoveButton) {
        // Without a cloak or an NPC being talked to, the click does nothing and shows no message.
        if (m_bPlaced != 0 && game.m_TalkNpcObjectId != 0) {
            m_Buttons[kRemoveButton].m_bEnabled = 0;
            SendEmblemShop_Op0804(m_PlacedBag, m_PlacedSlot);
        }
    } else if (clicked >= kFirstArrow) {
        // Button 6 gives (6 - 2) / 2 + 1 = layer 3, and its even remainder steps back by one.
        const int32_t layer = (clicked - kFirstArrow) / 2 + 1;
        StepLayer(layer, (clicked - kFirstArrow) % 2 == 0 ? -1 : 1);
    }
    // Choosing a layer and its colour.
    if (m_bPlaced != 0 && FreshLeft()) {
        for (int32_t layer = 1; layer <= kLayers; ++layer) {
            const LayerPlace& place = kLayerPlaces[layer - 1];
            if (MouseIn(m_nX + kPickLeft, m_nY + place.pickTop, m_nX + kPickRight,
                        m_nY + place.pickBottom)) {
                m_nSelectedLayer = layer;
                return 1;
            }
        }
        for (int32_t i = 0; i < kEmblemColours; ++i) {
            const int32_t cx = m_nX + ColourCellX(i), cy = m_nY + ColourCellY(i);
            if (MouseIn(cx, cy, cx + kColourCellSize, cy + kColourCellSize)) {
                PickColour(i);
                return 1;
            }
        }
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // A click on a control is used up here, so it cannot start dragging the window; a click
    // elsewhere goes on to ProcessDrag.
    if (FreshLeft()) {
        bool onControl =
            m_Close.HitTest(0) != 0 ||
            MouseIn(m_nX + kGridLeft, m_nY + kGridTop, m_nX + kGridRight, m_nY + kGridBottom) ||
            MouseIn(m_nX + kSlotLeft, m_nY + kSlotTop, m_nX + kSlotRight, m_nY + kSlotBottom);
        for (const CButton& button : m_Buttons) {
            onControl = onControl || button.HitTest(0) != 0;
        }
        if (onControl) {
            return 1;
        }
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CEmblemShop::DrawPreview() {
    const CCharacter& p = *m_pPreview;
    ScopedPreviewTransforms keep;
    // Race 3 is drawn smaller, at 150 instead of 180. Race 1 with sex 1 is turned by 180 degrees,
    // the others by 135.
    const float scale = p.race == 3 ? 150.0f : 180.0f;
    const float turn =
        p.race == 1 && p.sex == 1 ? std::numbers::pi_v<float> : 0.75f * std::numbers::pi_v<float>;
    const pm::Matrix world =
        pm::MatrixMultiply(pm::MatrixScaling(scale, scale, scale), pm::MatrixRotationY(turn));
    // Window positions count down from the top of the screen while the preview's height counts up
    // from the bottom: with a screen 768 high and the window at y 100, the figure stands at 768 -
    // 100 - 370 = 298.
    const pm::Matrix view = pm::MatrixTranslation(
        static_cast<float>(m_nX + 130), static_cast<float>(g_nScreenHeight - m_nY - 370), 100.0f);
    ScopedPreviewTransforms::Apply(world, view, ScopedPreviewTransforms::ScreenOrtho(1.0f, 200.0f));
    m_pPreview->RenderPreview(30.0f);
}

void CEmblemShop::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    for (CButton& button : m_Buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    m_Close.DrawAt(m_nX, m_nY);

    char price[48];
    std::snprintf(price, sizeof price, "%u", m_nPrice);
    // Separators go in before the unit is added, so only the number is changed.
    InsertThousandsSeparators(price, sizeof price);
    char text[160];
    std::snprintf(text, sizeof text, "%s %s", price, GetMsg(kMsgPriceUnit));
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t width = rd.GetTextWidthN(text, static_cast<int>(std::strlen(text)));
    // The text is aligned to its right edge: an edge at 225 and a width of 80 start it at 145 from
    // the window's left. It is passed through "%s" so that a percent sign in it is not read as a
    // format.
    rd.DrawTextColor(m_nX + static_cast<int32_t>(m_fPriceRight) - width,
                     m_nY + static_cast<int32_t>(m_fPriceTop), GetMoneyTextColor(text), "%s", text);

    // Turned off every frame and on again only while the pointer is over the placed cloak's icon.
    m_ToolTip.m_bShown = 0;
    if (m_bPlaced != 0) {
        DrawIconWithCount(0xFFFFFFFF, m_nX + kCloakIconX, m_nY + kCloakIconY, m_PlacedType,
                          m_PlacedTypeId, 1, 0, 1);
        DrawPreview();
        for (int32_t layer = 1; layer <= kLayers; ++layer) {
            const int32_t id = m_LayerIds[layer - 1];
            CTexture* icon = m_pLayerIcons[layer - 1];
            // The id is tested as well as the pointer, because an icon stays held after its layer
            // has gone back to "none".
            if (id == -1 || id >= LayerLength(layer) || icon == nullptr) {
                continue;
            }
            // The load is finished before the texture pointer is read for the sprite below.
            icon->CompleteAsyncLoad();
            // The list's texture, drawn as a 64 x 64 sprite in the layer's colour.
            CSpriteImage sprite;
            sprite.m_pTexture = icon->m_pTexture;
            sprite.m_fWidth = sprite.m_fHeight = static_cast<float>(kIconSize);
            const LayerPlace& place = kLayerPlaces[layer - 1];
            sprite.DrawColored(EmblemColour(m_Colours[layer - 1]), m_nX + place.iconX,
                               m_nY + place.iconY);
        }
        // The clamp keeps the table index between 0 and 2.
        const LayerPlace& selected = kLayerPlaces[std::clamp(m_nSelectedLayer, 1, kLayers) - 1];
        m_SelectMark.Draw(m_nX + kMarkX, m_nY + selected.markY);
        if (MouseIn(m_nX + kCloakIconX, m_nY + kCloakIconY, m_nX + kCloakIconX + 32,
                    m_nY + kCloakIconY + 32)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = m_PlacedType;
            m_ToolTip.m_byItemTypeId = m_PlacedTypeId;
            ShowItemTooltip(m_ToolTip, 0, m_PlacedBag, m_PlacedSlot, -1, 0, nullptr);
        }
    }
    // Drawn last so that the box lies over the rest of the window.
    if (m_pMessage) {
        m_pMessage->Draw();
    }
}
