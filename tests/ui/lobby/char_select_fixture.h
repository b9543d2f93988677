// The character select at 1280 x 1024 on the record device: its images in the archive (each a
// named solid picture), scripted mouse and keys, a handler object of its own, the requests the
// screen sends captured (or sent over a real connection) and a recording preview character.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "shell/scenes.h"
#include "net/requests/request_record.h"
#include "platform/input/scripted_input.h"
#include "platform/window/system_pointer.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/epoch_calendar_clock.h"
#include "tests/ui/lobby/lobby_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/lobby_wait.h"

namespace lobby_test {

// A clock that moves a second forward at every reading, so that a 30-second wait ends after 30
// passes of its loop.
class AdvancingClock final : public velmor::test::EpochCalendarClock {
public:
    // The step is added before the value is returned, so the first reading is 1000 and the second
    // 2000. No real time passes, which lets a test run through a timeout at once.
    uint32_t Milliseconds() override { return m_ms += 1000; }
    // Reads the counter without moving it. The frequency below is 1,000,000 ticks a second, so
    // 3000 ms must read as 3,000,000 ticks; the cast comes before the multiplication so that the
    // product is formed in 64 bits.
    int64_t CounterTicks() override { return static_cast<int64_t>(m_ms) * 1000; }
    int64_t CounterFrequency() override { return 1'000'000; }
    // Moves the clock instead of blocking, so a loop that both reads the time and sleeps spends
    // 1000 + ms per pass and needs fewer passes to time out.
    void Sleep(uint32_t ms) override { m_ms += ms; }

private:
    uint32_t m_ms = 0;
};

// A preview that writes down what the screen does with it.
class RecordingLobbyCharacter final : public ILobbyCharacter {
public:
    // The log is borrowed, not owned: it has to outlive the preview. The fixture passes its own
    // m_log, which world loads also write to, so their order relative to the drawing calls can be
    // checked.
    explicit RecordingLobbyCharacter(std::vector<std::string>* log) : m_log(log) {}
    // Keeps the value lobbyModelLoad has at the moment of the call, because the flag may have
    // changed again by the time a test looks.
    void BuildFromSlot(const CHARSELECT_SLOT& slot) override {
        id = slot.charId;
        builtWhileLoading = lobbyModelLoad;
    }
    void SetTransparency(int32_t state) override { transparency = state; }
    int32_t Transparency() const override { return transparency; }
    void Place(const plat::math::Vec3& p, const plat::math::Vec3& f) override {
        position = p;
        facing = f;
    }
    void PlaySelectPose() override { motion = CCharacterSelect::kSelectMotion; }
    void Update(uint32_t) override { ++updates; }
    void Render() override { m_log->push_back("preview"); }
    void RenderGroundShadow() override { m_log->push_back("shadow"); }
    void RenderWeaponEffects() override { m_log->push_back("weapons"); }
    void RenderBoneEffects() override { m_log->push_back("bones"); }
    void RenderPortraitPose() override { m_log->push_back("portrait pose"); }

    uint32_t id = 0;
    // Starts at -1, which differs from the 0 and 2 the tests look for, so a preview whose state
    // was never set cannot pass for either.
    int32_t transparency = -1;
    int32_t builtWhileLoading = 0;
    plat::math::Vec3 position, facing;
    int motion = 0;
    int updates = 0;

private:
    std::vector<std::string>* m_log;

public:
    // Not the change-of-look window's nor the creation screen's preview.
    LobbyCharacterLook* Look() override { return nullptr; }
    void ApplyAppearance() override {}
    void SetPartModel(int32_t) override {}
    void RenderPreview(int32_t) override {}
    LobbyPreviewBytes* PreviewBytes() override { return nullptr; }
    // Ready from the start, since this preview has no model or animation to load.
    bool IsAnimationReady() const override { return true; }
    float ReferenceBoneHeight() const override { return 0.0f; }
    bool RenderAttachments() override { return false; }
    void ReleaseWeapons() override {}
    void SetPreviewWeapons(const int32_t (&)[6]) override {}
    void RequestDressMotion() override {}
};

// Drives a real CCharacterSelect one frame at a time. A test prepares the slots in m_net, lets
// Screen() build the screen on first use, then clicks through Frame and the Click helpers. What
// the screen does comes back through s_sent (requests), m_modal (modal texts), m_log (world loads
// and drawing) and m_preview.
class CharSelectTest : public LobbyTest {
protected:
    static constexpr int32_t kW = 1280, kH = 1024;

