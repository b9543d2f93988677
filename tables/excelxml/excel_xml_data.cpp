/*
 * Fills the game's small tables from workbooks and answers lookups in them. Each loader here opens
 * its own reader, walks the rows from kFirstRow to the last and fetches cells by column name into
 * a record that starts with default values. LoadAll runs the loaders in sequence: the first four
 * may fail quietly, while a failure in one of the rest stops the sequence. Loaders differ in
 * whether they empty their table first, so Reset is what guarantees a fresh start for all of them.
 */
#include "tables/excelxml/excel_xml_data.h"

#include <cstring>

#include "platform/core/code_page.h"
#include "platform/window/message_box.h"
#include "tables/excelxml/excel_xml_reader.h"
#include "tables/sdata/table_file.h"

// The tables hold no rows until a loader runs, so a lookup before that finds nothing or, for
// wings, an all-zero entry.
CExcelXmlData g_ExcelXmlData;

namespace {

// The first data row of every table; row 2 names the columns.
constexpr int32_t kFirstRow = 3;

// Opens a checked workbook; when it is missing or cannot be read, says which and fails. A
// workbook the archive holds but cannot deliver is damaged, not missing.
bool OpenChecked(ExcelXmlReader& reader, const char* name) {
    const std::string path = std::string("data/ExcelXml/") + name + ".xml";
    if (reader.Open(path)) {
        return true;
    }
    const std::string text =
        ReportTableNotLoaded(path)
            ? std::string(name) + ".xml is damaged and cannot be read (" + path + ")"
            : std::string("Can not find ") + name + ".xml";
    plat::ShowMessageBox({}, text, "ERROR", plat::message_box::Ok);
    return false;
}

// Packs four components as 0xAARRGGBB: 255, 16, 32, 48 gives 0xFF102030. Each one is cut to its
// low 8 bits, not clamped, so 256 becomes 0. The casts to unsigned come before the shifts because
// an alpha of 128 or more shifted by 24 would not fit a signed int.
uint32_t Argb(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
           (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
}

// Reads one colour's components; a missing column keeps the value `component` had, so a
// colour repeats the one read before it.
void ReadColor(const ExcelXmlReader& reader, int32_t row, const char* stem, int32_t* component,
               float* out, size_t count) {
    static const char* const kLetters[] = {"R", "G", "B", "A"};
    // The column name is the stem plus a letter, such as "DeepColorG", and a count of 3 leaves out
    // the alpha column. A component of 51 becomes 0.2; nothing is clamped, so values above 255
    // give results above 1.
    for (size_t i = 0; i < count; ++i) {
        reader.GetInt(std::string(stem) + kLetters[i], component[i], row);
        out[i] = static_cast<float>(component[i]) / 255.0f;
    }
}

}  // namespace

// WingPositionInfo has no default values of its own, so the array has to be zeroed here for unread
// entries to be all zero. The struct holds only plain numbers, which is what makes memset
// suitable; a string or other class member would rule it out.
CExcelXmlData::CExcelXmlData() {
    std::memset(m_WingPositions, 0, sizeof(m_WingPositions));
}

CExcelXmlData::~CExcelXmlData() = default;

bool CExcelXmlData::LoadAll() {
    LoadSkillEffects();
    LoadNoticeStyles();
    LoadEvents();
    LoadWaterParams();
    // The && chain stops at the first failure. If LoadPetSizes fails, for example, wing positions
    // and heal skills are not read, while the tables loaded before it stay filled.
    return LoadMainQuests() && LoadVisiblePartyBufSkills() && LoadChaoticSquareTypes() &&
           LoadPetSizes() && LoadWingPositions() && LoadHealSkills();
}

void CExcelXmlData::Clear() {
    // Each entry owns its CEffectData, so erasing it also runs CEffectData::Release, which needs
    // the release hooks to be in place still. Pointers to entries of this map are invalid
    // afterwards.
    m_EffectNames.clear();
    m_SkillEffects.clear();
    m_NoticeStyles.clear();
}

// Also covers what the loaders do not empty themselves: pet sizes, wing positions, heal skills and
// notice colours. A new table member has to be added here too.
void CExcelXmlData::Reset() {
    Clear();
    m_PetSizes.clear();
    m_MainQuests.clear();
    m_VisiblePartyBufSkills.clear();
    m_ChaoticSquareTypes.clear();
    std::memset(m_WingPositions, 0, sizeof(m_WingPositions));
    m_HealSkills.clear();
    m_NoticeColors.clear();
    m_Events.clear();
    m_WaterParams.clear();
}

bool CExcelXmlData::LoadNoticeStyles() {
    // Emptied before the file is opened, so a missing workbook leaves no styles. The notice
    // colours are not emptied and keep their previous value in that case.
    m_NoticeStyles.clear();
    ExcelXmlReader reader;
    if (!reader.Open("data/ExcelXml/GMNoticeInfo.xml")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        // A new record for every row keeps values from leaking between rows. A column that is
        // missing leaves the struct's default, such as a yMargin of 100 or a widthScreenRate of
        // 50.
        GmNoticeStyle style;
        reader.GetInt("Type", style.type, row);
        // A type of 0 marks a row without a key, which also covers a row whose Type could not be
        // read.
        if (style.type == 0) {
            continue;
        }
        reader.GetInt("TextColor_R", style.textColorR, row);
        reader.GetInt("TextColor_G", style.textColorG, row);
        reader.GetInt("TextColor_B", style.textColorB, row);
        reader.GetString("BackgroundImagePath", style.backgroundImagePath, row, true);
        reader.GetInt("Ymargin", style.yMargin, row);
        reader.GetInt("WidthScreenRate", style.widthScreenRate, row);
        reader.GetFloat("RollingStartDelay", style.rollingStartDelay, row);
        reader.GetFloat("RollingEndDelay", style.rollingEndDelay, row);
        reader.GetInt("RollingSpeed", style.rollingSpeed, row);
        // When a type occurs twice, the later row replaces the earlier one.
        m_NoticeStyles.insert_or_assign(style.type, style);
    }

    // Worksheet 2, row 3: the two text colours and the background's alpha.
    reader.SelectSheet(2);
    // A missing column leaves its 0 here, so absent text colours come out as opaque black and an
    // absent alpha as a fully transparent background.
    int32_t c[7] = {};
    reader.GetInt("TextColor_R1", c[0], kFirstRow);
    reader.GetInt("TextColor_G1", c[1], kFirstRow);
    reader.GetInt("TextColor_B1", c[2], kFirstRow);
    reader.GetInt("TextColor_R2", c[3], kFirstRow);
    reader.GetInt("TextColor_G2", c[4], kFirstRow);
    reader.GetInt("TextColor_B2", c[5], kFirstRow);
    reader.GetInt("BgAlpha", c[6], kFirstRow);
    // The map only ever gets this one entry, under key 1. The text colours are always opaque; the
    // background is black with just its alpha taken from the table, so 128 gives 0x80000000.
    m_NoticeColors.insert_or_assign(
        1, GmNoticeColors{Argb(0xFF, c[0], c[1], c[2]), Argb(0xFF, c[3], c[4], c[5]),
                          Argb(c[6], 0, 0, 0)});
    return true;
}

bool CExcelXmlData::LoadEvents() {
    m_Events.clear();
    ExcelXmlReader reader;
    if (!reader.Open("data/ExcelXml/QBEventInfo.xml")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        EventInfo event;
        reader.GetInt("ID", event.id, row);
        if (event.id == 0) {
            continue;
        }
        // The reader delivers an int32_t, so the flag goes through a local one; any value other
        // than 0 counts as set.
        int32_t flagNew = 0;
        reader.GetInt("FlagNew", flagNew, row);
        event.flagNew = flagNew != 0;
        reader.GetWString("TitleText", event.title, row);
        reader.GetWString("ContentText", event.content, row);
        // The column name has to match the workbook's header row, so its spelling can only be
        // changed together with the workbook.
        reader.GetWString("TernText", event.term, row);
        reader.GetString("Url", event.url, row);
        // Moving the event takes its strings but leaves the integer id unchanged, so the id still
        // serves as the key in the same call. A repeated ID replaces the earlier event.
        m_Events.insert_or_assign(event.id, std::move(event));
    }
    return true;
}

bool CExcelXmlData::LoadWaterParams() {
    m_WaterParams.clear();
    ExcelXmlReader reader;
    if (!reader.Open("data/ExcelXml/QBWaterShaderParams.xml")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        int32_t useFlag = 0;
        reader.GetInt("UseFlag", useFlag, row);
        // UseFlag, not the key, decides whether a row counts here, so a row for map 0 is accepted.
        if (useFlag == 0) {
            continue;
        }
        int32_t mapId = 0;
        reader.GetInt("MapID", mapId, row);
        // The struct has no default values, so the braces are needed to zero it, including the
        // reserved bytes and any parameter whose column is missing.
        WaterShaderParams water{};
        // Shared by the three colours of one row and zeroed again for the next. If DeepColorG is
        // missing, the deep colour takes the green of the shallow colour; a missing ShallowColorG
        // gives 0.
        int32_t component[4] = {};
        ReadColor(reader, row, "ShallowColor", component, water.shallowColor, 4);
        ReadColor(reader, row, "DeepColor", component, water.deepColor, 4);
        ReadColor(reader, row, "UnderwaterColor", component, water.underwaterColor, 3);
        // Only R, G and B are read for this colour, so its fourth component is fixed at opaque.
        water.underwaterColor[3] = 1.0f;
        reader.GetDouble("WaveDensity", water.waveDensity, row);
        reader.GetDouble("WaveScale", water.waveScale, row);
        reader.GetDouble("WaveSpeed", water.waveSpeed, row);
        reader.GetDouble("WaterAmount", water.waterAmount, row);
        reader.GetDouble("ReflectionAmount", water.reflectionAmount, row);
        reader.GetDouble("ReflectionBlur", water.reflectionBlur, row);
        reader.GetDouble("FresnelBias", water.fresnelBias, row);
        reader.GetDouble("LightBlendWeight", water.lightBlendWeight, row);
        reader.GetDouble("HdrMultiplier", water.hdrMultiplier, row);
        reader.GetDouble("SpecularPower", water.specularPower, row);
        reader.GetFloat("UnderwaterViewDist", water.underwaterViewDist, row);
        reader.GetFloat("UnderwaterIntensity", water.underwaterIntensity, row);
        m_WaterParams.insert_or_assign(mapId, water);
    }
    return true;
}

bool CExcelXmlData::LoadMainQuests() {
    m_MainQuests.clear();
    ExcelXmlReader reader;
    if (!OpenChecked(reader, "MainQuest")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        int32_t id = 0;
        reader.GetInt("ID", id, row);
        // The id is narrowed before the zero test, so the test applies to the value that is
        // stored: 65537 is kept as 1, while 65536 becomes 0 and is skipped.
        const auto quest = static_cast<uint16_t>(id);
        if (quest != 0) {
            m_MainQuests.insert(quest);
        }
    }
    return true;
}

bool CExcelXmlData::LoadVisiblePartyBufSkills() {
    m_VisiblePartyBufSkills.clear();
    ExcelXmlReader reader;
    if (!OpenChecked(reader, "VisiblePartyBufSkill")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        int32_t id = 0;
        reader.GetInt("id", id, row);
        // Unlike in LoadMainQuests, an id of 0 is stored as well. Repeated ids collapse into one
        // because the table is a set.
        m_VisiblePartyBufSkills.insert(static_cast<uint16_t>(id));
    }
    return true;
}

bool CExcelXmlData::LoadChaoticSquareTypes() {
    m_ChaoticSquareTypes.clear();
    ExcelXmlReader reader;
    if (!OpenChecked(reader, "ChaoticsquareType")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        ChaoticSquareInfo info;
        reader.GetInt("CHAOTICSQUARE_TYPE", info.type, row);
        reader.GetInt("TYPE", info.itemType, row);
        reader.GetInt("TYPEID", info.itemTypeId, row);
        reader.GetString("IMG_BG", info.imgBackground, row, true);
        reader.GetString("IMG_LIST", info.imgList, row, true);
        reader.GetString("IMG_SUCCESS", info.imgSuccess, row, true);
        reader.GetString("IMG_OK_BTN", info.imgOkButton, row, true);
        reader.GetString("IMG_CLOSE_BTN", info.imgCloseButton, row, true);
        reader.GetInt("USE_MSG", info.useMsg, row);
        reader.GetInt("SUCCESS_MSG", info.successMsg, row);
        reader.GetInt("FAILD_MSG", info.failMsg, row);
        // Every row is kept, in workbook order and with repeated types. The order matters because
        // both lookups below return the first record that matches.
        m_ChaoticSquareTypes.push_back(std::move(info));
    }
    return true;
}

bool CExcelXmlData::LoadPetSizes() {
    // Not emptied first: a second load appends again.
    ExcelXmlReader reader;
    if (!OpenChecked(reader, "FunctionalPetSize")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        PetSizeInfo size;
        reader.GetInt("MonsterID", size.MonsterID, row);
        reader.GetFloat("DyeingSize", size.DyeingSize, row);
        reader.GetFloat("PointShopSize", size.PointShopSize, row);
        reader.GetFloat("ParticleEffectSize", size.ParticleEffectSize, row);
        // A C++ name cannot begin with a digit, which is why the field and column names differ
        // here.
        reader.GetFloat("3DEffectSize", size.EffectSize3D, row);
        reader.GetFloat("3DEffectHeight", size.EffectHeight3D, row);
        m_PetSizes.push_back(size);
    }
    return true;
}

// The array is not zeroed first: each row overwrites only its own entry, and the others keep what
// an earlier load put there. When a row is refused, the rows above it have already been stored.
bool CExcelXmlData::LoadWingPositions() {
    ExcelXmlReader reader;
    if (!OpenChecked(reader, "WingPosition")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        int32_t family = 0;
        int32_t job = 0;
        int32_t sex = 0;
        reader.GetInt("FAMILY", family, row);
        reader.GetInt("JOB", job, row);
        reader.GetInt("SEX", sex, row);
        // The three values index a fixed array, so they are checked before anything is written: 0
        // to 4 for family, 0 to 5 for job and 0 to 1 for sex. One bad row ends the whole load, and
        // through LoadAll also keeps the heal skills from being read.
        if (family < 0 || family >= kFamilyMax || job < 0 || job >= kJobMax || sex < 0 ||
            sex >= kSexMax) {
            // The literal is UTF-8 text with Korean letters and is converted to the ANSI code page
            // before it is shown.
            plat::ShowMessageBox(
                {}, plat::Utf8ToAnsi("WingPosition : FAMILY_MAX, JOB_MAX, SEX_MAX 확인 필요!"),
                "ERROR", plat::message_box::Ok);
            return false;
        }
        WingPositionInfo wing{};
        reader.GetInt("BONE_IDX", wing.boneIndex, row);
        reader.GetInt("WING_ROT_X", wing.rotX, row);
        reader.GetInt("WING_ROT_Y", wing.rotY, row);
        reader.GetInt("WING_ROT_Z", wing.rotZ, row);
        reader.GetFloat("WING_UP_DOWN", wing.upDown, row);
        reader.GetFloat("WING_FRONT_BACK", wing.frontBack, row);
        reader.GetFloat("WING_LEFT_RIGHT", wing.leftRight, row);
        m_WingPositions[family][job][sex] = wing;
    }
    return true;
}

bool CExcelXmlData::LoadHealSkills() {
    ExcelXmlReader reader;
    if (!OpenChecked(reader, "HealSkillList")) {
        return false;
    }
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        int32_t id = 0;
        reader.GetInt("SKILLID", id, row);
        // The first row with id 0 ends the list instead of being skipped, so rows below a gap are
        // not read. The set is not emptied beforehand, so a second load adds to it.
        if (id == 0) {
            break;
        }
        m_HealSkills.insert(static_cast<uint16_t>(id));
    }
    return true;
}

