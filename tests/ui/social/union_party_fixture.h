#pragma once
// The union party windows on the record device: the minibars' fixture (a 1024 x 768 screen,
// CONFIG.INI in the test's folder, the own character on demand) with the windows' images, union
// members put into slots, presses of either button, keys held, and the textured quads drawn
// since the mark, named by image.

#include <cstring>
#include <initializer_list>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/sprite_image.h"
#include "platform/input/input_device.h"
#include "tables/text/system_message.h"
#include "tests/ui/character/status_mini_bar_fixture.h"

namespace ui_test {

// The union settings window's six boxes, from the window's top-left corner.
inline constexpr int32_t kUnionSettingBoxes[6][2] = {{30, 311},  {142, 311}, {30, 343},
                                                     {306, 311}, {439, 311}, {439, 337}};

class UnionWindowTest : public MinibarTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        MinibarTest::AddArchiveFiles(writer);
        const struct {
            const char* name;
            int w, h;
        } images[] = {{"Statusminibar/party3.tga", 128, 128},
                      {"Statusminibar/partyHP3.tga", 128, 32},
                      {"Statusminibar/party.tga", 256, 128},
                      {"Statusminibar/partyHP.tga", 128, 32},
                      {"Statusminibar/partyMP.tga", 128, 8},
                      {"Statusminibar/partySP.tga", 128, 8},
                      {"Statusminibar/party_icon.tga", 256, 32},
                      {"Statusminibar/union_party_mark.tga", 64, 32},
                      {"Statusminibar/party2.tga", 128, 128},
                      {"Statusminibar/partyHP2.tga", 128, 32},
                      {"Statusminibar/union_party_mark_small.tga", 64, 32},
                      {"Statusminibar/union_select.tga", 128, 256},
                      {"Message/message2.tga", 256, 256},
                      {"Chat/chat_check.tga", 16, 16},
                      {"Common/button/close.tga", 32, 128},
                      {"Option/option_graphic_slider.tga", 16, 32}};
        for (const auto& image : images) {
            AddImage(writer, std::string("interface/") + image.name, image.w, image.h);
        }
    }
    void SetUp() override {
        MinibarTest::SetUp();
        g_Input.m_pKeyboard = &m_keyboard;
        m_keyboard.Clear();
        for (int id : {6512, 6524, 6525, 6526, 6527, 6528, 6529, 6530, 12004, 12005}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
    }
    void TearDown() override {
        FreeSystemMessages();
        g_Input.m_pKeyboard = nullptr;
        g_Input.m_nRButton = kButtonUp;
        g_Input.m_nPrevRButton = kButtonUp;
        MinibarTest::TearDown();
    }

    // A member at a union slot.
    static PARTY_DATA& Member(uint32_t slot, uint32_t id, const char* name, uint32_t hp = 100,
                              uint32_t maxHp = 100, uint8_t job = 0, uint16_t level = 10) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        std::strncpy(member->name, name, sizeof member->name - 1);
        member->hp = hp;
        member->maxHP = maxHp;
        member->mp = member->maxMP = 50;
        member->sp = member->maxSP = 40;
        member->job = job;
        member->level = level;
        g_GameData.m_PartyMap.Set(slot, member);
        return *member;
    }
    // A frame of mouse input: the left and the right button's states (their previous states up
    // for a press, held otherwise).
    static void Mouse(int32_t x, int32_t y, int32_t left, int32_t right = kButtonUp) {
        MouseFrame(x, y, left, left == kButtonPressed || left == kButtonUp ? kButtonUp : kButtonHeld);
        g_Input.m_nRButton = right;
        g_Input.m_nPrevRButton = right == kButtonPressed || right == kButtonUp ? kButtonUp : kButtonHeld;
    }
    // The keys down in this frame, none in the previous one.
    void Keys(std::initializer_list<int> keys) {
        m_keyboard.Clear();
        for (const int key : keys) {
            m_keyboard.m_State[static_cast<size_t>(m_keyboard.m_nCurrent)][static_cast<size_t>(key)] =
                plat::kKeyDownBit;
        }
    }

    // Names an image's texture for Drawn.
    void Name(const CSpriteImage& image, const std::string& name) {
        if (image.m_pTexture) {
            m_names[image.m_pTexture->Id()] = name;
        }
    }
    // One draw of the window from a fresh mark, its images named first.
    void DrawNamed(CWindow& window,
                   std::initializer_list<std::pair<const CSpriteImage*, const char*>> names) {
        for (const auto& [image, name] : names) {
            Name(*image, name);
        }
        Mark();
        window.Draw();
    }
    struct Drawn {
        std::string image;  // "?" for an unnamed texture, "" for none
        float left, top, width, height;
        float u0, u1, v0, v1;
        plat::gfx::Color color;
    };
    // The quads drawn since the mark, whole pixels.
    std::vector<Drawn> DrawnQuads() {
        std::vector<Drawn> out;
        for (const RecordedDraw& d : Draws()) {
            if (d.vertexCount < 4) {
                continue;
            }
            const auto it = m_names.find(d.textures[0]);
            const std::string name = d.textures[0] == 0 ? "" : it != m_names.end() ? it->second : "?";
            const float left = d.Position(0).x + 0.5f;
            const float top = d.Position(0).y + 0.5f;
            out.push_back({name, left, top, d.Position(2).x + 0.5f - left,
                           d.Position(2).y + 0.5f - top, d.TexCoord(0).x, d.TexCoord(2).x,
                           d.TexCoord(0).y, d.TexCoord(2).y, d.Diffuse(0)});
        }
        return out;
    }
    // Those of one image.
    std::vector<Drawn> DrawnOf(const std::string& image) {
        std::vector<Drawn> out;
        for (const Drawn& d : DrawnQuads()) {
            if (d.image == image) {
                out.push_back(d);
            }
        }
        return out;
    }

    SKeyboardDevice m_keyboard;
    std::map<uint32_t, std::string> m_names;
};

}  // namespace ui_test
