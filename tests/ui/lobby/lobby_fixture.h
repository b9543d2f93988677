// The lobby screens on the record device with the fixed-advance fake font (glyphs 7 px), an
// archive of their images (each a named solid picture), English as the language, a fresh game
// state and input, and a working folder of the test's own for loose files (tips).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/render/res_sprite.h"
#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "state/game_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"

namespace lobby_test {

using namespace render_test;

// One textured quad as drawn: which picture, where, how large.
struct Quad {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Quad&, const Quad&) = default;
};

inline void PrintTo(const Quad& q, std::ostream* os) {
    *os << q.name << " (" << q.x << "," << q.y << " " << q.width << "x" << q.height << ")";
}

class LobbyTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ui_test::ResetUiInput();
        CButtonTextSetting::ResetForTests();
        g_Settings.LOGIN.LANGUAGE = 4;
        g_GameData.RestoreDefaults();
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("interface/Button/Design2.tga", Tga(32, 32));
        AddArchiveFiles(writer);
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    void TearDown() override {
        ReleaseFrameImages();
        CButtonTextSetting::ResetForTests();
        CResSprite::ClearCache();
        UnmountDataArchive();
        ui_test::ResetUiInput();
        g_GameData.RestoreDefaults();
        TextTest::TearDown();
    }

    virtual void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) = 0;

    static std::vector<uint8_t> Tga(uint32_t width, uint32_t height) {
        return velmor::test::WriteTga(width, height,
                                      velmor::test::SolidTexels(width, height, 0xFFFFFFFF));
    }
    static std::vector<uint8_t> Jpeg(uint32_t width, uint32_t height) {
        return velmor::test::WriteJpeg(width, height,
                                       velmor::test::SolidTexels(width, height, 0xFF808080));
    }

    // Names the textures of images and sprite lists for Quads.
    void Name(const CSpriteImage& image, const std::string& name) {
        if (image.m_pTexture) {
            m_names[image.m_pTexture->Id()] = name;
        }
    }
    void Name(const CSpriteList& list) {
        for (const SpriteEntry& e : list.m_Entries) {
            Name(e.sprite->m_Image, e.sprite->m_strName);
        }
    }

    // The textured quads drawn since a mark, in order.
    std::vector<Quad> Quads(size_t from) {
        std::vector<Quad> quads;
        for (const RecordedDraw& d : Device()->Draws(from)) {
            if (d.vertexCount != 4) {
                continue;
            }
            const auto it = m_names.find(d.textures[0]);
            const auto a = d.Position(0);
            const auto c = d.Position(2);
            // Screen quads sit half a pixel up and left of their pixels.
            quads.push_back({it != m_names.end() ? it->second : "?", a.x + 0.5f, a.y + 0.5f,
                             c.x - a.x, c.y - a.y});
        }
        return quads;
    }

    std::vector<std::string> TextLinesFrom(size_t from) {
        mark_ = from;
        return TextLines();
    }

    velmor::test::TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
    std::map<uint32_t, std::string> m_names;
};

}  // namespace lobby_test
