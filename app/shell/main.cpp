// velmor start <login address> <token>; velmor --help prints the usage and the exit statuses.

#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"

int main(int argc, char** argv) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    return RunProgram(JoinCommandLine(argc, argv));
}
