#pragma once
// Collects the framework's error reports while it lives, in place of the report sink it
// replaces (restored afterwards), so a test can see which failures a call reported.

#include <string>
#include <vector>

#include "corelibs/qzcommon/error.h"

namespace velmor::test {

struct CapturedReport {
    std::string function;
    std::string file;
    long line = 0;
    std::string block;
    // The error name from the block's second line ("QZ_ERR_OPEN_FAILED").
    std::string errorName;
};

class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<CapturedReport>& Reports() const { return m_reports; }
    // "function: error name" of every report, in order.
    std::vector<std::string> Summary() const;
    void Clear() { m_reports.clear(); }

private:
    static void Sink(const char* function, const char* file, long line, const std::string& block);

    std::vector<CapturedReport> m_reports;
    qzReportSink m_previous;
    ReportCapture* m_outer;
};

}  // namespace velmor::test
