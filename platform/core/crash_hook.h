#pragma once
// The crash hook: fatal signals (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) run a dump writer on
// the crashing thread, then a reporter in a child process forked from the crashed one, and the
// process then dies of the signal it got. The writer runs inside the signal handler and may use
// only async-signal-safe calls (the helpers below are); the reporter runs where allocation and
// files work again, as far as the crash left the heap usable, and is given a time limit.

#include <cstdint>

namespace plat {

struct CrashInfo {
    int signal = 0;
    int code = 0;                      // the kernel's si_code
    uintptr_t faultAddress = 0;        // the address the fault concerns (si_addr)
    uintptr_t instructionAddress = 0;  // where the crashing thread was; 0 when unknown
    long thread = 0;                   // kernel id of the crashing thread
};

struct CrashHookCallbacks {
    // In the signal handler; async-signal-safe calls only.
    void (*writeDump)(const CrashInfo& info) = nullptr;
    // In the forked child; the child ends when it returns.
    void (*report)(const CrashInfo& info) = nullptr;
    // How long the crashed process waits for the reporter before it kills it.
    uint32_t reportTimeoutMs = 30000;
};

// Installs the hook for the whole process (replacing an earlier one) and an alternate signal
// stack for the calling thread, so that a stack overflow there is caught too.
bool InstallCrashHook(const CrashHookCallbacks& callbacks);
// Puts back the handlers that were there before.
void RemoveCrashHook();
bool IsCrashHookInstalled();

// "SIGSEGV" and so on; "SIG?" for another signal.
const char* SignalName(int signal);

// Async-signal-safe writers for dump files.
namespace crash_write {
void Text(int fd, const char* text);
void Decimal(int fd, int64_t value);
// "0x" and the value in hexadecimal, digits wide at least.
void Hex(int fd, uint64_t value, int digits = 16);
// The frames of the calling thread, one per line.
void Backtrace(int fd);
// Copies a file (such as /proc/self/maps) into fd; false when it cannot be opened.
bool CopyFile(int fd, const char* path);
// The signal, its code, the two addresses and the thread, one per line, then the backtrace and
// the process's memory maps.
void Dump(int fd, const CrashInfo& info);
}  // namespace crash_write

}  // namespace plat
