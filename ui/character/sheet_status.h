#pragma once
// CSheetStatusWindow: the character's status sheet. Name, level, job, game mode, kill rank and
// experience; the six stats with their bonuses; the free points, assigned one at a time or
// automatically by the player's weights and sent together; HP/MP/SP with bars; the derived
// attack, defence and speed values and four combat counters. CSheetStatusSub is its weights
// panel, to the right of it, with the recommended weights of data/AutoStat_Mode.cfg.
//
// Stats are numbered 0..5 as the sheet lays them out; the game state keeps the base values in
// its own order (m_Stat), in which the sheet's stats 4 and 5 trade places.

#include <cstdint>
#include <memory>
#include <string>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/character/auto_stat_mode.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

class ModalMessageBox;

namespace status_sheet {

inline constexpr int kStats = 6;
// The game state's entry (m_Stat, the equipment bonus) of each sheet stat.
inline constexpr int kStateIndex[kStats] = {0, 1, 2, 3, 5, 4};
// Where each sheet stat's server bonus lies among the first six values of m_StatusValues: they
// come in the order of the stat labels, as the other stat messages send them.
inline constexpr int kServerBonusIndex[kStats] = {0, 4, 1, 2, 5, 3};
// The order of the pending points on the wire.
inline constexpr int kWireOrder[kStats] = {0, 1, 2, 3, 5, 4};
inline constexpr int32_t kLabel[kStats] = {896, 900, 897, 898, 901, 899};
inline constexpr int32_t kTooltip[kStats] = {5283, 5287, 5284, 5285, 5288, 5286};
// The right end of each stat's value text.
inline constexpr int32_t kAnchor[kStats][2] = {{127, 184}, {289, 206}, {127, 206},
                                               {127, 228}, {289, 228}, {289, 184}};
inline constexpr uint32_t kNotEnoughPointsMessage = 902;

// Base value, equipment bonus and server bonus of a sheet stat.
int32_t BaseValue(int stat);
int32_t BonusValue(int stat);
// " + 3", " - 2", or "" for 0.
std::string BonusText(int32_t bonus);
// The highest kill rank (0..30) whose threshold the counter reaches; -1 below the first.
int32_t KillRank(uint32_t kills);
// The rank's title ("" for -1).
std::string KillRankText(int32_t rank);
// Experience in tenths as shown: a "0" appended unless zero, with thousands separators.
std::string ExperienceText(uint32_t tenths);
// The job's name message by faction (0, 1) and job (0..5); 0 outside them.
int32_t JobNameMessage(int32_t faction, int32_t job);
// The game mode's name message; 0 for a mode outside 0..3.
int32_t GameModeMessage(int32_t mode);
int32_t AttackSpeedMessage(int32_t grade);
// 0: no text.
int32_t MoveSpeedMessage(bool riding, int32_t rideKind, int32_t grade);
// The defence attribute grade of the player: the active skills 109 and 762..765 first, then the
// armour in equipment slot 1 with its lapis.
uint8_t DefenceGrade();
// The first attack's base: attack base 1 with a weapon of type group 11, 13 or 14, else base 0.
int32_t FirstAttackBase();

}  // namespace status_sheet

// The weights panel. Positions are the sheet's (its origin is the sheet's, copied every frame).
class CSheetStatusSub {
public:
    static constexpr int kButtons = 16;
    static constexpr int kUsedButtons = 15;

    explicit CSheetStatusSub(const AutoStatRow& recommended);
    virtual ~CSheetStatusSub();
    CSheetStatusSub(const CSheetStatusSub&) = delete;
    CSheetStatusSub& operator=(const CSheetStatusSub&) = delete;

    // The points the panel may hand out in a game mode.
    static int32_t Budget(int32_t mode);
    // One frame of input at the sheet's origin.
    void Run(int32_t x, int32_t y);
    void Draw();
    void Close();
    int32_t WeightSum() const;

    uint8_t m_Weights[status_sheet::kStats] = {};
    int32_t m_Recommended[status_sheet::kStats] = {};
    int32_t m_Remaining = 0;
    uint8_t m_bClosed = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    CButton m_Buttons[kButtons];

private:
    void CreateButtons();

    CSpriteList m_Background;
};

class CSheetStatusWindow : public CSheetStatus, public CBoolSet {
public:
    static constexpr int kButtons = 17;
    static constexpr int32_t kWidth = 330;
    static constexpr int32_t kHeight = 504;
    static constexpr const char* kPosX = "SHEET_STATUS_POS_X";
    static constexpr const char* kPosY = "SHEET_STATUS_POS_Y";
    // Window messages: open the sheet, the distribution was answered.
    static constexpr int32_t kNoticeOpen = 12;
    static constexpr int32_t kNoticeStats = 21;

    CSheetStatusWindow();
    ~CSheetStatusWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void Build() override;
    void ReleaseResources() override;

    // Pending points back to 0 and the free points from the game state.
    void ClearPending();
    // The automatic distribution of button 16.
    void Distribute();
    // Button 1: sends the pending points when any.
    void Apply();
    bool AnyPending() const;
    CSheetStatusSub* Panel() const { return m_pPanel.get(); }
    bool PanelOpen() const { return m_pPanel != nullptr && (m_Flags & 1u) != 0; }

    int32_t m_Pending[status_sheet::kStats] = {};
    int32_t m_FreePoints = 0;
    uint32_t m_Flags = 0;
    AutoStatTable m_Recommended{};
    CButton m_Buttons[kButtons];

private:
    // The sheet's content, images and buttons anew; the quest rules hear of it while shown.
    void Rebuild();
    void CreateButtons();
    void OpenPanel();
    void DrawTexts();
    void DrawStat(int stat);
    void DrawStatTooltip();
    void DrawWeightsTooltip();
    void ReleaseBox();

    int m_bInputTaken = 0;
    CSpriteList m_Background;
    CSpriteList m_Graph;
    CSpriteImage m_JobEmblems[6];
    ModalMessageBox* m_pMessageBox = nullptr;
    std::unique_ptr<CSheetStatusSub> m_pPanel;
};