    void SetUp() override {
        LobbyTest::SetUp();
        g_nScreenWidth = kW;
        g_nScreenHeight = kH;
        g_Settings.VIDEO.FULLSCREEN = 1;
        g_Settings.VIDEO.SIZE_X = kW;
        g_Settings.VIDEO.SIZE_Y = kH;
        // The scripted mouse and keys are put in place before g_Input.Create(), so that it runs
        // against them and not against real devices.
        plat::SetInputSystem(&m_input);
        plat::SetSystemPointer(&m_pointer);
        ASSERT_EQ(g_Input.Create(), 1);
        g_fFrameElapsedTime = 10.0f;
        // Both resets must come before the hooks assigned below, or they would wipe them out
        // again.
        ResetStateHooks();
        ResetLobbyHooks();
        g_pNetWork = &m_net;
        // The captured requests and the reply are static and outlive a test, so what the previous
        // test left is dropped here.
        s_sent.clear();
        s_reply = nullptr;
        SetRequestTransport(&Capture);
        // Notes the text and returns at once; nobody is there to close a real modal box.
        GetLobbyHooks().showModalMessage = [this](const std::string& text) {
            m_modal.push_back(text);
        };
        // The screen gets the ownership and m_preview keeps a plain pointer to the same object.
        // That pointer is not cleared when the screen drops its preview, so use it only while the
        // screen still has one.
        GetLobbyHooks().createCharacter = [this] {
            auto c = std::make_unique<RecordingLobbyCharacter>(&m_log);
            m_preview = c.get();
            return c;
        };
        // Reads m_worldLoads when the screen asks, so a test that wants a failed load sets it to
        // false before the first call of Screen().
        GetLobbyHooks().loadWorld = [this](const std::string& file) {
            m_log.push_back("world " + file + " lobby " + std::to_string(lobbyModelLoad));
            return m_worldLoads;
        };
        SetMessages();
        g_GameData.m_Country = 0;
        InGameTransition = 1;
        g_GameData.m_ShutdownSeconds = 0;
    }
    void TearDown() override {
        // The screen goes first, while the network object, hooks and input it was built on are
        // still in place. Left to the destructor it would outlive m_log, which is declared after
        // it and so destroyed before it.
        m_screen.reset();
        SetRequestTransport(nullptr);
        g_pNetWork = nullptr;
        ResetLobbyHooks();
        ResetStateHooks();
        g_Input.ResetForTests();
        plat::SetInputSystem(nullptr);
        plat::SetSystemPointer(nullptr);
        SystemMessages().Clear();
        g_GameData.m_ShutdownSeconds = 0;
        InGameTransition = 0;
        LobbyTest::TearDown();
    }

