#pragma once
// The game's small tables kept as Excel XML workbooks under data/ExcelXml, and the skill-effect
// tables of data/Effect/SkillEffect.xml, in the one program-wide holder g_ExcelXmlData. LoadAll
// fills them once after login; the windows, handlers and the world read the tables directly or
// through the lookups below.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tables/excelxml/effect_data.h"

struct PetSizeInfo {
    int32_t MonsterID = 0;
    float DyeingSize = 0.0f;
    float PointShopSize = 0.0f;
    float ParticleEffectSize = 0.0f;
    float EffectSize3D = 0.0f;    // "3DEffectSize"
    float EffectHeight3D = 0.0f;  // "3DEffectHeight"
};

// The window images and messages of one item-fusion recipe type.
struct ChaoticSquareInfo {
    int32_t type = 0;
    int32_t itemType = 0;
    int32_t itemTypeId = 0;
    std::string imgBackground;
    std::string imgList;
    std::string imgSuccess;
    std::string imgOkButton;
    std::string imgCloseButton;
    int32_t useMsg = 0;
    int32_t successMsg = 0;
    int32_t failMsg = 0;
};

// Where wings sit on a body: the bone, a rotation in degrees and offsets.
struct WingPositionInfo {
    int32_t boneIndex;
    int32_t rotX;
    int32_t rotY;
    int32_t rotZ;
    float upDown;
    float frontBack;
    float leftRight;
};

struct GmNoticeStyle {
    int32_t type = 0;
    int32_t textColorR = 0;
    int32_t textColorG = 0;
    int32_t textColorB = 0;
    std::string backgroundImagePath;
    int32_t yMargin = 100;
    int32_t widthScreenRate = 50;
    float rollingStartDelay = 1.0f;
    float rollingEndDelay = 0.0f;
    int32_t rollingSpeed = 100;
};

// ARGB colours.
struct GmNoticeColors {
    uint32_t textColor1 = 0;
    uint32_t textColor2 = 0;
    uint32_t backgroundColor = 0;
};

struct EventInfo {
    int32_t id = 0;
    bool flagNew = false;
    std::u16string title;
    std::u16string content;
    std::u16string term;
    std::string url;
};

struct WaterShaderParams {
    float shallowColor[4];  // RGBA, 0 to 1
    float deepColor[4];
    float underwaterColor[4];
    uint8_t reserved[8];
    double waveDensity;
    double waveScale;
    double waveSpeed;
    double waterAmount;
    double reflectionAmount;
    double reflectionBlur;
    double fresnelBias;
    double lightBlendWeight;
    double hdrMultiplier;
    double specularPower;
    float underwaterViewDist;
    float underwaterIntensity;
};
static_assert(sizeof(WaterShaderParams) == 144);

// A named effect: its offsets on the user and on the target, and its loaded file.
struct EffectEntry {
    float UserXpos = 0.0f;
    float UserYpos = 0.0f;
    float UserZpos = 0.0f;
    float MobXpos = 0.0f;
    float MobYpos = 0.0f;
    float MobZpos = 0.0f;
    std::unique_ptr<CEffectData> effect;
};

// The effects a skill plays (lower-case names) and its sound.
struct SkillEffectInfo {
    std::vector<std::string> IN_EffectName;
    std::string CA_EffectName;
    std::string DA_EffectName;
    std::string SkillSound;
};

class CExcelXmlData {
public:
    static constexpr int kFamilyMax = 5;
    static constexpr int kJobMax = 6;
    static constexpr int kSexMax = 2;

    CExcelXmlData();
    virtual ~CExcelXmlData();
    CExcelXmlData(const CExcelXmlData&) = delete;
    CExcelXmlData& operator=(const CExcelXmlData&) = delete;

    // Loads every table in its fixed order. The skill effects, notice styles, events and water
    // may be missing; the six tables after them show a message box when their workbook is
    // missing (or a wing row is out of bounds) and end the load with false.
    bool LoadAll();
    // Empties the named effects (releasing their files), the skill effects and the notice styles.
    void Clear();
    // Every table back to its state before the first load (tests).
    void Reset();

    // The loaders LoadAll runs, in its order.
    void LoadSkillEffects();
    bool LoadNoticeStyles();
    bool LoadEvents();
    bool LoadWaterParams();
    bool LoadMainQuests();
    bool LoadVisiblePartyBufSkills();
    bool LoadChaoticSquareTypes();
    bool LoadPetSizes();
    bool LoadWingPositions();
    bool LoadHealSkills();

    // The first fusion record of the type; no match leaves the outputs untouched.
    void GetChaoticSquareImages(int32_t type, std::string& background, std::string& list,
                                std::string& success, std::string& okButton,
                                std::string& closeButton) const;
    void GetChaoticSquareMsgs(int32_t type, int32_t& use, int32_t& success, int32_t& failure) const;
    // False for a family, job or sex past the table; an entry never read is all zero.
    bool GetWingPosition(uint8_t family, WingPositionInfo& out, uint8_t job, uint8_t sex) const;

    // By name (any case) and by the skill id's low 16 bits; null when absent.
    const EffectEntry* GetEffectData(std::string_view name) const;
    const SkillEffectInfo* GetSkillEffect(int32_t skillId) const;
    // Sets both the user and the target offset of one axis of a named effect.
    void SetEffectPosX(std::string_view name, float value);
    void SetEffectPosY(std::string_view name, float value);
    void SetEffectPosZ(std::string_view name, float value);

    std::vector<PetSizeInfo> m_PetSizes;
    std::set<uint16_t> m_MainQuests;
    std::set<uint16_t> m_VisiblePartyBufSkills;
    std::vector<ChaoticSquareInfo> m_ChaoticSquareTypes;
    WingPositionInfo m_WingPositions[kFamilyMax][kJobMax][kSexMax];
    std::set<uint16_t> m_HealSkills;
    std::map<std::string, EffectEntry> m_EffectNames;
    std::map<uint16_t, SkillEffectInfo> m_SkillEffects;
    std::map<int32_t, GmNoticeStyle> m_NoticeStyles;
    std::map<int32_t, GmNoticeColors> m_NoticeColors;
    std::map<int32_t, EventInfo> m_Events;
    std::map<int32_t, WaterShaderParams> m_WaterParams;

private:
    EffectEntry* FindEffect(std::string_view name);
};

extern CExcelXmlData g_ExcelXmlData;

// Splits a text at blanks, tabs, line feeds, carriage returns, vertical tabs and form feeds and
// appends each word.
void SplitEffectNames(std::string_view text, std::vector<std::string>& out);
