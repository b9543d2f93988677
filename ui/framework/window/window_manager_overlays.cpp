// The screen overlays the window manager keeps besides its windows: the zone-name banner, the
// centre notices, the shutdown countdown, the buff-effect screen flags, the game master's
// petition form, the news ticker (drawn last), the notice window of the world entry, and the death view raised while the
// player is dead.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/sound/sound_manager.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "tables/datafile/skill_info.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/text_convert.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/news_ticker.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// Milliseconds, compared with the age of a notice.
constexpr uint32_t kNoticeLifetime = 10000;
// Pixels from one notice to the next. The box is 18 high, which leaves a gap of 2.
constexpr int32_t kNoticeSpacing = 20;
// Seconds, so the clock appears for the last 15 minutes unless it is set to show always.
constexpr uint32_t kCountdownShownFrom = 900;
// Seconds a banner lasts. DrawOverlays also takes this exact value as the sign of a new banner
// whose picture must be loaded.
constexpr float kBannerStart = 5.0f;
constexpr uint32_t kDeathCountdownSeconds = 180;
// Compared with the character's motionLock, not with its state field.
constexpr int32_t kDeadLifeState = 2;
constexpr int32_t kPetitionOpen = 20;
// An index into the player's key settings, unlike the two constants below, which are fixed
// keyboard scan codes.
constexpr int kCloseKey = 19;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyQ = 0x10;

// In these two zones DeathPopupKind answers 1 where mode 3 would give 2 or 4, or where a revive
// option would give 5.
bool SpecialZone(uint16_t zone) {
    return zone == 105 || zone == 108;
}

// The notice colours of the GM notice workbook's first entry; white text with a black shadow on
// half-transparent black without one.
GmNoticeColors CentreNoticeColours() {
    const std::map<int32_t, GmNoticeColors>& colours = g_ExcelXmlData.m_NoticeColors;
    if (colours.empty()) {
        return {0xFFFFFFFFu, 0xFF000000u, 0x80000000u};
    }
    // The map is ordered, so the first entry is the one with the lowest key.
    return colours.begin()->second;
}

void DrawCentreNotices(const CList<NOTICE_DATA>& notices) {
    CRenderDevice& device = CRenderDevice::Get();
    const GmNoticeColors colours = CentreNoticeColours();
    const plat::gfx::Color textColour = colours.textColor1;
    const plat::gfx::Color shadowColour = colours.textColor2;
    const plat::gfx::Color backColour = colours.backgroundColor;
    int32_t offset = 0;
    for (const NOTICE_DATA* notice : notices) {
        const bool highlight = notice->kind != 0;
        // A notice holds at most 259 characters, within the highlight font's 2047.
        const std::u16string text(notice->text,
                                  BoundedLength(notice->text, std::size(notice->text)));
        TextExtent extent{};
        // Measured in the font the text is drawn with, or highlighted notices would be off centre.
        device.MeasureTextW(text.c_str(), static_cast<int>(text.size()), &extent,
                            highlight ? kFontBold : kFontDefault);
        const int32_t w = extent.width;
        const int32_t x = g_nScreenWidth / 2 - w / 2;
        const int32_t y = g_nScreenHeight / 4 + offset;
        // The box's tint carries its own alpha: half-transparent by default.
        SetUiAlphaBlend(true);
        // The width is rounded down to even to match the halved x. For a text of 101 on a screen
        // of 1024, x is 462 and the box starts at 456 with a width of 114.
        g_FrameImages[0].DrawNineSlice(backColour, x - 6, y - 6, (w / 2) * 2 + 14, 18, 0.0f,
                                       0.125f, 0.875f, 1.0f, 0.0f, 0.125f, 0.875f, 1.0f);
        // The shadow and a highlighted notice's text in the highlight (bold) font.
        const int shadow[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        // Four copies, each one pixel off, form an outline. They are drawn before the text so that
        // it lies on top.
        for (const auto& [dx, dy] : shadow) {
            device.DrawTextBoldW(x + dx, y + dy, shadowColour, text.c_str());
        }
        if (highlight) {
            device.DrawTextBoldW(x, y, 0xFFFF80FFu, text.c_str());
        } else {
            device.DrawStringW(x, y, textColour, text.c_str());
        }
        offset += kNoticeSpacing;
    }
}

void DrawCountdownClock(const CSpriteImage& image) {
    const CGameData& game = g_GameData;
    const uint32_t left = game.m_ShutdownSeconds;
    // Zero means no shutdown is pending. Otherwise 901 seconds stays hidden and 900 shows as 00 :
    // 15 : 00, unless the flag shows every value.
    if (left == 0 || (game.m_ShutdownAlwaysShown == 0 && left > kCountdownShownFrom)) {
        return;
    }
    const int32_t x = g_nScreenWidth / 2 - 128;
    const int32_t y = g_nScreenHeight - g_nScreenHeight / 8 - 100;
    // The zeros are needed: SplitSeconds adds to days, hours and minutes.
    uint32_t days = 0, hours = 0, minutes = 0, seconds = 0;
    SplitSeconds(left, days, hours, minutes, seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%s%u : %s%u : %s%u", hours < 10 ? "0" : "", hours,
                  minutes < 10 ? "0" : "", minutes, seconds < 10 ? "0" : "", seconds);
    image.Draw(x + 2, y);
    CRenderDevice::Get().PrintTextRGB(x + 90, y + 37, 255, 255, 255, "%s", text);
}

}  // namespace

