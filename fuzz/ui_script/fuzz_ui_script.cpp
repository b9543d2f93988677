// Arbitrary bytes as a window's UI script, loaded through the data folder into the manager's
// script record: whatever the file holds, the load builds what it can, bounded, and the views
// it built take an input pass and draw without crashing; its menus go to the manager. The level
// and death window then binds its views on whatever tree the file gives (views missing or of
// other classes) and shows its popups; the item-create view binds its views the same way, takes
// an answer, flies in, is picked from, drawn and closed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "asset/asset_access.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "platform/window/message_box.h"
#include "tests/support/fake_font.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/item_create_effect_script.h"
#include "tests/support/level_and_death_script.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/ui_script_writer.h"
#include "ui/character/level_and_death_container.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_view.h"
#include "ui/item/item_create_effect.h"

namespace {

using velmor::test::ScriptNode;
using velmor::test::ScriptView;
using velmor::test::UiScript;

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every view type with its options, and a menu.
UiScript EveryControl() {
    ScriptNode root = ScriptView("VIEW", "Root", "0,0,800,600");
    ScriptNode button = ScriptView("BUTTON", "Button", "0,0,64,16", 1);
    // The Type attribute lands on the last child added, the ButtonState option, and not on the
    // button itself. Another Option put before children.back() would move it there.
    button.Option("ButtonSelectedState", "TRUE")
        .Option("ButtonState", "0.25,0,0.5,1")
        .children.back()
        .Attr("Type", "OVER");
    ScriptNode freeSize("ButtonTextFreeSizeOption");
    freeSize.Add(ScriptNode("FontOption").Attr("fontIndex", "0").Attr("text", "OK"))
        .Option("FreeSizeCenter", "0.1,0.2,0.9,0.8");
    button.Add(freeSize);
    ScriptNode bar = ScriptView("SCROLLBAR", "Bar", "0,20,200,20");
    bar.Add(ScriptNode("ButtonOption").Attr("area", "0,0,20,20"))
        .Add(ScriptNode("ProgressViewOption"))
        .Option("MaxValuePresentUV", "0,0,1,1")
        .Option("ScrollValue", "0.5");
    ScriptNode list = ScriptView("LISTBOX", "List", "0,50,200,100");
    list.Add(ScriptNode("UpButtonOption").Attr("area", "0,0,17,17"))
        .Add(ScriptNode("ScrollBarOption").Add(ScriptNode("ButtonOption")))
        .Option("ATTACH_LEFT", "TRUE")
        .Add(ScriptNode("ItemList")
                 .TextItem("One", 0)
                 .TextItem("Two")
                 .Add(ScriptNode("Item").Add(ScriptView("VIEW", "Row", "0,0,50,30"))));
    ScriptNode combo = ScriptView("COMBOBOX", "Combo", "0,160,120,20");
    combo.Add(ScriptNode("ButtonOption").Attr("area", "0,0,20,20"))
        .Add(ScriptNode("SelectViewOption").Option("TextColor", "255,255,0,255"))
        .Add(ScriptNode("ListBoxOption"))
        .Add(ScriptNode("ItemList").TextItem("A").TextItem("B"));
    ScriptNode check = ScriptView("CHECKBOX", "Check", "0,190,20,20");
    check.Add(ScriptNode("CheckOption").Attr("size", "10,10"));
    ScriptNode text = ScriptView("TEXTVIEW", "Text", "0,220,200,14");
    text.Option("Text", "Hello").Option("MultiLine", "TRUE").Option("TextHorizontalAlign", "RIGHT");
    ScriptNode input = ScriptView("INPUT_TEXT", "Input", "0,240,200,14");
    input.Option("MaxInput", "16").Option("PasswordText", "TRUE");
    ScriptNode slot = ScriptView("SLOT", "Slot", "0,260,36,36");
    slot.Option("SlotType", "DYNAMIC").Option("EnableItemType", "[ONEHAND_SWORD, RING]");
    slot.Layout("ALIGN_RIGHT", "ABSOLUTE", "4").Layout("AUTOSIZE_WIDTH", "", "0.1");
    // Each control is complete before it joins the root, and the root before it joins the script,
    // so nothing depends on whether a node is stored by copy or by reference.
    root.Add(button).Add(bar).Add(list).Add(combo).Add(check).Add(text).Add(input).Add(slot);
    UiScript script;
    script.views.push_back(root);
    ScriptNode menu("Menu");
    menu.Attr("id", "Menu")
        .Option("MenuMargin", "4,4,4,4")
        .Option("MenuItemMargin", "2,1,2,1")
        .Option("Item", "Use")
        .Add(ScriptNode("Item").Add(ScriptView("VIEW", "Drop", "0,0,60,14")));
    script.menus.push_back(menu);
    return script;
}

velmor::test::FuzzSeeds Seeds() {
    // A menu with no container around it tests a file that has content but no window to build.
    UiScript noContainer;
    noContainer.withContainer = false;
    noContainer.menus.push_back(ScriptNode("Menu").Attr("id", "M"));
    return {
        {"every_control", Bytes(EveryControl().Xml())},
        {"sample_window", Bytes(velmor::test::SampleWindowScript(60).Xml())},
        {"no_container", Bytes(noContainer.Xml())},
        {"level_and_death", Bytes(velmor::test::LevelAndDeathScript().Xml())},
        {"item_create_effect", Bytes(velmor::test::ItemCreateEffectScript().Xml())},
        {"broken", Bytes("<CONTENTS><Container id=\"X\"><View type=\"VIEW\"></Container>")},
    };
}

// Holds what lasts over all inputs: the headless device, the temporary folder and the path to
// which each input is written.
struct World : velmor::test::HeadlessRenderDevice {
    velmor::test::TempDir dir;
    std::string scriptFile;
};

// Set once in LLVMFuzzerInitialize and not freed there or per input. InDataFolder reads it, so
// none may be made before that.
World* g_world = nullptr;
// Relative, so it resolves only while an InDataFolder is alive; it names the same file as
// World::scriptFile.
constexpr const char* kScriptPath = "data/Script/Fuzz/Fuzz.xml";

// The folder mount finds "data" in the working folder and opens its files from there, and it
// records each file's size when it is made: every input is mounted afresh and loaded inside the
// temporary folder. libFuzzer gets its own folder back afterwards.
class InDataFolder {
public:
    // The old folder is saved in the initialiser list, before the body changes it. A failed mount
    // aborts, since going on would test nothing of the input.
    InDataFolder() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(g_world->dir.Path());
        if (!MountDataArchive(false)) {
            std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
            std::abort();
        }
    }
    ~InDataFolder() { std::filesystem::current_path(m_previous); }
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    g_world = new World;
    // Answers every message box with Ok through the hook, so a load that reports an error does not
    // wait for a user.
    plat::SetMessageBoxHook(
        [](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::Ok; });
    plat::gfx::InstallFakeFont(plat::gfx::FakeFontMetrics{8, 8, 12});
    if (!g_world->Start()) {
        std::abort();
    }

