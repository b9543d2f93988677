/*
 * Keeps one process-wide atomic status, swapped in only while it is still 0, so 3 followed by 7
 * leaves 3.
 */
#include "corelibs/qzcommon/exit_status.h"

#include <atomic>

namespace {

std::atomic<int> g_exitStatus{QZ_EXIT_OK};

}  // namespace

void qzSetExitStatus(int status) {
    int expected = QZ_EXIT_OK;
    g_exitStatus.compare_exchange_strong(expected, status);
}

int qzGetExitStatus() {
    return g_exitStatus.load();
}

void qzResetExitStatus() {
    g_exitStatus.store(QZ_EXIT_OK);
}
