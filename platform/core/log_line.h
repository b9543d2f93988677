#pragma once
// Where the engine's one-line diagnostics go: a damaged file, a device that does not start. The
// platform layer sits below the framework and cannot reach its log, so it writes through this
// sink; it starts on standard error and the framework points it at its log when it starts.

#include <functional>
#include <string_view>

namespace plat {

using LogLineSink = std::function<void(std::string_view line)>;

// Hands one line (without its line end) to the sink.
void LogLine(std::string_view line);
// printf-style LogLine.
void LogLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores standard error. Returns the previous sink.
LogLineSink SetLogLineSink(LogLineSink sink);

// The default: the line and a line feed on standard error.
void WriteLogLineToStandardError(std::string_view line);

}  // namespace plat
