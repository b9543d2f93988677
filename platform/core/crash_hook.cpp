/*
 * Catches fatal signals, has the crash recorded and reported, and lets the process die of the same
 * signal. Installing stores the callbacks and the former handlers in globals, because a signal
 * handler receives no argument of its own. On a crash, the handler claims the crash for its
 * thread, fills a CrashInfo, runs the dump writer in place and the reporter in a forked child,
 * then restores the default actions and raises the signal again. The crash_write functions format
 * into stack buffers and write straight to a descriptor.
 */
#include "platform/core/crash_hook.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace plat {
namespace {

// The index of a signal here is also its index in g_previous, so installing and removing must walk
// both in the same order.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Large enough for backtrace() and a fork from the handler, even when the thread's own stack is
// exhausted.
constexpr size_t kAltStackSize = 256 * 1024;
// Static storage, since the handler cannot rely on the heap or on the crashed thread's stack for
// room.
alignas(16) char g_altStack[kAltStackSize];

CrashHookCallbacks g_callbacks;
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed{false};
// The kernel id of the thread handling a crash; 0 while none is.
std::atomic<long> g_handlingThread{0};

// Reads the program counter the kernel saved in the signal context; an architecture not listed
// here gives 0, the value for unknown.
uintptr_t InstructionAddress(void* context) {
    if (context == nullptr) {
        return 0;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void SleepMs(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Used by the handler, where sigaction is allowed, and in the reporter's child, so that a further
// crash there does not enter the hook again.
void ResetToDefault() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        sigaction(sig, &action, nullptr);
    }
}

// Runs the reporter in a child and waits for it within the time limit.
void RunReporter(const CrashInfo& info) {
    // _Fork skips the pthread_atfork handlers, which could wait for a lock that the crashed thread
    // holds.
    const pid_t child = _Fork();
    if (child == 0) {
        // A crash of the reporter itself just ends the child.
        ResetToDefault();
        // The child inherits the mask in force inside the handler, which blocks the hooked
        // signals; the reporter starts with none blocked.
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        g_callbacks.report(info);
        // Ends the child without atexit handlers or stdio flushing, which would act on state
        // copied from the crashed process.
        _exit(0);
    }
    if (child < 0) {
        return;
    }
    constexpr long kStepMs = 10;
    // Polls because waitpid has no timeout. Time is counted in steps, not measured: a limit of
    // 30000 ms means about 3000 sleeps of 10 ms, and a limit of 0 still checks once before
    // killing.
    for (long waited = 0;; waited += kStepMs) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) {
            return;
        }
        if (waited >= static_cast<long>(g_callbacks.reportTimeoutMs)) {
            kill(child, SIGKILL);
            // Collects the killed child so that it does not stay a zombie.
            waitpid(child, &status, 0);
            return;
        }
        SleepMs(kStepMs);
    }
}

void Handler(int sig, siginfo_t* si, void* context) {
    const int savedErrno = errno;
    const long self = gettid();
    long idle = 0;
    // Only one thread can change 0 to its own id. When the exchange fails, idle receives the id of
    // the current holder, which tells a second crashing thread from a crash within the hook.
    if (!g_handlingThread.compare_exchange_strong(idle, self)) {
        if (idle != self) {
            // Another thread is writing the dump; it ends the process.
            for (;;) {
                SleepMs(1000);
            }
        }
        // A crash inside the hook itself: die at once.
        ResetToDefault();
        raise(sig);
        return;
    }

    CrashInfo info;
    info.signal = sig;
    info.code = si != nullptr ? si->si_code : 0;
    info.faultAddress = si != nullptr ? reinterpret_cast<uintptr_t>(si->si_addr) : 0;
    info.instructionAddress = InstructionAddress(context);
    info.thread = self;

    if (g_callbacks.writeDump != nullptr) {
        g_callbacks.writeDump(info);
    }
    if (g_callbacks.report != nullptr) {
        RunReporter(info);
    }

    // Die of the same signal: a fault happens again on return, a sent signal is delivered
    // again once the handler ends.
    ResetToDefault();
    raise(sig);
    errno = savedErrno;
}

}  // namespace

