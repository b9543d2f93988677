/*
 * Draws item, skill and action icons out of shared texture atlases. LoadIconImages fills the
 * global image set, and the drawing code skips images that are not loaded. For an item,
 * DrawIconWithCount finds the icon index in the item table, GetItemIconGrid turns it into a sheet
 * and cell layout, GetItemIconAtlas supplies the image, and the grade frame, icon and count are
 * drawn in that order. Both skill functions share one path, which looks the picture number up in
 * the player or NPC skill table.
 */
#include "ui/framework/window/item_icon.h"

#include <cstdio>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "state/item_types.h"

ICON_IMAGES g_IconImages;
int32_t g_nTooltipWidth = 150;
int32_t g_nTooltipWrapWidth = 0;
int32_t g_nSkillDescLineHeight = 0;

// The order must match the Special enum below, whose values index both this list and the loaded
// images.
const char* const kSpecialAtlasNames[kSpecialAtlasCount] = {"icon_somo.dds",
                                                            "icon_somo1.dds",
                                                            "icon_somo2.dds",
                                                            "icon_somo3.dds",
                                                            "icon_pet.dds",
                                                            "icon_DualLayer.dds",
                                                            "icon_wing.dds",
                                                            "icon_123_pet.dds",
                                                            "icon_125_mount.dds",
                                                            "icon_128_questitem.dds",
                                                            "icon_130_serviceitems.dds",
                                                            "icon_rapis.dds",
                                                            "icon_quest2.dds"};

namespace {

constexpr const char* kIconFolder = "data/interface/icon";
constexpr const char* kElementFolder = "data/interface/ItemsElements";
constexpr uint32_t kDisabledColor = 0xFF505050;
constexpr uint32_t kGradeFrameColor = 0xB2FFFFFF;

enum Special {
    kSomo,
    kSomo1,
    kSomo2,
    kSomo3,
    kPet,
    kDualLayer,
    kWing,
    kPet123,
    kMount125,
    kQuestItem128,
    kService130,
    kRapis,
    kQuest2
};

// The load result is dropped: a file that fails stays unloaded, is tried again on the next call
// and is left out when drawing.
void LoadIfMissing(CSpriteImage& image, const char* folder, const char* file, int w, int h) {
    if (!image.IsLoaded()) {
        image.Load(folder, file, w, h);
    }
}

// Turns an unloaded image into null, so callers need only one pointer test.
const CSpriteImage* Loaded(const CSpriteImage& image) {
    return image.IsLoaded() ? &image : nullptr;
}

const ITEM_INFO* ItemInfo(uint8_t type, int32_t typeId) {
    return g_GameData.m_DataFile.GetItemInfo(type, typeId);
}

}  // namespace

int LoadIconImages() {
    ICON_IMAGES& im = g_IconImages;
    LoadIfMissing(im.tooltipArrows, "data/interface", "Common/tooltip_arrow.tga", 16, 8);
    LoadIfMissing(im.actions, kIconFolder, "icon_sub.tga", 128, 128);
    LoadIfMissing(im.skills[0], kIconFolder, "icon_skill.tga", 512, 512);
    char name[64];
    // The first atlas has no number in its name, so file numbers start at 2: icon_skill2.dds goes
    // to slot 1.
    for (int i = 2; i <= kSkillAtlasCount; ++i) {
        std::snprintf(name, sizeof name, "%s%d.dds", "icon_skill", i);
        LoadIfMissing(im.skills[i - 1], kIconFolder, name, 512, 512);
    }
    for (int set = 0; set < 2; ++set) {
        for (int n = 1; n <= kItemAtlasCount; ++n) {
            // Sheet 7 is 07.dds in the first set and 107.dds in the second, which serves icon
            // indices from 100 up.
            std::snprintf(name, sizeof name, set == 0 ? "%02d.dds" : "1%02d.dds", n);
            // Sheet 22 is 256 wide for eight columns of 32; a width of 128 holds four.
            LoadIfMissing(im.items[set][n - 1], kIconFolder, name, n == 22 ? 256 : 128, 512);
        }
    }
    LoadIfMissing(im.backpack, kIconFolder, "backpack.tga", 32, 32);
    for (int i = 0; i < kSpecialAtlasCount; ++i) {
        // Icons stay 32 wide in both sizes: 512 holds 16 columns and 256 holds 8.
        const bool narrow = i == kRapis || i == kQuest2;
        LoadIfMissing(im.special[i], kIconFolder, kSpecialAtlasNames[i], narrow ? 256 : 512, 512);
    }
    LoadIfMissing(im.gradeFrames, kIconFolder, "Icon_stroke.dds", 128, 32);
    LoadIfMissing(im.debuffs, kIconFolder, "Icon_Debuff.tga", 512, 128);
    static constexpr const char* kElements[4] = {"fire", "water", "earth", "wind"};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "icon_%s.tga", kElements[i]);
        // Slots 0 to 3 take the 16 pixel marks and 4 to 7 the 24 pixel ones; DrawSlotOverlay picks
        // its draw size by the same split.
        im.elements[i].Load(kElementFolder, name, 16, 16);
        std::snprintf(name, sizeof name, "icon_%s_ex.tga", kElements[i]);
        im.elements[i + 4].Load(kElementFolder, name, 24, 24);
    }
    // These replace the start values of the tooltip metrics, so layout done before this call uses
    // other sizes.
    g_nTooltipWidth = 200;
    g_nTooltipWrapWidth = 185;
    g_nSkillDescLineHeight = 15;
    // Returned even when files failed to load; whether an icon can be drawn is decided per image.
    return 1;
}