// Nothing tells the caller whether the type was found, so the outputs should be given sensible
// values before the call.
void CExcelXmlData::GetChaoticSquareImages(int32_t type, std::string& background, std::string& list,
                                           std::string& success, std::string& okButton,
                                           std::string& closeButton) const {
    for (const ChaoticSquareInfo& info : m_ChaoticSquareTypes) {
        if (info.type == type) {
            background = info.imgBackground;
            list = info.imgList;
            success = info.imgSuccess;
            okButton = info.imgOkButton;
            closeButton = info.imgCloseButton;
            return;
        }
    }
}

void CExcelXmlData::GetChaoticSquareMsgs(int32_t type, int32_t& use, int32_t& success,
                                         int32_t& failure) const {
    // Same search as for the images, so both functions answer from the same record when a type
    // occurs more than once.
    for (const ChaoticSquareInfo& info : m_ChaoticSquareTypes) {
        if (info.type == type) {
            use = info.useMsg;
            success = info.successMsg;
            failure = info.failMsg;
            return;
        }
    }
}

bool CExcelXmlData::GetWingPosition(uint8_t family, WingPositionInfo& out, uint8_t job,
                                    uint8_t sex) const {
    // The parameters are unsigned, so only the upper bounds need checking; family 4, job 5, sex 1
    // is the last valid entry. On false, out is left untouched.
    if (family >= kFamilyMax || job >= kJobMax || sex >= kSexMax) {
        return false;
    }
    out = m_WingPositions[family][job][sex];
    return true;
}
