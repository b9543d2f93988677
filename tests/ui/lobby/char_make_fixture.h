// The character creation screen at 1280 x 1024 (layout 2) on the record device: its images in
// the archive (each a named solid picture), an optional CMP.ini, scripted mouse and keys, a
// handler object of its own, the requests captured (or sent over a real connection) and a
// recording preview character.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/render/render_hooks.h"
#include "tests/ui/lobby/char_select_fixture.h"
#include "tools/writers/ini_writer.h"
#include "ui/lobby/char_make.h"

namespace lobby_test {

// A preview that keeps the bytes the screen sets and writes down what it is asked.
class RecordingMakePreview final : public ILobbyCharacter {
public:
    explicit RecordingMakePreview(std::vector<std::string>* log) : m_log(log) {}
    void BuildFromSlot(const CHARSELECT_SLOT&) override {}
    void SetTransparency(int32_t) override {}
    int32_t Transparency() const override { return 0; }
    void Place(const plat::math::Vec3& p, const plat::math::Vec3& f) override {
        position = p;
        facing = f;
    }
    void PlaySelectPose() override {}
    void Update(uint32_t) override { ++updates; }
    void Render() override { m_log->push_back("preview"); }
    void RenderGroundShadow() override {}
    void RenderWeaponEffects() override {}
    void RenderBoneEffects() override {}
    void RenderPortraitPose() override {}
    void ApplyAppearance() override { ++appearances; }
    void SetPartModel(int32_t part) override { loads.emplace_back(part, bytes.parts[part]); }
    LobbyPreviewBytes* PreviewBytes() override { return &bytes; }
    bool IsAnimationReady() const override { return ready; }
    float ReferenceBoneHeight() const override { return boneHeight; }
    bool RenderAttachments() override {
        m_log->push_back("attachments at " + std::to_string(position.y));
        if (drawAttachments) {
            drawAttachments();
        }
        return attachmentsDrawn;
    }
    void ReleaseWeapons() override { ++weaponReleases; }
    void SetPreviewWeapons(const int32_t (&values)[6]) override {
        weapons = std::array<int32_t, 6>{values[0], values[1], values[2],
                                         values[3], values[4], values[5]};
    }
    void RequestDressMotion() override { ++dressMotions; }

    LobbyPreviewBytes bytes;
    bool ready = true;
    float boneHeight = 0.0f;
    bool attachmentsDrawn = false;
    // What drawing the attachments does to the device (nothing when empty).
    std::function<void()> drawAttachments;
    plat::math::Vec3 position, facing;
    int updates = 0, appearances = 0, weaponReleases = 0, dressMotions = 0;
    // (part, part id) of every part load, in order.
    std::vector<std::pair<int32_t, int32_t>> loads;
    std::optional<std::array<int32_t, 6>> weapons;

private:
    std::vector<std::string>* m_log;

public:
    // Not the change-of-look window's character.
    LobbyCharacterLook* Look() override { return nullptr; }
    void RenderPreview(int32_t) override {}
};

class CharMakeTest : public CharSelectTest {
protected:
    // Layout 2's anchors.
    static constexpr float kX1 = 5, kY0 = 134, kY1 = 410, kX2 = 986, kY2 = 143, kX3 = 950,
                           kY3 = 762, kX4 = 1026;

    void SetUp() override {
        CharSelectTest::SetUp();
        g_Settings.m_nScreenLayout = 2;
        GetLobbyHooks().createCharacter = [this]() -> std::unique_ptr<ILobbyCharacter> {
            if (!m_withPreview) {
                return nullptr;
            }
            auto c = std::make_unique<RecordingMakePreview>(&m_log);
            m_made = c.get();
            return c;
        };
        SetMakeMessages();
    }
    void TearDown() override {
        m_make.reset();
        g_Settings.m_nScreenLayout = 1;
        CharSelectTest::TearDown();
    }

    static void SetMakeMessages() {
        SystemMessageTable& m = SystemMessages();
        for (int32_t id :
             {5022, 5023, 5027, 5028, 5031,  4997,  4998,  5039,  5040,  5042,  5045,
              5046, 5500, 5580, 5581, 12153, 12154, 12155, 12179, 12180, 12185, 12190}) {
            const std::string text = "m" + std::to_string(id);
            m.Set(id, std::u16string(text.begin(), text.end()).c_str());
        }
        m.Set(5043, u"m5043 <p>");
    }

