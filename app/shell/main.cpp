// velmor start <login address> [token]

#include <string>

#include "app/shell/demo_pilot.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    InstallDemoPilot();
    return RunProgram(commandLine);
}
