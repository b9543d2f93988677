// velmor start <login address> [token]

#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"

int main(int argc, char** argv) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    return RunProgram(JoinCommandLine(argc, argv));
}
