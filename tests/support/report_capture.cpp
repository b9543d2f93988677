/*
 * Swaps the report sink for one that stores each report in the innermost living capture. Captures
 * nest like a stack: each remembers the sink and the capture it replaced, so they must be
 * destroyed in reverse order of creation.
 */
#include "tests/support/report_capture.h"

namespace velmor::test {

namespace {
ReportCapture* g_active = nullptr;
}

ReportCapture::ReportCapture() : m_previous(qzGetReportSink()), m_outer(g_active) {
    g_active = this;
    qzSetReportSink(&ReportCapture::Sink);
}

ReportCapture::~ReportCapture() {
    g_active = m_outer;
    qzSetReportSink(m_previous);
}

void ReportCapture::Sink(const char* function, const char* file, long line,
                         const std::string& block) {
    if (g_active == nullptr) {
        return;
    }
    CapturedReport report{function ? function : "", file ? file : "", line, block, {}};
    const std::string tag = "\r\nError : ";
    const size_t start = block.find(tag);
    if (start != std::string::npos) {
        const size_t nameStart = start + tag.size();
        // The name runs to the next space, or to the end of the block when there is none; without
        // the tag it stays empty.
        report.errorName = block.substr(nameStart, block.find(' ', nameStart) - nameStart);
    }
    g_active->m_reports.push_back(std::move(report));
}

std::vector<std::string> ReportCapture::Summary() const {
    std::vector<std::string> summary;
    for (const CapturedReport& report : m_reports) {
        summary.push_back(report.function + ": " + report.errorName);
    }
    return summary;
}

}  // namespace velmor::test
