#pragma once
// The infinite dungeon window's script as the game ships its kind: a full-screen root holding the
// enter dialog (entry list, OK, cancel), the reward choice (list, OK, cancel), the leave
// confirmation (text, cancel, leave), the stage tracker (floor and clock digits, three goal
// lines), a spare text panel, the floor banner with its digits and the cleared, failed and
// all-cleared banners. With images, the entry dialog, the tracker and the floor banner show a
// solid picture of their own colour for pixel probes. Header only: the writers are linked by the
// suites that use it.

#include <string>

#include "tools/writers/ui_script_writer.h"

namespace velmor::test {

// Where the script puts the panels the pixel probes look for.
inline constexpr int kDungeonEnterX = 100, kDungeonEnterY = 80;
inline constexpr int kDungeonTrackerX = 700, kDungeonTrackerY = 200;
inline constexpr int kDungeonBannerX = 400, kDungeonBannerY = 300;

inline UiScript InfiniteDungeonScript(bool withImages = false) {
    const auto image = [withImages](ScriptNode node, const char* file) {
        if (withImages) {
            node.Add(ScriptNode("Image", file).Attr("path", "interface/Dungeon"));
        }
        return node;
    };
    ScriptNode root = ScriptView("VIEW", "DungeonRoot", "0,0,1024,768");
    root.Option("EmptyView", "TRUE");

    ScriptNode enter = image(ScriptView("VIEW", "Enter_Group_Background",
                                        std::to_string(kDungeonEnterX) + "," +
                                            std::to_string(kDungeonEnterY) + ",300,360"),
                             "enter.tga");
    ScriptNode enterList = ScriptView("LISTBOX", "Enter_Listbox_2", "10,40,280,250");
    if (withImages) {
        // No background of its own: the rows show on the panel's picture.
        enterList.Add(ScriptNode("ListBoxBackgroundOption").Option("EmptyView", "TRUE"));
    }
    enter.Add(enterList);
    enter.Add(ScriptView("BUTTON", "Enter_Ok_Btn", "40,310,90,24"));
    enter.Add(ScriptView("BUTTON", "Enter_Cancel_Btn", "170,310,90,24"));

    ScriptNode comp = ScriptView("VIEW", "Comp_Group_Background", "420,80,260,240");
    comp.Add(ScriptView("LISTBOX", "Comp_Listbox", "10,30,240,150"));
    comp.Add(ScriptView("BUTTON", "Comp_Ok_Btn", "30,200,90,24"));
    comp.Add(ScriptView("BUTTON", "Comp_Cancel_Btn", "140,200,90,24"));

    ScriptNode confirm = ScriptView("VIEW", "Confirm_Group_Background", "420,340,260,120");
    confirm.Add(ScriptView("TEXTVIEW", "Confirm_Text", "10,10,240,60"));
    confirm.Add(ScriptView("BUTTON", "Confirm_Cancel_Btn", "140,80,90,24"));
    confirm.Add(ScriptView("BUTTON", "Out_Ok_Btn", "30,80,90,24"));

    ScriptNode tracker = image(ScriptView("VIEW", "Clear_Group_Background",
                                          std::to_string(kDungeonTrackerX) + "," +
                                              std::to_string(kDungeonTrackerY) + ",300,160"),
                               "tracker.tga");
    tracker.Add(ScriptView("VIEW", "Clear_Stage_Num0", "10,10,16,24"));
    tracker.Add(ScriptView("VIEW", "Clear_Stage_Num1", "26,10,16,24"));
    for (int digit = 0; digit < 4; ++digit) {
        tracker.Add(ScriptView("VIEW", "Clear_Stage_Time" + std::to_string(digit),
                               std::to_string(150 + 16 * digit) + ",10,16,24"));
    }
    for (int line = 0; line < 3; ++line) {
        tracker.Add(ScriptView("TEXTVIEW", "Clear_Goal_Text_" + std::to_string(line),
                               "10," + std::to_string(50 + 30 * line) + ",280,24"));
    }

    ScriptNode clearText = ScriptView("VIEW", "ClearText_Group_Background", "300,500,200,80");
    clearText.Add(ScriptView("TEXTVIEW", "ClearText_Main_Text", "10,10,180,24"));
    clearText.Add(ScriptView("TEXTVIEW", "ClearText_Info_Text", "10,40,180,24"));

    ScriptNode banner = image(ScriptView("VIEW", "Stage_Start",
                                         std::to_string(kDungeonBannerX) + "," +
                                             std::to_string(kDungeonBannerY) + ",200,60"),
                              "banner.tga");
    banner.Add(ScriptView("VIEW", "Start_Stage_Num0", "120,10,16,24"));
    banner.Add(ScriptView("VIEW", "Start_Stage_Num1", "136,10,16,24"));

    ScriptNode allClear = ScriptView("VIEW", "AllClear_Success", "350,300,300,80");
    allClear.Add(ScriptView("TEXTVIEW", "AllClear_Success_Text", "10,40,280,24"));

    root.Add(enter).Add(comp).Add(confirm).Add(tracker).Add(clearText).Add(banner);
    root.Add(ScriptView("VIEW", "Clear_Success", "400,300,200,60"));
    root.Add(ScriptView("VIEW", "Clear_Failed", "400,300,200,60"));
    root.Add(allClear);
    UiScript script;
    script.containerId = "InfiniteDungen_Container";
    script.views.push_back(root);
    return script;
}

}  // namespace velmor::test
