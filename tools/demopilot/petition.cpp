// The game master's petitions and a few more of its commands. With the rank asked of the
// neighbour, the player counts the waiting petitions ("/UQCOUNT") and asks for them ("/UQGET"):
// the petition form opens on the first (picture "petition-form"); its answer button, the answer
// typed (picture "petition-answer") and done send it. Alt+Q opens the form on the next one, which
// is held: the hold button, the text (picture "petition-hold"), done; the server keeps it queued.
// Alt+Q again opens the third, which is no petition at all and is deleted: the delete button, the
// text (picture "petition-delete"), done. The count finds the held one still waiting; asked for
// again, it is forwarded to the meadow's keeper: the forward button, the text, the name button
// and the keeper's name typed (picture "petition-forward"), done. The count again finds none
// left. Then a notice to the zone and the monsters round the player struck down, each answered
// (picture "gm-more-commands"); last the rank given back.

#include <cmath>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "tools/demopilot/chat_tabs.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/game_master.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/text.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/gm_petition_form.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kKeyLeftAlt = 0x38;
constexpr uint8_t kKeyQ = 0x10;
// The form's buttons: hold, answer, delete, forward; once an action is chosen the third is done
// (or, for a forward, the name) and the fourth cancel.
constexpr int32_t kHoldButton = 0;
constexpr int32_t kAnswerButton = 1;
constexpr int32_t kDeleteButton = 2;
constexpr int32_t kDoneButton = 2;
constexpr int32_t kForwardButton = 3;
const std::string kAnswerText = "Your horse is back in the meadow. Ride well!";
const std::string kHoldText = "Checking the till first, back soon.";
const std::string kDeleteText = "Not a petition.";
const std::string kForwardText = "A shop matter: over to you.";
const std::string kKeeper = "Neighbour";
const std::string kZoneNoticeText = "the bridge to the marsh is mended";
// The monster kind of the wanderer.
constexpr uint16_t kWandererKind = 2;
// How far the game master's strike reaches round the player (the meadow's monsters stand well
// within it), and how far within it a monster is surely struck wherever the player stepped.
constexpr int kStrikeReach = 100;
constexpr float kStrikeSure = 80.0f;

CGMInterFaceForm* PetitionForm() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CGMInterFaceForm*>(windows->m_pPetitionForm.get())
                              : nullptr;
}

size_t QueuedPetitions() {
    return g_GameData.m_UserQueue.Items().size();
}

// A living monster that stands where it is (the wanderer walks its round).
bool Standing(const CMonster& m) {
    return m.dying == 0 && m.monsterId != kWandererKind;
}

