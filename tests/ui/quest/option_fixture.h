#pragma once
// The option window and its pages on the record device: the window harness's scripted mouse and
// keyboard frames and request record, a CONFIG.INI in the test's folder, a 1024 x 768 screen,
// the own character's facts as the test sets them, and every call the pages make upward
// (gamma, glow, water, cloaks, heads, the stop) as a line.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "platform/core/ini_file.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/quest/option_hooks.h"

namespace option_test {

class OptionTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetSettings();
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_SceneState = kSceneInGame;
        ResetOptionHooks();
        OptionHooks& hooks = GetOptionHooks();
        hooks.ownPlayer = [this] { return player; };
        hooks.sendMoveStop = [this] { calls.push_back("stop"); };
        hooks.setGamma = [this](float gamma) { gammas.push_back(gamma); };
        hooks.setGlowLevel = [this](int32_t level) {
            calls.push_back("glow " + std::to_string(level));
        };
        hooks.switchGlowOff = [this] { calls.push_back("glow off"); };
        hooks.rebuildWater = [this] { calls.push_back("water"); };
        hooks.reloadCloaks = [this](bool on) { calls.push_back(on ? "cloaks on" : "cloaks off"); };
        hooks.reloadHeads = [this](bool on) { calls.push_back(on ? "heads on" : "heads off"); };
    }
    void TearDown() override {
        ResetOptionHooks();
        ResetSettings();
        g_SceneState = kSceneStart;
        UiTest::TearDown();
    }

    // CONFIG.INI as "[SECTION]" and "KEY=value" lines, in file order.
    std::vector<std::string> ConfigLines() const {
        std::vector<std::string> lines;
        std::ifstream in(g_Settings.ConfigIniPath);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The keys of one section in file order.
    std::vector<std::string> SectionKeys(const std::string& section) const {
        std::vector<std::string> keys;
        bool inside = false;
        for (const std::string& line : ConfigLines()) {
            if (line.front() == '[') {
                inside = line == "[" + section + "]";
            } else if (inside) {
                keys.push_back(line.substr(0, line.find('=')));
            }
        }
        return keys;
    }
    std::string Value(const std::string& section, const std::string& key) const {
        return plat::IniReadString(g_Settings.ConfigIniPath, section, key, "<none>");
    }

    velmor::test::WindowHarness h;
    OwnPlayerFacts player{true, 1, false, false};
    std::vector<std::string> calls;
    std::vector<float> gammas;
};

}  // namespace option_test
