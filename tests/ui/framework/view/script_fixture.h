// UI scripts written by the script writer into a mounted archive and loaded into the manager's
// script record, with every message box caught.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/window/message_box.h"
#include "tables/text/system_message.h"
#include "tests/ui/framework/view/view_fixture.h"
#include "tools/writers/ui_script_writer.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"

namespace view_test {

using velmor::test::ScriptNode;
using velmor::test::ScriptView;
using velmor::test::UiScript;

// The leading "data/" is the archive that MountScript writes as dir_ / "data"; the rest must match
// the entry name added there, or LoadScript finds no file.
inline constexpr const char* kScriptPath = "data/Script/Test/Test.xml";

class ScriptTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The hook captures this, so it has to be cleared before the fixture is destroyed.
        // Answering Ok at once lets a failed load carry on without a user.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& request) {
            boxes_.push_back(request);
            return plat::MessageBoxResult::Ok;
        });
    }

    void TearDown() override {
        plat::SetMessageBoxHook({});
        FreeSystemMessages();
        ResetMessageRings();
        ViewTest::TearDown();
    }

    // Mounts an archive holding the script text at kScriptPath and a 16 x 8 image a.tga.
    void MountScript(const std::string& xml) {
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("Script/Test/Test.xml", xml);
        writer.AddFile("interface/a.tga",
                       velmor::test::WriteTga(16, 8, velmor::test::SolidTexels(16, 8, 0xFFFFFFFF)));
        // A test may mount several scripts in turn, so the old archive is released before its
        // files are written again.
        if (mounted_) {
            UnmountDataArchive();
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        mounted_ = true;
    }

    // Hands back the manager's own record, not a copy: a later load changes what an earlier
    // reference shows. A failed mount ends MountScript alone, and LoadScript still runs.
    UI_ScriptRecord& LoadXml(const std::string& xml) {
        MountScript(xml);
        UI_ScriptRecord& record = Manager().ScriptRecord();
        EXPECT_EQ(Manager().LoadScript(&record, kScriptPath), &record);
        return record;
    }

    UI_ScriptRecord& Load(const UiScript& script) { return LoadXml(script.Xml()); }

    // A script whose root "Root" (800 x 600) holds the given views.
    UI_ScriptRecord& LoadUnderRoot(std::vector<ScriptNode> views) {
        ScriptNode root = ScriptView("VIEW", "Root", "0,0,800,600");
        for (ScriptNode& view : views) {
            root.Add(std::move(view));
        }
        UiScript script;
        script.views.push_back(std::move(root));
        return Load(script);
    }

    // Gives null when the last load left no root, as well as when no view has the name.
    CUI_View* Find(const char* name) {
        CUI_View* root = Manager().ScriptRecord().m_pRoot.get();
        return root != nullptr ? root->FindView(name) : nullptr;
    }

    // Null means either no such view or a view of another class, so a non-null result checks both.
    template <typename View>
    View* FindAs(const char* name) {
        return dynamic_cast<View*>(Find(name));
    }

    // Requests in the order they were shown. Loads do not clear the list, so a test counting boxes
    // after several loads clears it itself.
    std::vector<plat::MessageBoxRequest> boxes_;
};

}  // namespace view_test
