#pragma once
// The level-up and death window's script as the game ships its kind: a full-screen root with the
// level-up message (a background, the message and the level) and the death view (text, two
// buttons and the countdown line). Header only: the writers are linked by the suites that use it.

#include "tools/writers/ui_script_writer.h"

namespace velmor::test {

inline UiScript LevelAndDeathScript() {
    ScriptNode root = ScriptView("VIEW", "LevelAndDeathRoot", "0,0,800,600");
    ScriptNode levelUp = ScriptView("VIEW", "LevelUpView", "200,100,400,80");
    levelUp.Add(ScriptView("VIEW", "LevelUpMessageBackground", "0,0,300,60"));
    levelUp.Add(
        ScriptView("TEXTVIEW", "LevelUpMessage_Text", "20,10,200,20").Option("Text", "Level up"));
    levelUp.Add(ScriptView("TEXTVIEW", "Level_Text", "20,30,40,20"));
    ScriptNode death = ScriptView("VIEW", "DeathView", "250,200,300,150");
    death.Add(ScriptView("TEXTVIEW", "DeathView_Text", "10,10,280,40"));
    death.Add(ScriptView("TEXTVIEW", "DeathViewTime_Text", "10,60,280,20"));
    death.Add(ScriptView("BUTTON", "DeathView_Btn_1", "30,100,100,24"));
    death.Add(ScriptView("BUTTON", "DeathView_Btn_2", "170,100,100,24"));
    root.Add(levelUp).Add(death);
    UiScript script;
    script.containerId = "LevelAndDeathContainer";
    script.views.push_back(root);
    return script;
}

}  // namespace velmor::test
