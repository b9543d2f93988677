/*
 * Runs the reset dialogue as a small state machine held in m_nStep. The constructor chooses the
 * stat or the skill branch and opens the first box. Update polls the open box: OK on the first box
 * opens the second, and OK on the second sends the request. Once no box is open, Update returns 0
 * and Draw draws nothing.
 */
#include "ui/character/skill_stat_reset.h"

#include "app/render/render_device.h"
#include "net/requests/world_requests.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/modal_message_box.h"

namespace {

constexpr int32_t kOkCancelBox = 1;
constexpr int32_t kBoxBackground = 0;
constexpr int32_t kBoxOk = 1;
constexpr uint8_t kWhite = 255;  // blue channel of (255, 255, 255)
constexpr uint8_t kYellow = 0;   // blue channel of (255, 255, 0)
constexpr int32_t kAskStatReset = 5172;
constexpr int32_t kConfirmStatReset = 5169;
constexpr int32_t kAskSkillReset = 5173;
constexpr int32_t kConfirmSkillReset = 5170;

// The reset follows the NPC's id in the NPC file (its type id), not its object id in the world.
bool TalksToSkillResetNpc() {
    const uint16_t npc = g_GameData.m_DialogueNpcTypeId;
    return npc == 1 || npc == 2;
}

}  // namespace

CSkillStatReset::CSkillStatReset() {
    m_nX = g_nScreenWidth / 2;
    m_nY = g_nScreenHeight / 2;
    m_bShown = 1;
    if (TalksToSkillResetNpc()) {
        m_nStep = kSkillAsked;
        // The count is stored before OpenBox fetches the message, so it is in place when GetMsg
        // runs.
        g_MsgParams.ParamV = PlayerProgress().skillResetCount;
        OpenBox(kAskSkillReset, kWhite);
    } else {
        m_nStep = kStatAsked;
        g_MsgParams.ParamV = g_GameData.m_StatResetCount;
        OpenBox(kAskStatReset, kWhite);
    }
}

CSkillStatReset::~CSkillStatReset() = default;

void CSkillStatReset::OpenBox(int32_t messageId, uint8_t blue) {
    m_pBox =
        std::make_unique<ModalMessageBox>(kOkCancelBox, blue, GetMsg(messageId), kBoxBackground);
}

int CSkillStatReset::Update() {
    if (m_bShown == 0 || !m_pBox) {
        return 0;
    }
    const int result = m_pBox->Update();
    // 0 means the player has not answered yet; the box stays and the window reports itself busy.
    if (result == 0) {
        return 1;
    }
    // The answered box must go before the switch, since OpenBox puts the next one into the same
    // pointer and a later reset would delete it.
    m_pBox.reset();
    if (result != kBoxOk) {
        return 1;  // cancelled: idle until the dialogue deletes the service
    }
    switch (m_nStep) {
        case kStatAsked:
            m_nStep = kStatConfirmed;
            OpenBox(kConfirmStatReset, kYellow);
            break;
        case kStatConfirmed:
            // With the step at kDone and no box left, later calls return early, so the request
            // goes out once.
            m_nStep = kDone;
            SendSkillStatReset_Stats();
            break;
        case kSkillAsked:
            m_nStep = kSkillConfirmed;
            OpenBox(kConfirmSkillReset, kYellow);
            break;
        case kSkillConfirmed:
            m_nStep = kDone;
            SendSkillStatReset_Skills();
            break;
        default:
            break;
    }
    return 1;
}

void CSkillStatReset::Draw() {
    if (m_bShown != 0 && m_pBox) {
        m_pBox->Draw();
    }
}