void ReleaseIconImages() {
    ICON_IMAGES& im = g_IconImages;
    im.tooltipArrows.Release();
    im.actions.Release();
    for (CSpriteImage& image : im.skills) {
        image.Release();
    }
    im.backpack.Release();
    for (auto& set : im.items) {
        for (CSpriteImage& image : set) {
            image.Release();
        }
    }
    for (CSpriteImage& image : im.special) {
        image.Release();
    }
    im.gradeFrames.Release();
    im.debuffs.Release();
    for (CSpriteImage& image : im.elements) {
        image.Release();
    }
}

// Works out which sheet an icon is on and how it is divided. The switch gives a first column
// count, and the chain after it overrides that for certain types, so its order matters. The index
// is 0-based.
ITEM_ICON_GRID GetItemIconGrid(uint8_t type, int32_t index) {
    ITEM_ICON_GRID grid;
    grid.atlasType = type;
    grid.index = index;
    // Whether indices of 100 and more belong to the second set of sheets; otherwise the index is
    // used unchanged.
    bool moves = false;
    const auto columns = [&](int32_t n) {
        grid.columns = n;
        grid.u = 1.0f / static_cast<float>(n);
    };
    switch (type) {
        case 25:
        case 38:
        case 41:
        case 42:
        case 43:
        case 44:
        case 78:
        case 79:
        case 80:
        case 94:
        case 100:
        case 101:
        case 102:
        case 103:
        case 120:
        case 121:
        case 122:
        case 123:
        case 125:
        case 126:
        case 127:
        case 128:
        case 130:
        case 131:
        case 150:
        case 151:
            columns(16);
            break;
        default:
            columns(4);
            moves = true;
            break;
    }
    // The group test comes first and so wins over the single types below it. Some of those borrow
    // another type's sheet: 99 reads 28, 27 to 29 share 27, and 37 reads 22.
    if (GetItemTypeGroup(type) == 30) {
        columns(8);
        moves = false;
    } else if (type == 99) {
        columns(8);
        grid.atlasType = 28;
        moves = false;
    } else if (type == 27 || type == 28 || type == 29) {
        columns(8);
        grid.atlasType = 27;
        moves = true;
    } else if (type == 37) {
        columns(8);
        grid.atlasType = 22;
        moves = true;
    } else if (type == 22 || type == 95 || type == 129) {
        columns(8);
        moves = false;
    }
    // Index 105 becomes cell 5 of the second set.
    if (moves && grid.index >= 100) {
        grid.index -= 100;
        grid.secondSet = true;
    }
    return grid;
}

// Types with a sheet of their own are resolved first; the rest go by group number. Null means that
// there is nothing to draw, either because no sheet fits or because it is not loaded.
const CSpriteImage* GetItemIconAtlas(const ITEM_ICON_GRID& grid) {
    const ICON_IMAGES& im = g_IconImages;
    switch (grid.atlasType) {
        case 101:
            return Loaded(im.special[kSomo2]);
        case 102:
        case 103:
            return Loaded(im.special[kSomo3]);
        case 78:
        case 79:
        case 80:
            return Loaded(im.special[kSomo1]);
        case 42:
            return Loaded(im.special[kSomo]);
        case 99:
            return Loaded(im.special[kQuest2]);
        case 95:
            return Loaded(im.special[kRapis]);
        case 120:
            return Loaded(im.special[kPet]);
        case 150:
        case 151:
            return Loaded(im.special[kDualLayer]);
        case 121:
        case 122:
            return Loaded(im.special[kWing]);
        case 123:
            return Loaded(im.special[kPet123]);
        case 125:
            return Loaded(im.special[kMount125]);
        case 128:
            return Loaded(im.special[kQuestItem128]);
        case 130:
            return Loaded(im.special[kService130]);
        default:
            break;
    }
    const uint8_t group = GetItemTypeGroup(grid.atlasType);
    // Groups count from 1, so the check must precede the lookup at group - 1.
    if (group < 1 || group > kItemAtlasCount) {
        return nullptr;
    }
    return Loaded(im.items[grid.secondSet ? 1 : 0][group - 1]);
}

