/*
 * Passes one-line messages to a replaceable sink, or to standard error while the sink is empty.
 * LogLinef formats its text and goes through LogLine, and one mutex guards each read or exchange
 * of the shared sink.
 */
#include "platform/core/log_line.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace plat {
namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

LogLineSink& Sink() {
    static LogLineSink sink;
    return sink;
}

}  // namespace

void WriteLogLineToStandardError(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void LogLine(std::string_view line) {
    // The sink is copied under the lock but called outside it, so it may itself log or replace the
    // sink without deadlock. A sink just replaced may therefore still receive a line from another
    // thread.
    LogLineSink sink;
    {
        std::lock_guard<std::mutex> hold(SinkLock());
        sink = Sink();
    }
    if (sink) {
        sink(line);
    } else {
        WriteLogLineToStandardError(line);
    }
}

void LogLinef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // formatting.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }
    va_end(args);
    LogLine(line);
}

LogLineSink SetLogLineSink(LogLineSink sink) {
    std::lock_guard<std::mutex> hold(SinkLock());
    return std::exchange(Sink(), std::move(sink));
}

}  // namespace plat