// Days, hours and minutes are added to what the caller passes, while seconds is overwritten, so
// the first three must start at 0. For example, 90061 gives 1 day and leaves 3661, then 1 hour and
// 61, then 1 minute and 1 second.
void SplitSeconds(uint32_t s, uint32_t& days, uint32_t& hours, uint32_t& minutes,
                  uint32_t& seconds) {
    if (s > 86399) {
        days += s / 86400;
        s %= 86400;
    }
    if (s >= 3600) {
        hours += s / 3600;
        s %= 3600;
    }
    if (s >= 60) {
        minutes += s / 60;
        s %= 60;
    }
    seconds = s;
}

// Picks the popup from its arguments alone. In mode 3 without a revive option, an ordinary zone
// gives 2 and zone 105 gives 1; with an option the ordinary zone gives 4. In other modes, a party
// member who is not the leader gets 6 without an option or 5 with one, and an active dungeon turns
// both into 1.
int32_t DeathPopupKind(int32_t reviveOption, bool deathKindFlag, int32_t mode, uint16_t zone,
                       bool nonLeaderMember, bool dungeonActive) {
    // A set death flag overrides the revive option, as if there were none.
    const bool plain = reviveOption == 0 || deathKindFlag;
    if (mode == 3) {
        if (plain) {
            return deathKindFlag || SpecialZone(zone) ? 1 : 2;
        }
        return SpecialZone(zone) ? 1 : 4;
    }
    if (plain) {
        return nonLeaderMember && !dungeonActive ? 6 : 1;
    }
    return nonLeaderMember && !SpecialZone(zone) && !dungeonActive ? 5 : 1;
}

int32_t CWindowManager::UpdateOverlays() {
    CGameData& game = g_GameData;
    const uint32_t now = plat::Milliseconds();
    for (auto it = game.m_Notices.begin(); it != game.m_Notices.end();) {
        // Erase gives the position after the removed notice, so the loop moves on either way
        // without skipping one. A notice aged exactly 10000 ms stays.
        it = now - (*it)->time > kNoticeLifetime ? game.m_Notices.Erase(it) : std::next(it);
    }

    // The screen flags: the first of kinds 74, 75, 76 among the effects with more than a second
    // left; 77 marks the fourth.
    bool candidate[3] = {};
    bool fourth = false;
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr || effect->timeLeft <= 1000) {
            continue;
        }
        if (const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(effect->skillId, effect->level)) {
            if (info->type >= 74 && info->type <= 76) {
                candidate[info->type - 74] = true;
            }
            fourth = fourth || info->type == 77;
        } else if (const SKILL_INFO* npc = game.m_NpcSkillDataFile.GetSkillInfo(effect->skillId, 1)) {
            candidate[2] = candidate[2] || npc->type == 76;
        }
    }
    // At most one of the first three flags is set, the lowest kind winning: with 75 and 76 both
    // active the flags are 0, 1, 0.
    const auto first = std::find(std::begin(candidate), std::end(candidate), true);
    for (int i = 0; i < 3; ++i) {
        game.m_ScreenFlags[i] = first != std::end(candidate) && first - candidate == i ? 1 : 0;
    }
    // Kind 77 does not keep the value alive; it depends on the first three kinds only.
    if (first == std::end(candidate)) {
        game.m_ScreenEffectValue = 0;
    }
    game.m_ScreenFlags[3] = fourth ? 1 : 0;
    return UpdatePetitionReader();
}

