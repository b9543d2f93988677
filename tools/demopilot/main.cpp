// velmor-demo start <login address> [token]: the client with the demo's pilot installed over it
// (tools/demopilot/pilot.h). Its status is the program's, or 1 when a part of the road failed.

#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "tools/demopilot/pilot.h"

int main(int argc, char** argv) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    velmor::demopilot::Install();
    return velmor::demopilot::Finish(RunProgram(JoinCommandLine(argc, argv)));
}