void DrawIconGradeFrame(uint8_t type, int32_t typeId, int32_t x, int32_t y) {
    const ITEM_INFO* info = ItemInfo(type, typeId);
    if (info == nullptr) {
        return;
    }
    // Only the low byte of this field is the grade; a value of 0x0109 means grade 9.
    const int32_t grade = info->dex & 0xFF;
    // The frame image has cells for grades 0..15 only.
    if (grade > 15 || !g_IconImages.gradeFrames.IsLoaded()) {
        return;
    }
    // Two rows of eight cells: grade 9 is column 1 of the second row, left 0.125 and top 0.5.
    const float left = static_cast<float>(grade % 8) / 8.0f;
    const float top = grade < 8 ? 0.0f : 0.5f;
    // Drawn 34 wide from one pixel up and left, the frame leaves a one pixel rim around a 32 pixel
    // icon.
    g_IconImages.gradeFrames.DrawRegion(static_cast<float>(x - 1), static_cast<float>(y - 1), 34,
                                        34, left, left + 0.125f, top, top + 0.5f, kGradeFrameColor);
}

void DrawIconWithCount(uint32_t color, int32_t x, int32_t y, uint8_t type, int32_t typeId,
                       int32_t count, int small, int enabled) {
    // Replaces the caller's colour entirely, alpha included, with an opaque dark grey.
    if (enabled == 0) {
        color = kDisabledColor;
    }
    // Type 255 is the backpack picture; it has no item entry, frame or count.
    if (type == 255) {
        if (g_IconImages.backpack.IsLoaded()) {
            g_IconImages.backpack.DrawRegion(static_cast<float>(x), static_cast<float>(y), 32, 32,
                                             0, 1, 0, 1, color);
        }
        return;
    }
    uint8_t drawType = type;
    int32_t drawId = typeId;
    int32_t index = 0;
    // Type 200 carries the cell index in its id instead of looking it up: 7 is cell 7 of type 100,
    // and 1005 is cell 5 of type 102.
    if (type == 200) {
        drawType = typeId < 1000 ? 100 : 102;
        index = typeId < 1000 ? typeId : typeId - 1000;
        drawId = index;
    } else {
        const ITEM_INFO* info = ItemInfo(type, typeId);
        // An item missing from the table draws nothing, not even its count.
        if (info == nullptr) {
            return;
        }
        // Table icons count from 1, cells from 0.
        index = static_cast<int32_t>(info->icon) - 1;
    }
    const uint8_t group = GetItemTypeGroup(drawType);
    const ITEM_ICON_GRID grid = GetItemIconGrid(drawType, index);
    int32_t row = 0, column = grid.index;
    // With 16 columns, index 21 is row 1, column 5, so left is 5 / 16 = 0.3125.
    if (grid.index >= grid.columns) {
        row = grid.index / grid.columns;
        column = grid.index % grid.columns;
    }
    const float left = static_cast<float>(column) * grid.u;
    const float top = static_cast<float>(row) * grid.v;
    const float size = small ? 16.0f : 32.0f;
    // The frame goes down before the icon, which then covers its middle.
    if (!small) {
        DrawIconGradeFrame(drawType, drawId, x, y);
    }
    // GetItemIconAtlas has no case for type 100, so its sheet, the one type 101 uses, is chosen
    // here.
    const CSpriteImage* atlas =
        drawType == 100 ? Loaded(g_IconImages.special[kSomo2]) : GetItemIconAtlas(grid);
    if (atlas != nullptr) {
        atlas->DrawRegion(static_cast<float>(x), static_cast<float>(y), size, size, left,
                          left + grid.u, top, top + grid.v, color);
    }
    const ITEM_INFO* info = ItemInfo(drawType, drawId);
    // A table count of 0 means no limit. With a limit of 50, a count of 60 is over and turns the
    // number red, while 50 is not. For type 200 the entry may be null.
    const bool over = info != nullptr && info->count != 0 && info->count < count;
    if (small || count == 0) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    const uint8_t green = over ? 20 : 255, blue = over ? 20 : 255;
    // These groups show the number whenever it is not zero; other items show it only when it is
    // over the limit.
    if (group == 25 || group == 27 || group == 28 || group == 29 || GetItemTypeGroup(group) == 30 ||
        group == 95) {
        rd.DrawTextOutlinedRGB(x + 12, y + 16, 255, green, blue, "%4d", count);
    } else if (group == 100) {
        // Five black copies around (12, 16) form the shadow, so the coloured number must be drawn
        // last.
        static constexpr int32_t kShadow[5][2] = {{13, 16}, {11, 16}, {12, 15}, {12, 17}, {13, 17}};
        for (const auto& offset : kShadow) {
            rd.DrawTextRGB(x + offset[0], y + offset[1], 0, 0, 0, "%4d", count);
        }
        rd.DrawTextRGB(x + 12, y + 16, 255, green, blue, "%4d", count);
    } else if (over) {
        rd.DrawTextOutlinedRGB(x + 12, y + 16, 255, 20, 20, "%4d", count);
    }
}

