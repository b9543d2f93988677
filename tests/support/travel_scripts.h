#pragma once
// The scripts of the two scripted travel windows as the game ships their kind: the town-move
// window (title bar, close button, world map, local map with its text, the "not your side"
// picture and the title) and the PvP zone list (background, list area, OK and close). Header
// only: the writers are linked by the suites that use it.

#include "tools/writers/ui_script_writer.h"

namespace velmor::test {

// The window's root at (100, 50), 600 x 560; the two maps at (20, 40), 512 x 512.
inline UiScript TownMoveScript() {
    ScriptNode root = ScriptView("VIEW", "TownMoveRoot", "100,50,600,560");
    root.Add(ScriptView("VIEW", "Backgrond_Top", "0,0,600,30"));
    root.Add(ScriptView("BUTTON", "Close_Button", "570,4,22,22"));
    root.Add(ScriptView("VIEW", "World_Map", "20,40,512,512"));
    root.Add(ScriptView("VIEW", "Local_Map", "20,40,512,512").Option("Visible", "FALSE"));
    root.Add(ScriptView("VIEW", "Local_Map_Text", "20,40,512,64").Option("Visible", "FALSE"));
    root.Add(
        ScriptView("VIEW", "World_Map_Transable", "150,250,200,40").Option("Visible", "FALSE"));
    root.Add(ScriptView("TEXTVIEW", "Map_Title", "240,6,100,20"));
    UiScript script;
    script.containerId = "GeneralMoveTown_Container";
    script.views.push_back(root);
    return script;
}

// The background 300 x 400 (centred by the window); the list area at (20, 60), 240 x 270.
inline UiScript PvpZoneScript() {
    ScriptNode root = ScriptView("VIEW", "Background", "0,0,300,400");
    root.Add(ScriptView("VIEW", "ContentsRect", "20,60,240,270"));
    root.Add(ScriptView("BUTTON", "OK_Btn", "60,350,80,24"));
    root.Add(ScriptView("BUTTON", "Close_Btn", "160,350,80,24"));
    UiScript script;
    script.containerId = "MovePVPZone_Container";
    script.views.push_back(root);
    return script;
}

}  // namespace velmor::test