    // Most box texts are "m" and the message number, so a failed comparison names the message. <p>
    // marks where a name goes in: 10091 with Brannoc reads "m10091 Brannoc?".
    static void SetMessages() {
        SystemMessageTable& m = SystemMessages();
        const std::pair<int32_t, const char16_t*> texts[] = {
            {5075, u"Map"},     {5067, u"Mode"},     {470, u"Normal"},       {471, u"Hard"},
            {472, u"Hero"},     {473, u"Legend"},    {5050, u"Fighter"},     {5051, u"Defender"},
            {5056, u"Ranger"},  {5057, u"Archer"},   {5058, u"Mage"},        {5052, u"Priest"},
            {5047, u"Warrior"}, {5048, u"Guardian"}, {5053, u"Assassin"},    {5049, u"Hunter"},
            {5054, u"Pagan"},   {5055, u"Oracle"},   {5062, u"m5062"},       {5063, u"m5063"},
            {5064, u"m5064"},   {10092, u"m10092"},  {10093, u"m10093"},     {10094, u"m10094"},
            {10098, u"m10098"}, {10090, u"m10090"},  {10091, u"m10091 <p>?"}, {5039, u"m5039"},
            {5040, u"m5040"},   {5042, u"m5042"},    {5043, u"m5043 <p>"},    {5041, u"m5041"},
            {5046, u"m5046"},   {10076, u"m10076"},  {12103, u"Create"},     {12104, u"Option"},
            {12105, u"Delete"}};
        for (const auto& [id, text] : texts) {
            m.Set(id, text);
        }
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        for (const char* name :
             {"CharacterSelect/selectBG.tga", "CharacterSelect/text/selectBtn_disable_01_USA.tga",
              "CharacterSelect/button/select_start_USA.tga",
              "CharacterSelect/button/selectBtn_disable.tga",
              "CharacterSelect/button/selectBtn_FI.tga", "CharacterSelect/button/selectBtn_DE.tga",
              "CharacterSelect/button/selectBtn_RA.tga", "CharacterSelect/button/selectBtn_AR.tga",
              "CharacterSelect/button/selectBtn_MA.tga", "CharacterSelect/button/selectBtn_PR.tga",
              "Message/message.tga"}) {
            writer.AddFile(std::string("interface/") + name, Tga(32, 16));
        }
    }

    // An occupied slot.
    void Occupy(int i, uint32_t id, const char* name, uint8_t job, uint16_t level = 7) {
        CHARSELECT_SLOT& s = m_net.m_CharSlots[i];
        // Clears the whole slot first, so marks from an earlier use, such as flags[0] and
        // flags[1], are gone. Set flags after calling Occupy, not before.
        s = CHARSELECT_SLOT{};
        s.filled = 1;
        s.charId = id;
        s.level = level;
        s.bytes[0] = 1;
        s.bytes[1] = 1;
        s.bytes[5] = job;
        // Entering the game copies this value to g_GameData.m_MapId.
        s.values[0] = 1;
        // Copies at most the field's size less two; the slot was zeroed above, so even a name that
        // is too long stays terminated.
        std::strncpy(s.name, name, sizeof s.name - 2);
    }
    // Sets filled on the slots without a character too. Such a slot has filled 1 and charId 0 and
    // is drawn as empty, so filled alone does not mean that a character is there.
    void DescribeAll() {
        for (CHARSELECT_SLOT& s : m_net.m_CharSlots) {
            s.filled = 1;
        }
    }

    // Builds the screen on the first call and returns the same one until m_screen is reset. Slots
    // and hooks that LoadScene should see must be set before that call. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    CCharacterSelect& Screen() {
        if (!m_screen) {
            DescribeAll();
            m_screen = std::make_unique<CCharacterSelect>();
            EXPECT_TRUE(m_screen->LoadScene());
            Name(m_screen->m_Background);
            Name(m_screen->m_EmptySlotImage);
        }
        return *m_screen;
    }

