#pragma once
// Where the table loaders say, in one sentence each, why a file could not be read (a missing
// key, a body that ends early). By default the sentence goes to standard error; tests capture it.

#include <functional>
#include <string_view>

using TableProblemSink = std::function<void(std::string_view sentence)>;

void ReportTableProblem(std::string_view sentence);

// Replaces the sink; an empty function restores the default. Returns the previous sink.
TableProblemSink SetTableProblemSink(TableProblemSink sink);
