#pragma once
// The one exception of the archive and its readers. Its message is the failure's text followed by
// the error number in parentheses: "Path is empty (1001)".

#include <stdexcept>
#include <string>

namespace VelmorAsset {

// Error numbers of the archive, the folder scan and the readers.
enum ErrorNumber : int {
    kErrPathEmpty = 1001,
    kErrWrongType = 1002,
    kErrCannotOpenIndex = 1003,
    kErrOlderLayoutRefused = 1005,
    kErrEndOfIndex = 1007,  // also: a reader's file cannot be opened
    kErrSourcePathEmpty = 1008,
    kErrShortRead = 1103,
    kErrScanOpen = 1305,
    kErrScanNext = 1306,
    kErrNoSourcePath = 1460,
    kErrOpenPathNotSet = 1461,
    kErrReaderVersion = 1521,
    kErrSeekOrigin = 1666,
};

class DataException : public std::runtime_error {
public:
    DataException(int number, const std::string& text);

    int GetNumber() const { return m_number; }
    const std::string& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_number;
    std::string m_message;
};

}  // namespace VelmorAsset