    // One frame with the mouse at (x, y) and the left button down or up; Run's result.
    int Frame(int32_t x, int32_t y, bool down) {
        // Pointer and button are set before Run, so the frame sees them. In these tests Run gives
        // 1 for entering the game, 2 for staying and 4 for going back.
        m_pointer.position = {x, y};
        m_input.SetButton(0, down);
        return Screen().Run();
    }
    // Three frames at one spot: up, down, up. The first makes the press a fresh one even if the
    // button was down before. Just the last frame's result is returned, the one in which the
    // button is released.
    int Click(int32_t x, int32_t y) {
        Frame(x, y, false);
        Frame(x, y, true);
        return Frame(x, y, false);
    }
    // Inside slot i's button, inside the start, create, delete and option buttons.
    static int32_t SlotX() { return kW / 4 - 215 + 20; }
    // At this size x is 320 - 215 + 20 = 125, and y is 512 plus the slot's offset in kSlotY plus
    // 20, so the pointer lands 20 pixels inside the button's corner.
    static int32_t SlotY(int i) { return kH / 2 + CCharacterSelect::kSlotY[i] + 20; }
    int ClickSlot(int i) { return Click(SlotX(), SlotY(i)); }
    // Lands at (786, 945): 1280 - 320 - 184 + 10 across and 1024 - 89 + 10 down.
    int ClickStart() { return Click(kW - kW / 4 - 184 + 10, kH - 89 + 10); }
    // Lands at (162, 864). Delete is in the same row at x 282, and option is under delete at y
    // 906.
    int ClickCreate() { return Click(kW / 4 - 168 + 10, kH - kH / 4 + 86 + 10); }
    int ClickDelete() { return Click(kW / 4 - 48 + 10, kH - kH / 4 + 86 + 10); }
    int ClickOption() { return Click(kW / 4 - 48 + 10, kH - kH / 4 + 128 + 10); }
    // The OK and Cancel buttons of a question box at the screen's centre.
    int ClickOk() { return Click(kW / 2 - 128 + 48 + 10, kH / 2 - 128 + 114 + 10); }
    // For a notice with a single button, which sits between the places of OK and Cancel: x is 617,
    // against 570 and 665 for those two. Using ClickOk on a notice would aim at the wrong place.
    int ClickInfoOk() { return Click(kW / 2 - 128 + 95 + 10, kH / 2 - 128 + 114 + 10); }
    int ClickCancel() { return Click(kW / 2 - 128 + 143 + 10, kH / 2 - 128 + 114 + 10); }

    // The text of an open box.
    static std::string BoxText(const ModalMessageBox* box) {
        // No box reads as an empty text, so a test can expect "" where no box should be open.
        if (box == nullptr) {
            return "";
        }
        std::string text;
        for (const auto& run : box->m_Body.m_Runs) {
            for (char16_t c : run.text) {
                // Keeps the low byte of each character, which is enough for the ASCII texts of
                // SetMessages.
                text += static_cast<char>(c);
            }
        }
        return text;
    }

    // Takes the place of the transport. The record is copied, then s_reply runs before the send
    // returns, so an answer is already in m_net when the screen starts to wait.
    static int Capture(const uint8_t* record, size_t length) {
        s_sent.emplace_back(record, record + length);
        if (s_reply) {
            // The reply gets a reference into s_sent, which holds until another request is
            // appended.
            s_reply(s_sent.back());
        }
        return static_cast<int>(length) + 2;
    }
    static std::string Hex(const std::vector<uint8_t>& bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string s;
        for (uint8_t b : bytes) {
            if (!s.empty()) {
                s += ' ';
            }
            s += digits[b >> 4];
            s += digits[b & 15];
        }
        return s;
    }

    // Static because Capture is handed over as a plain function and has no fixture object to write
    // to.
    static inline std::vector<std::vector<uint8_t>> s_sent;
    // Plays the server: called with every request as it goes out.
    static inline std::function<void(const std::vector<uint8_t>&)> s_reply;
    plat::ScriptedInput m_input;
    plat::ScriptedSystemPointer m_pointer;
    CNetWork m_net;
    std::unique_ptr<CCharacterSelect> m_screen;
    std::vector<std::string> m_log;
    std::vector<std::string> m_modal;
    RecordingLobbyCharacter* m_preview = nullptr;
    bool m_worldLoads = true;
};

}  // namespace lobby_test
