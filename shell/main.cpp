// velmor start <login address> <token>; velmor --help prints the usage and the exit statuses.

#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    return RunProgram(JoinCommandLine(argc, argv));
}