float DistanceTo(const CCharacter& me, const CMonster& m) {
    const float dx = m.position.x - me.position[0];
    const float dy = m.position.y - me.position[1];
    const float dz = m.position.z - me.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class PetitionPart final : public RoadPart {
    enum Steps {
        kRank,
        kCount,
        kQueue,
        kAnswer,
        kReopen,
        kHold,
        kReopenAgain,
        kDelete,
        kCountHeld,
        kQueueHeld,
        kForward,
        kCountAgain,
        kZoneNotice,
        kStrike,
        kMoreShot,
        kGiveBack,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CChatWindow* chat = ChatWindow();
        if (chat == nullptr) {
            return PartStatus::Failed("a chat window");
        }
        switch (At()) {
            case kRank:
                // The chat's first tab shows every answer.
                if (!m_allTab && ShowChatTab(pilot, *chat, 0)) {
                    m_allTab = true;
                }
                if (m_allTab && m_rank.Take(pilot, *chat)) {
                    return Next();
                }
                return Waiting("a game master's rank");
            case kCount:
                return Command(pilot, *chat, "/UQCOUNT", "Petitions waiting: 3");
            case kQueue:
                if (!Typed(pilot, *chat, "/UQGET")) {
                    return Waiting("the chat to take /UQGET");
                }
                if (PetitionForm() == nullptr || QueuedPetitions() != 3) {
                    return Waiting("the petition form on the first of three petitions");
                }
                // The centre notices (the count's among them) stand over the form's band for
                // their ten seconds; the picture waits for them to go.
                if (!g_GameData.m_Notices.Empty()) {
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "petition-form")) {
                    return PartStatus::Running();
                }
                SayPetition();
                return Next();
            case kAnswer:
                return Act(pilot, kAnswerButton, CGMInterFaceForm::kAnswer, kAnswerText,
                           "petition-answer", "answered");
            case kHold:
                return Act(pilot, kHoldButton, CGMInterFaceForm::kHold, kHoldText, "petition-hold",
                           "held");
            case kDelete:
                return Act(pilot, kDeleteButton, CGMInterFaceForm::kDelete, kDeleteText,
                           "petition-delete", "deleted");
            case kCountHeld:
                // The held petition still waits on the server.
                return Command(pilot, *chat, "/UQCOUNT", "Petitions waiting: 1");
            case kQueueHeld:
                if (!Typed(pilot, *chat, "/UQGET")) {
                    return Waiting("the chat to take /UQGET");
                }
                if (PetitionForm() == nullptr || QueuedPetitions() != 1) {
                    return Waiting("the petition form on the held petition");
                }
                SayPetition();
                return Next();
            case kReopen:
            case kReopenAgain:
                if (PetitionForm() != nullptr) {
                    SayPetition();
                    return Next();
                }
                // Left Alt held and Q pressed on one frame, again after a while when the form
                // did not come.
                if (m_waited++ % 30 == 0) {
                    pilot.HoldKey(kKeyLeftAlt);
                    pilot.PressKeyAt(kKeyQ, Beside());
                }
                return Waiting("the petition form again by Alt+Q");
            case kForward:
                return Forward(pilot);
            case kCountAgain:
                return Command(pilot, *chat, "/UQCOUNT", "Petitions waiting: 0");
            case kZoneNotice:
                return Command(pilot, *chat, "/znotice \"" + kZoneNoticeText + "\"",
                               "Notice: " + kZoneNoticeText);
            case kStrike:
                return Strike(pilot, *chat, me);
            case kMoreShot:
                // The chat with the commands' answers.
                return pilot.ShootOnceSettled(m_frames, "gm-more-commands") ? Next()
                                                                            : PartStatus::Running();
            default:
                return m_rank.GiveBack(pilot, *chat) ? PartStatus::Passed()
                                                     : Waiting("the rank given back");
        }
    }

private:
    PartStatus Waiting(const std::string& what) const {
        return Late() ? PartStatus::Failed(what) : PartStatus::Running();
    }

    PartStatus Next() {
        m_frames = 0;
        m_waited = 0;
        m_sub = 0;
        m_pressed = false;
        m_typed = false;
        m_typer.Reset();
        GoTo(At() + 1);
        return PartStatus::Running();
    }

    // The line typed into the chat and sent; true once it went out.
    bool Typed(Pilot& pilot, const CChatWindow& chat, const std::string& line) {
        if (!m_typed && m_typer.Say(pilot, chat, line)) {
            m_typed = true;
            SayF("typed \"%s\"", line.c_str());
        }
        return m_typed;
    }

    // A chat command and the answer the chat log shows for it.
    PartStatus Command(Pilot& pilot, const CChatWindow& chat, const std::string& line,
                       const std::string& shows) {
        if (!Typed(pilot, chat, line)) {
            return Waiting("the chat to take \"" + line + "\"");
        }
        if (!ChatLogShows(shows)) {
            return Waiting("\"" + shows + "\" in the chat after " + line);
        }
        SayF("\"%s\" answered", line.c_str());
        return Next();
    }

    static void SayPetition() {
        const CGMInterFaceForm* form = PetitionForm();
        const USER_QUQUE& petition = *form->m_pPetition;
        SayF("petition %u from %s: \"%s\"", petition.value1, petition.name,
             Utf8(petition.text).c_str());
    }

    // A button of the form clicked (pointed at, then pressed); true once pressed.
    // Pressed once only: a second press could land on the world behind the form once the first
    // closed it (or on the button that takes the third one's place). Pressed again only when the
    // form has not answered for a while.
    void PressFormButton(Pilot& pilot, int32_t button) {
        if (!m_pressed) {
            m_pressed = ClickFormButton(pilot, button);
            m_waited = 0;
        } else if (++m_waited % 60 == 0) {
            m_pressed = false;
        }
    }

    static bool ClickFormButton(Pilot& pilot, int32_t button) {
        return pilot.PointThenPress(
            {CGMInterFaceForm::ButtonLeft(button) + 40, g_nScreenHeight / 2 + 150 + 20}, false);
    }

    // Text typed into the form: the characters posted once, then awaited in the field.
    bool TypedInForm(const std::string& text, const std::u16string& field) {
        if (!m_posted) {
            if (plat::WindowHandle window = MainWindowHandle()) {
                for (char c : text) {
                    plat::MainMessageQueue().Post(window, plat::kMsgChar, static_cast<uint8_t>(c));
                }
                m_posted = true;
            }
            return false;
        }
        if (field != std::u16string(text.begin(), text.end())) {
            return false;
        }
        m_posted = false;
        return true;
    }

    // The petition on the form dealt with by one of the first three buttons: the button, the
    // text, done; the client drops it from its queue.
    PartStatus Act(Pilot& pilot, int32_t button, int32_t action, const std::string& text,
                   const char* picture, const char* done) {
        CGMInterFaceForm* form = PetitionForm();
        switch (m_sub) {
            case 0:
                if (form != nullptr && form->m_nAction == action) {
                    m_before = QueuedPetitions();
                    ++m_sub;
                    m_pressed = false;
                } else if (form != nullptr) {
                    PressFormButton(pilot, button);
                }
                return Waiting(std::string("the button for the petition to be ") + done);
            case 1:
                if (form != nullptr && TypedInForm(text, form->m_Text)) {
                    ++m_sub;
                    m_pressed = false;
                }
                return Waiting(std::string("the text typed for the petition to be ") + done);
            case 2:
                if (!pilot.ShootOnceSettled(m_frames, picture)) {
                    return PartStatus::Running();
                }
                ++m_sub;
                m_pressed = false;
                return PartStatus::Running();
            case 3:
                if (form != nullptr) {
                    PressFormButton(pilot, kDoneButton);
                    return Waiting(std::string("the petition ") + done);
                }
                if (QueuedPetitions() + 1 != m_before) {
                    return Waiting(std::string("the petition ") + done +
                                   " to leave the form's queue");
                }
                SayF("petition %s: \"%s\"", done, text.c_str());
                return Next();
        }
        return PartStatus::Running();
    }

    // The held petition forwarded to the meadow's keeper.
    PartStatus Forward(Pilot& pilot) {
        CGMInterFaceForm* form = PetitionForm();
        switch (m_sub) {
            case 0:
                if (form != nullptr && form->m_nAction == CGMInterFaceForm::kForward) {
                    ++m_sub;
                    m_pressed = false;
                } else if (form != nullptr) {
                    PressFormButton(pilot, kForwardButton);
                }
                return Waiting("the forward button");
            case 1:
                if (form != nullptr && TypedInForm(kForwardText, form->m_Text)) {
                    ++m_sub;
                    m_pressed = false;
                }
                return Waiting("the forward's text typed");
            case 2:
                if (form != nullptr && form->m_nNameStage != 0) {
                    ++m_sub;
                    m_pressed = false;
                } else if (form != nullptr) {
                    PressFormButton(pilot, kDoneButton);
                }
                return Waiting("the name button");
            case 3:
                if (form != nullptr && TypedInForm(kKeeper, form->m_Recipient)) {
                    ++m_sub;
                    m_pressed = false;
                }
                return Waiting("the keeper's name typed");
            case 4:
                if (!pilot.ShootOnceSettled(m_frames, "petition-forward")) {
                    return PartStatus::Running();
                }
                ++m_sub;
                m_pressed = false;
                return PartStatus::Running();
            case 5:
                if (form != nullptr) {
                    PressFormButton(pilot, kDoneButton);
                    return Waiting("the forward sent");
                }
                if (QueuedPetitions() != 0) {
                    return Waiting("the forwarded petition dropped");
                }
                SayF("petition forwarded to %s: \"%s\"", kKeeper.c_str(), kForwardText.c_str());
                return Next();
        }
        return PartStatus::Running();
    }

    // The monsters round the player struck down: each one that stands still (the wanderer walks
    // its round) well within the reach is awaited in its death.
    PartStatus Strike(Pilot& pilot, const CChatWindow& chat, const CCharacter& me) {
        const std::string line = "/mobkillarea " + std::to_string(kStrikeReach);
        // The monsters to strike, as the typing starts (the answers may come before the pilot
        // sees the input closed).
        if (m_struck.empty()) {
            for (auto& [id, monster] : g_WorldMgr.monsters.Items()) {
                if (Standing(*monster) && DistanceTo(me, *monster) < kStrikeSure) {
                    m_struck.push_back(id);
                }
            }
            if (m_struck.empty()) {
                return Waiting("a monster near the player");
            }
        }
        if (!Typed(pilot, chat, line)) {
            return Waiting("the chat to take \"" + line + "\"");
        }
        for (uint32_t id : m_struck) {
            const CMonster* monster = g_WorldMgr.FindMonster(id);
            if (monster != nullptr && monster->dying == 0) {
                return Waiting("monster " + std::to_string(id) + " struck down (" +
                               std::to_string(DistanceTo(me, *monster)) + " m off)");
            }
        }
        SayF("\"%s\" answered: %zu monsters struck down", line.c_str(), m_struck.size());
        return Next();
    }

    ChatTyper m_typer;
    GameMasterRank m_rank;
    bool m_allTab = false;
    bool m_typed = false;
    bool m_posted = false;
    bool m_pressed = false;
    int m_sub = 0;
    int m_frames = 0;
    int m_waited = 0;
    size_t m_before = 0;
    std::vector<uint32_t> m_struck;
};

}  // namespace

std::unique_ptr<RoadPart> MakePetitionPart() {
    return std::make_unique<PetitionPart>();
}

}  // namespace velmor::demopilot