int32_t CWindowManager::UpdatePetitionReader() {
    CList<USER_QUQUE>& queue = g_GameData.m_UserQueue;
    uint32_t noRequest = 0;
    // With no network object the reference points to a local zero, so the code below can read and
    // write it without further tests, and the writes are lost on return.
    uint32_t& request = g_pNetWork != nullptr ? g_pNetWork->m_PetitionFlag : noRequest;
    // Checked before Update so that the form never runs on a petition that is no longer at the
    // front. The request flag is left set, so the next petition in the queue can open in this same
    // call.
    if (m_pPetitionForm && (queue.Empty() || queue.Items().front() != m_pPetitionForm->m_pPetition)) {
        // The petition it answers left the queue some other way.
        g_bTextInputActive = 0;
        m_pPetitionForm.reset();
    }
    if (m_pPetitionForm) {
        // The form has the keyboard: the chat line lets go of it.
        g_bTextInputActive = 1;
        g_bChatInputActive = 0;
        if (m_pPetitionForm->Update() == 0) {
            // Answered: the petition leaves the queue.
            g_bTextInputActive = 0;
            m_pPetitionForm.reset();
            request = 0;
            // The front is the form's own petition, as checked above. The queue is tested again
            // because Update has run since then.
            if (!queue.Empty()) {
                queue.Erase(queue.begin());
            }
        } else if (IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[kCloseKey])) {
            // Put aside: the petition stays queued.
            g_bTextInputActive = 0;
            m_pPetitionForm.reset();
            request = 0;
        }
        // Also returned on the call that closes the form.
        return kPetitionOpen;
    }
    // Tested before the key check, so a press of Alt+Q takes effect on the next call at the
    // earliest. The flag stays set over an empty queue, and the form then opens when a petition
    // arrives.
    if (request != 0 && !queue.Empty() && queue.Items().front() != nullptr) {
        m_pPetitionForm = CWindowCreators::Get().CreatePetitionForm(*queue.Items().front());
    }
    if (IsKeyDown(g_Input.m_pKeyboard, kKeyLeftAlt) && IsKeyPressed(g_Input.m_pKeyboard, kKeyQ)) {
        request = 1;
    }
    return -1;
}

void CWindowManager::DrawOverlays() {
    CGameData& game = g_GameData;
    if (m_pPetitionForm) {
        m_pPetitionForm->Draw();
    }
    float& t = game.m_BannerTime;
    if (t != 0.0f) {
        // Exact comparison works because 5.0 is stored, not computed; the subtraction below then
        // moves the time off it.
        if (t == kBannerStart) {
            m_WorldNameImage.Load("data/interface/worldname", game.m_BannerName.c_str(), 512, 128);
        }
        t -= g_fFrameElapsedTime;
        float alpha = 1.0f;
        // Time runs down from 5: the banner fades in above 4, is full from 4 to 1 and fades out
        // below 1. At 4.25 alpha is 0.75, and at 0.5 it is 0.5.
        if (t < 1.0f) {
            if (t <= 0.0f) {
                t = 0.0f;
                m_WorldNameImage.Release();
            }
            alpha = t;
        } else if (t > 4.0f) {
            alpha = std::clamp(1.0f - (t - 4.0f), 0.0f, 1.0f);
        }
        // Tested again because the time may just have run out and the picture been released.
        if (t != 0.0f) {
            const auto a = static_cast<uint32_t>(alpha * 255.0f);
            // Alpha fills the top byte over white, which leaves the picture's own colours
            // unchanged. The offsets are half of its 512 by 128 size.
            m_WorldNameImage.DrawColored((a << 24) | 0x00FFFFFFu, g_nScreenWidth / 2 - 256,
                                         g_nScreenHeight / 2 - 64);
        }
    }
    if (!game.m_Notices.Empty()) {
        DrawCentreNotices(game.m_Notices);
    }
    DrawCountdownClock(m_CountdownImage);
    RenderNewsTicker();
}

void CWindowManager::DrawNoticeWindow() {
    if (Find(WindowClass::Notice)) {
        Find(WindowClass::Notice)->Draw();
    }
}

int32_t CWindowManager::UpdateDeathPrompt() {
    // The notice window takes every input while it is open.
    if (CNotice* notice = Find<CNotice>(WindowClass::Notice)) {
        g_Cursor.m_nKind = kCursorNormal;
        // An input result of 0 closes the window. The call still returns 1, so the death check
        // waits for the next one.
        if (notice->Input() == 0) {
            DeleteWindow(WindowClass::Notice);
        }
        return 1;
    }
    UI_Manager* views = UI_Manager::Existing();
    auto* container = views != nullptr ? dynamic_cast<CUI_LevelAndDeathContatiner*>(
                                             views->FindContainer("LevelAndDeathContainer"))
                                       : nullptr;
    const CCharacter* own = g_WorldMgr.myCharacter;
    // A container already on screen ends the call here, so an open popup is not raised again, nor
    // its sound and countdown restarted.
    if (container == nullptr || container->m_bVisible != 0 || own == nullptr ||
        own->motionLock != kDeadLifeState) {
        return 0;
    }
    CGameData& game = g_GameData;
    m_nReviveOption = game.GetReviveOption();
    const bool member = game.m_InParty != 0 || game.m_InUnion != 0;
    // A player in no party or union counts the same as a leader.
    const bool nonLeader = member && game.m_PartyLeaderId != game.m_CharId;
    const CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    const bool dungeonActive = dungeon != nullptr && dungeon->m_bActive != 0;
    container->ShowDeath(DeathPopupKind(m_nReviveOption, game.m_DeathKindFlag != 0, game.m_Mode,
                                        game.m_MapId, nonLeader, dungeonActive));
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, "ui_ask.wav", CSoundManager::kRange2D);
    // Start, elapsed time and length are set together, so a second death begins with a full 180
    // seconds.
    m_nDeathCountdownStart = plat::Milliseconds();
    m_nDeathCountdownElapsed = 0;
    m_nDeathCountdownSeconds = kDeathCountdownSeconds;
    return 1;
}
