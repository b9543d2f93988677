#pragma once
// The item-create view's script as the game ships its kind: a full-screen root with the reveal's
// background (three item cells and their texts), the three selection buttons under their cover,
// the frame over the picked button and the OK button. Header only: the writers are linked by the
// suites that use it.

#include <string>

#include "tools/writers/ui_script_writer.h"

namespace velmor::test {

inline UiScript ItemCreateEffectScript() {
    ScriptNode root = ScriptView("VIEW", "ItemCreateEffectRoot", "0,0,800,600");
    ScriptNode background = ScriptView("VIEW", "Background", "0,0,406,328");
    for (int i = 1; i <= 3; ++i) {
        const std::string y = std::to_string(76 + 86 * (i - 1));
        const std::string n = std::to_string(i);
        background.Add(ScriptView("TEXTVIEW", "ItemGetText" + n + "Bg", "101," + y + ",200,20"));
        background.Add(ScriptView("TEXTVIEW", "ItemGetText" + n, "100," + y + ",200,20"));
    }
    ScriptNode cover = ScriptView("VIEW", "BtnCover", "208,94,400,400");
    for (int i = 1; i <= 3; ++i) {
        cover.Add(ScriptView("BUTTON", "Sel_Btn" + std::to_string(i), "240,160,128,128"));
    }
    cover.Add(ScriptView("VIEW", "BtnSelectCover", "0,0,130,130"));
    background.Add(cover);
    background.Add(ScriptView("BUTTON", "Ok_Btn", "160,290,80,24"));
    root.Add(background);
    UiScript script;
    script.containerId = "ItemCreateEffect_Container";
    script.views.push_back(root);
    return script;
}

}  // namespace velmor::test
