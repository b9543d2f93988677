// The view-framework scripts the client reads on the road: the five windows it registers when
// it first enters the world. The demo has none of their contents yet, so each is an empty,
// hidden root under the container id the client looks the window up by. The town-move window
// reads its scrolls file when it binds: the demo's holds no scroll.

#include <string>

#include "tools/demodata/demo_data.h"
#include "tools/writers/ui_script_writer.h"

namespace velmor::demo {
namespace {

struct Window {
    const char* folder;  // also the file name's stem
    const char* id;      // the container's id
};

constexpr Window kWindows[] = {
    {"InfiniteDungeon", "InfiniteDungen_Container"},
    {"ItemCreateEffect", "ItemCreateEffect_Container"},
    {"MovePVPZone", "MovePVPZone_Container"},
    {"GeneralTownMove", "GeneralMoveTown_Container"},
    {"LevelAndDeath", "LevelAndDeathContainer"},
};

}  // namespace

void AddInterfaceScripts(DemoData& data) {
    for (const Window& w : kWindows) {
        test::UiScript script;
        script.containerId = w.id;
        script.containerType = "UI";
        test::ScriptNode root = test::ScriptView("VIEW", "Root", "0,0,256,128");
        root.Option("Visible", "FALSE").Option("EmptyView", "TRUE");
        script.views.push_back(root);
        const std::string xml = script.Xml();
        data.archiveFiles.push_back(
            {std::string("Script/") + w.folder + "/" + w.folder + "_USA.xml",
             {xml.begin(), xml.end()}});
    }
    const std::string scrolls = "<?xml version=\"1.0\" ?>\n<CONTENTS>\n</CONTENTS>\n";
    data.archiveFiles.push_back({"GeneralMoveTowns_Client.xml", {scrolls.begin(), scrolls.end()}});
}

}  // namespace velmor::demo