void DrawSlotOverlay(int32_t kind, int32_t x, int32_t y) {
    if (kind < 0 || kind > 7) {
        return;
    }
    const CSpriteImage& mark = g_IconImages.elements[kind];
    if (mark.IsLoaded()) {
        // Must agree with the sizes loaded: marks 0 to 3 are 16 pixels, 4 to 7 are 24.
        const float size = kind < 4 ? 16.0f : 24.0f;
        mark.DrawRegion(static_cast<float>(x + 22), static_cast<float>(y + 22), size, size, 0, 1, 0,
                        1, 0xFFFFFFFF);
    }
}

namespace {

// The atlas and index of a skill's icon; false when it has none.
bool SkillCell(uint16_t skillId, uint8_t level, const CSpriteImage*& atlas, int32_t& index) {
    // Level 100 is a marker, not a real level: it selects the NPC table, where the skill is read
    // at level 1.
    const SKILL_INFO* info = level == 100 ? g_GameData.m_NpcSkillDataFile.GetSkillInfo(skillId, 1)
                                          : g_GameData.m_DataFile.GetSkillInfo(skillId, level);
    int32_t number = 0;
    int32_t atlasNumber = 1;
    if (info == nullptr) {
        // A player skill without an entry falls back to its own id in the first atlas, so skill 37
        // is cell 36. An NPC skill has no such fallback.
        if (level == 100) {
            return false;
        }
        index = static_cast<int32_t>(skillId) - 1;
    } else {
        number = info->image;
        // The thousands choose the atlas and the rest the 1-based cell: 2005 is atlas 3, cell 4.
        atlasNumber = number / 1000 + 1;
        index = number % 1000 - 1;
    }
    // Skill id 0 and pictures such as 3000 would give -1; they take the first cell.
    if (index < 0) {
        index = 0;
    }
    // Numbers of 10000 and more name an atlas that does not exist.
    if (atlasNumber > kSkillAtlasCount) {
        return false;
    }
    atlas = Loaded(g_IconImages.skills[atlasNumber - 1]);
    return atlas != nullptr;
}

void DrawSkillCell(uint16_t skillId, uint8_t level, uint32_t color, int32_t x, int32_t y,
                   int32_t width, int32_t height) {
    const CSpriteImage* atlas = nullptr;
    int32_t index = 0;
    if (!SkillCell(skillId, level, atlas, index)) {
        return;
    }
    // Each atlas is a 16 x 16 grid: cell 36 is column 4, row 2, so left is 0.25 and top 0.125.
    const float left = static_cast<float>(index % 16) / 16.0f;
    const float top = static_cast<float>(index / 16) / 16.0f;
    atlas->DrawRegion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                      static_cast<float>(height), left, left + 1.0f / 16.0f, top,
                      top + 1.0f / 16.0f, color);
}

}  // namespace

void DrawSkillIcon(uint16_t skillId, uint8_t level, uint32_t color, int32_t x, int32_t y) {
    DrawSkillCell(skillId, level, color, x, y, 32, 32);
}

void DrawSkillIconScaled(uint16_t skillId, uint8_t level, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
    // White leaves the picture's own colours unchanged.
    DrawSkillCell(skillId, level, 0xFFFFFFFF, x, y, width, height);
}

void DrawBehaviorIcon(int32_t index, uint32_t color, int32_t x, int32_t y) {
    if (index < 0 || !g_IconImages.actions.IsLoaded()) {
        return;
    }
    // The sheet is 4 x 4 cells of 32, so indices 0 to 15 lie on it. Index 6 is column 2, row 1:
    // 0.5 to 0.75 across and 0.25 to 0.5 down.
    const int32_t column = index % 4, row = index / 4;
    g_IconImages.actions.DrawRegion(
        static_cast<float>(x), static_cast<float>(y), 32, 32,
        static_cast<float>(column * 32) / 128.0f, static_cast<float>(column * 32 + 32) / 128.0f,
        static_cast<float>(row * 32) / 128.0f, static_cast<float>(row * 32 + 32) / 128.0f, color);
}