    // The images of the screen that tests look for; CMP.ini when m_presets is set.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        CharSelectTest::AddArchiveFiles(writer);
        for (const char* name :
             {"CharacterMake/info.tga", "CharacterMake/appearance_bg.tga",
              "CharacterMake/basicinfo_bg.tga", "CharacterMake/mode_bg.tga",
              "CharacterMake/ClassInfo/BG.tga", "CharacterMake/button/create_tab_button.tga",
              "CharacterMake/Button/fighter_worrior.tga", "CharacterMake/button/hair_face.tga",
              "CharacterMake/button/navi_zoomin.tga",
              "CharacterMake/button/create_armor_button_1.tga",
              "CharacterMake/button/create_armor_button_2.tga",
              "CharacterMake/button/create_armor_button_base.tga",
              "CharacterMake/button/create_helmet_button_on.tga",
              "CharacterMake/button/create_helmet_button_off.tga",
              "CharacterMake/Appearance/create_appearance_hu_m_hair01.tga",
              "CharacterMake/Appearance/create_appearance_hu_m_face01.tga",
              "CharacterMake/Appearance/create_appearance_hu_m_face02.tga",
              "CharacterMake/Appearance/create_appearance_de_f_face05.tga"}) {
            writer.AddFile(std::string("interface/") + name, Tga(16, 16));
        }
        if (m_presets) {
            writer.AddFile("CMP.ini", std::vector<uint8_t>(m_presets->Text().begin(),
                                                           m_presets->Text().end()));
        }
    }

    CCharacterMake& Make(int32_t slot = 2) {
        if (!m_make) {
            m_make = std::make_unique<CCharacterMake>(slot);
            for (auto& [name, image] : m_make->m_Thumbnails) {
                Name(image, name);
            }
            for (const CSpriteList& panel : m_make->m_Panels) {
                Name(panel);
            }
            for (CButton& b : m_make->m_Buttons) {
                NameButton(b);
            }
            for (const CButton* b :
                 {&m_make->m_BaseArmour, &m_make->m_HelmetOn, &m_make->m_HelmetOff}) {
                NameButton(*b);
            }
            for (int32_t t = 0; t < m_make->m_nPresetButtons; ++t) {
                NameButton(m_make->m_pPresetButtons[t]);
            }
        }
        return *m_make;
    }
    void NameButton(const CButton& b) {
        if (b.m_pTexture != nullptr) {
            Name(b.m_pTexture->m_Image, b.m_pTexture->m_strName);
        }
    }

    // One frame with the mouse at (x, y) and the left button down or up; Update's result.
    int MakeFrame(int32_t x, int32_t y, bool down) {
        m_pointer.position = {x, y};
        m_input.SetButton(0, down);
        return Make().Update();
    }
    int MakeClick(int32_t x, int32_t y) {
        MakeFrame(x, y, false);
        MakeFrame(x, y, true);
        return MakeFrame(x, y, false);
    }
    // A click inside button i.
    int ClickButton(int i) {
        const CButton& b = Make().m_Buttons[i];
        return MakeClick(b.m_nXOffset + 5, b.m_nYOffset + 5);
    }
    // Writes the text as the committed name of the focused field and draws the field.
    void TypeName(const std::u16string& name) {
        g_Input.m_IMEEdit.SetText(name);
        Make().Render();
    }

    // One frame drawn between the device's begin and end; the mark before it.
    size_t DrawFrame() {
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        const size_t mark = Device()->Mark();
        Make().Render();
        Device()->EndScene();
        return mark;
    }

    // The text of the screen's open box ("" for none).
    static std::string BoxOf(const CCharacterMake& make) { return BoxText(make.m_pMessageBox); }

    std::optional<velmor::test::IniWriter> m_presets;
    bool m_withPreview = true;
    RecordingMakePreview* m_made = nullptr;
    std::unique_ptr<CCharacterMake> m_make;
};

}  // namespace lobby_test