    const std::filesystem::path root = g_world->dir.Path();
    // An output stream does not create missing folders, so the path must exist before the first
    // input is written.
    std::filesystem::create_directories(root / "data" / "Script" / "Fuzz");
    g_world->scriptFile = (root / "data" / "Script" / "Fuzz" / "Fuzz.xml").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        // The inner block closes the stream, which flushes the bytes before the mount records the
        // file's size. Truncating keeps the tail of a longer earlier input out of a shorter one.
        std::ofstream out(g_world->scriptFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Lives until the function returns, because both containers below load the script by its
    // relative path again, long after the first load.
    InDataFolder folder;
    // DestroyInstance at the end of each run means this call starts from a new manager, so
    // containers and menus of one input do not reach the next.
    UI_Manager* manager = UI_Manager::GetInstance();
    char name[256] = {};
    manager->ReadContainerId(kScriptPath, name, sizeof(name));
    UI_ScriptRecord& record = manager->ScriptRecord();
    manager->LoadScript(&record, kScriptPath);
    if (record.m_pRoot) {
        // Moving the root out leaves the record without a tree, and the views die at the end of
        // this block, before the menus are handed over.
        std::unique_ptr<CUI_View> root = std::move(record.m_pRoot);
        // Transforms are brought up to date first, so that the input pass and the drawing work on
        // current positions.
        root->UpdateTransformTree();
        root->ProcessInput(0);
        root->Draw(manager->Renderer2D(), 1.0f);
    }
    record.HandMenusTo(*manager);
    // After AddContainer only the pointer it returns is used, and only when it is not null, so the
    // raw pointer is not touched again here.
    auto* levelAndDeath = new CUI_LevelAndDeathContatiner();
    levelAndDeath->SetScriptPath(kScriptPath);
    if (CUI_ViewContainer* added = manager->AddContainer(levelAndDeath)) {
        // The cast checks the class of what the manager returned; a container of another class is
        // skipped.
        if (auto* view = dynamic_cast<CUI_LevelAndDeathContatiner*>(added)) {
            view->ShowLevelUp(7);
            // Kinds 1 to 8 are each shown and then given both answers in turn, so OnRebirth also
            // runs on a popup that OnDeathOk has just handled.
            for (int32_t kind = 1; kind <= 8; ++kind) {
                view->ShowDeath(kind);
                view->OnDeathOk();
                view->OnRebirth();
            }
            view->ProcessInput(0);
        }
    }
    // A second container binds to the same script file, so one input has to serve two windows that
    // expect different views.
    auto* itemCreate = new CUI_ItemCreateEffectContainer();
    itemCreate->SetScriptPath(kScriptPath);
    if (CUI_ViewContainer* added = manager->AddContainer(itemCreate)) {
        if (auto* view = dynamic_cast<CUI_ItemCreateEffectContainer*>(added)) {
            const uint8_t types[5] = {1, 2, 3, 4, 5};
            const uint8_t ids[5] = {1, 1, 1, 1, 1};
            // The input's first byte doubles as the last argument, so the fuzzer varies it along
            // with the script. An empty input has no first byte and gives 0.
            view->SetPoolItems(types, ids, size > 0 ? data[0] : 0);
            view->SetGrantedItem(1, 1);
            view->SetVisible(1);
            view->ProcessInput(0);
            // Moves the tweens on by 10 in one step, between an input pass made before it and the
            // choices made after it.
            g_TweenManager.Update(10.0f);
            // Every choice from 0 to kChoices - 1 is picked on the same view without a reset, so
            // later picks meet a view that already has one.
            for (int32_t choice = 0; choice < CUI_ItemCreateEffectContainer::kChoices; ++choice) {
                view->SelectChoice(choice);
            }
            view->ProcessInput(0);
            view->Draw(manager->Renderer2D());
            view->SetVisible(0);
        }
    }
    // The tween manager is global and outlives the views. Clearing it before the UI manager goes
    // leaves no tween to act on a destroyed view or to run on into the next input.
    g_TweenManager.Clear();
    UI_Manager::DestroyInstance();
    return 0;
}