bool InstallCrashHook(const CrashHookCallbacks& callbacks) {
    // backtrace() loads its unwinder on first use, which must not happen in a signal handler.
    void* warm[1];
    backtrace(warm, 1);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, nullptr);

    // Stored before the handlers go in, so that a signal arriving right after sigaction finds
    // them.
    g_callbacks = callbacks;
    struct sigaction action {};
    action.sa_sigaction = &Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        // Blocks the whole set while the handler runs, so another of these signals sent to this
        // thread waits until it returns.
        sigaddset(&action.sa_mask, sig);
    }
    // Only the first installation saves the former handlers; a later one would save this hook's
    // own handler and lose the originals.
    const bool first = !g_installed.exchange(true);
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, first ? &g_previous[i] : nullptr) != 0) {
            return false;
        }
    }
    g_handlingThread = 0;
    return true;
}

void RemoveCrashHook() {
    if (!g_installed.exchange(false)) {
        return;
    }
    // Handlers go back before the callbacks are cleared, the reverse of the order used when
    // installing.
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_callbacks = CrashHookCallbacks{};
}

bool IsCrashHookInstalled() {
    return g_installed;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "SIG?";
    }
}

namespace crash_write {

// A write may take only part of the text, so the loop goes on from where it stopped. A signal
// interruption is retried; another error drops the rest silently.
void Text(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void Decimal(int fd, int64_t value) {
    char buffer[24];
    char* p = buffer + sizeof(buffer);
    *--p = '\0';
    // Negating as unsigned also covers the lowest int64_t, whose magnitude 9223372036854775808
    // does not fit the signed type. With sign and terminator the text needs at most 21 of the 24
    // bytes.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--p = '-';
    }
    Text(fd, p);
}

// Digits are produced from the lowest up and zeros fill the width: 0x1F with digits 4 gives
// 0x001F. A larger value is not cut. The buffer has room for at most 21 digits beside the prefix
// and terminator.
void Hex(int fd, uint64_t value, int digits) {
    char buffer[24];
    char* p = buffer + sizeof(buffer);
    *--p = '\0';
    int written = 0;
    do {
        *--p = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
        ++written;
    } while (value != 0 || written < digits);
    *--p = 'x';
    *--p = '0';
    Text(fd, p);
}

void Backtrace(int fd) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Writes the lines directly to fd, unlike backtrace_symbols, which allocates its result with
    // malloc.
    backtrace_symbols_fd(frames, count, fd);
}

// The result tells only whether the file could be opened; a read or write that fails later ends
// the copy and still gives true.
bool CopyFile(int fd, const char* path) {
    const int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    char buffer[4096];
    // Reads until end of file instead of asking for the size, because files under /proc report a
    // size of 0.
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(fd, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                close(in);
                return true;
            }
            done += w;
        }
    }
    close(in);
    return true;
}

// The short facts go out first and nothing is buffered, so they are already written if the
// backtrace or the maps cannot be completed. The maps allow the raw addresses to be matched to
// loaded modules.
void Dump(int fd, const CrashInfo& info) {
    Text(fd, "signal: ");
    Decimal(fd, info.signal);
    Text(fd, " ");
    Text(fd, SignalName(info.signal));
    Text(fd, " (code ");
    Decimal(fd, info.code);
    Text(fd, ")\nfault address: ");
    Hex(fd, info.faultAddress);
    Text(fd, "\ninstruction: ");
    Hex(fd, info.instructionAddress);
    Text(fd, "\nthread: ");
    Decimal(fd, info.thread);
    Text(fd, "\nprocess: ");
    Decimal(fd, getpid());
    Text(fd, "\n\nbacktrace:\n");
    Backtrace(fd);
    Text(fd, "\nmaps:\n");
    CopyFile(fd, "/proc/self/maps");
}

}  // namespace crash_write
}  // namespace plat
