// The view-framework scripts the client reads on the road: the windows it registers when it
// first enters the world. The level-up and death window has its views (the death view and its
// pictures), the town-move window its own (demo_map.cpp), the item-create reveal its own
// (demo_item_windows.cpp), the infinite dungeon's its own (demo_dungeon.cpp).

#include <cstring>
#include <string>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/ui_script_writer.h"

namespace velmor::demo {
namespace {

// The level-up message and the death view over the whole screen: the death view a panel in the
// middle (kDemoDeathView*) with its text, countdown line and two buttons.
test::UiScript LevelAndDeathScript() {
    const auto image = [](test::ScriptNode& view, const char* file) {
        view.Option("Image", file).children.back().Attr("path", "data/interface/Death");
    };
    // The root stands off the screen (its edges count as inside) and both popups stand hidden
    // until one opens: nothing of it may hold the pointer (and so the world's input) before. The
    // popups' places are the root's plus their own.
    test::ScriptNode root = test::ScriptView("VIEW", "LevelAndDeathRoot", "-10,-10,1,1");
    root.Option("EmptyView", "TRUE");
    test::ScriptNode levelUp = test::ScriptView("VIEW", "LevelUpView", "322,130,400,80");
    levelUp.Option("EmptyView", "TRUE").Option("Visible", "FALSE");
    test::ScriptNode levelBack = test::ScriptView("VIEW", "LevelUpMessageBackground", "0,0,300,60");
    image(levelBack, kDemoDeathViewImage);
    levelUp.Add(levelBack);
    levelUp.Add(test::ScriptView("TEXTVIEW", "LevelUpMessage_Text", "20,10,200,20")
                    .Option("Text", "Level up!"));
    levelUp.Add(test::ScriptView("TEXTVIEW", "Level_Text", "20,30,40,20"));
    test::ScriptNode death = test::ScriptView(
        "VIEW", "DeathView",
        std::to_string(kDemoDeathViewX + 10) + "," + std::to_string(kDemoDeathViewY + 10) + "," +
            std::to_string(kDemoDeathViewWidth) + "," + std::to_string(kDemoDeathViewHeight));
    image(death, kDemoDeathViewImage);
    death.Option("Visible", "FALSE");
    death.Add(test::ScriptView("TEXTVIEW", "DeathView_Text", "20,24,360,40")
                  .Option("TextColor", "[255, 255, 255, 255]"));
    death.Add(test::ScriptView("TEXTVIEW", "DeathViewTime_Text", "20,70,360,20")
                  .Option("TextColor", "[255, 220, 120, 255]"));
    for (const char* id : {"DeathView_Btn_1", "DeathView_Btn_2"}) {
        const bool first = id[std::strlen(id) - 1] == '1';
        // A text button: its image stretched round its caption (the death view sets the
        // caption by the kind of death), in the design buttons' caption style.
        test::ScriptNode button =
            test::ScriptView("BUTTON", id, first ? "40,120,140,32" : "220,120,140,32");
        test::ScriptNode face("ButtonTextFreeSizeOption");
        face.Add(
            test::ScriptNode("Image", kDemoDeathButtonImage).Attr("path", "data/interface/Death"));
        face.Add(test::ScriptNode("FontOption")
                     .Attr("fontIndex", "0")
                     .Attr("message", first ? "12004" : "12005"));
        button.Add(face);
        death.Add(button);
    }
    root.Add(levelUp).Add(death);
    test::UiScript script;
    script.containerId = "LevelAndDeathContainer";
    script.containerType = "UI";
    script.views.push_back(root);
    return script;
}

std::vector<uint8_t> SolidTga(uint32_t colour) {
    return test::WriteTga(8, 8, test::SolidTexels(8, 8, colour));
}

}  // namespace

void AddUiScript(DemoData& data, const char* folder, const test::UiScript& script) {
    const std::string xml = script.Xml();
    data.archiveFiles.push_back(
        {std::string("Script/") + folder + "/" + folder + "_USA.xml", {xml.begin(), xml.end()}});
}

void AddInterfaceScripts(DemoData& data) {
    AddUiScript(data, "LevelAndDeath", LevelAndDeathScript());
    data.archiveFiles.push_back(
        {std::string("interface/Death/") + kDemoDeathViewImage, SolidTga(kDemoDeathViewColor)});
    data.archiveFiles.push_back(
        {std::string("interface/Death/") + kDemoDeathButtonImage, SolidTga(kDemoDeathButtonColor)});
}

}  // namespace velmor::demo
