/*
 * Wraps one C stream for byte, line and string access, and Open uses binary mode so that bytes
 * pass through untouched. Open and SetHandle both fill m_Handle, and m_Owned tells them apart,
 * because only a stream from Open is closed here. Reads, writes and seeks share the stream's
 * single position. Without a stream they return a failure value and report nothing, while Open and
 * Save do report.
 */
#include "corelibs/qzcommon/file.h"

#include <sys/stat.h>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/file_dir.h"
#include "corelibs/qzcommon/path.h"

const qzRTTI qzUnknown::s_RTTI = {"qzUnknown", sizeof(qzUnknown)};
const qzRTTI qzFile::s_RTTI = {"qzFile", sizeof(qzFile)};

const qzRTTI& qzUnknown::GetRTTI() const {
    return s_RTTI;
}
const qzRTTI& qzFile::GetRTTI() const {
    return s_RTTI;
}

qzFile::~qzFile() {
    qzFile::CloseIfOwned();
}

// A borrowed stream is left alone, not even flushed. The qualified call means a derived class's
// Close is not run from here.
void qzFile::CloseIfOwned() {
    if (m_Handle != nullptr && m_Owned) {
        qzFile::Close();
    }
}

bool qzFile::Open(const std::string& path, uint32_t flags) {
    // Resolved before Close clears m_Path, so a caller may pass this object's own GetPath().
    const std::string resolved = qzResolvePath(path);
    std::string mode;
    // Read wins over the other flags, and write over append: 9 gives "rb", 3 gives "r+b", which
    // needs an existing file, and 6 gives "wb", which empties one.
    if (flags & kRead) {
        mode = (flags & kWrite) ? "r+" : "r";
    } else if (flags & kWrite) {
        const std::string folder = qzSplitPath(resolved);
        if (!folder.empty() && !qzDirectoryExists(folder) && !qzFileDir::MakeDirectory(folder)) {
            return false;
        }
        mode = "w";
    } else if (flags & kAppend) {
        mode = "a";
    }
    mode += 'b';

    Close();
    m_Path = resolved;
    // With no read, write or append flag the mode is only "b", so nothing is opened and the
    // failure is reported below.
    m_Handle = mode.size() > 1 ? std::fopen(resolved.c_str(), mode.c_str()) : nullptr;
    // A folder opens for reading here, but it is no file.
    struct stat st {};
    if (m_Handle != nullptr && fstat(fileno(m_Handle), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(m_Handle);
        m_Handle = nullptr;
    }
    if (qzIsInvalidPointer(m_Handle)) {
        m_Handle = nullptr;
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OPEN_FAILED, "qzFile::Open", "qzFile", 75);
        return false;
    }
    m_Owned = true;
    return true;
}

bool qzFile::Save(const std::string& path) {
    if (m_Handle == nullptr) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_NOT_INITIALIZED, "qzFile::Save", "qzFile", 93);
        return false;
    }
    // The copy reads the file by its path, so bytes still held in the stream's buffer must go out
    // first.
    Flush();
    return qzFileDir::CopyOneFile(path, m_Path);
}

void qzFile::Close() {
    if (m_Handle != nullptr) {
        std::fflush(m_Handle);
        if (m_Owned) {
            std::fclose(m_Handle);
        }
    }
    m_Handle = nullptr;
    m_Path.clear();
    m_Owned = false;
}

size_t qzFile::Read(void* buffer, size_t count) {
    if (m_Handle == nullptr || buffer == nullptr) {
        return 0;
    }
    return std::fread(buffer, 1, count, m_Handle);
}

size_t qzFile::Write(const void* buffer, size_t count) {
    if (m_Handle == nullptr || buffer == nullptr) {
        return 0;
    }
    return std::fwrite(buffer, 1, count, m_Handle);
}

// Reads blocks of up to 1024 bytes, then seeks back to just after the LF, which needs a seekable
// stream. From offset 0 of "ab\r\ncd" the block has 6 bytes and the LF is at 3, so the line is
// "ab", 4 is returned and the stream stands at 4.
size_t qzFile::ReadLine(std::string& line) {
    line.clear();
    if (m_Handle == nullptr) {
        return 0;
    }
    size_t taken = 0;
    bool ended_by_lf = false;
    char chunk[1024];
    for (;;) {
        const off_t start = ftello(m_Handle);
        const size_t got = std::fread(chunk, 1, sizeof(chunk), m_Handle);
        if (got == 0) {
            break;
        }
        size_t lf = 0;
        while (lf < got && chunk[lf] != '\n') {
            ++lf;
        }
        if (lf < got) {
            line.append(chunk, lf);
            taken += lf + 1;
            fseeko(m_Handle, static_cast<off_t>(start) + static_cast<off_t>(lf) + 1, SEEK_SET);
            ended_by_lf = true;
            break;
        }
        line.append(chunk, got);
        taken += got;
    }
    // Only a CR right before the LF belongs to the line end; a CR that ends the
    // file without an LF after it is part of the line, as in qzMemFile.
    if (ended_by_lf && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return taken;
}

size_t qzFile::WriteLine(const std::string& line) {
    size_t written = 0;
    if (!line.empty()) {
        written += Write(line.data(), line.size());
    }
    return written + Write("\r\n", 2);
}

size_t qzFile::ReadString(std::string& text) {
    text.clear();
    if (m_Handle == nullptr) {
        return 0;
    }
    size_t count = 0;
    // The int keeps the byte 0xFF apart from EOF. A text cut off by the end of the file is kept,
    // and its count then includes no NUL.
    for (int c; (c = std::fgetc(m_Handle)) != EOF;) {
        ++count;
        if (c == '\0') {
            break;
        }
        text += static_cast<char>(c);
    }
    return count;
}

size_t qzFile::WriteString(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    return Write(text.c_str(), text.size() + 1);
}

int qzFile::Flush() {
    return m_Handle != nullptr ? std::fflush(m_Handle) : -1;
}

int64_t qzFile::Tell() {
    return m_Handle != nullptr ? ftello(m_Handle) : -1;
}

int64_t qzFile::Seek(int64_t offset, int origin) {
    if (m_Handle == nullptr) {
        return -1;
    }
    return fseeko(m_Handle, static_cast<off_t>(offset), origin);
}

bool qzFile::IsEof() {
    return m_Handle == nullptr || std::feof(m_Handle) != 0;
}

// Measures by seeking to the end and back, so the caller's position is kept. A stream that cannot
// seek gives kInvalidSize.
uint64_t qzFile::GetSize() {
    if (m_Handle == nullptr) {
        return kInvalidSize;
    }
    const off_t here = ftello(m_Handle);
    if (here < 0 || fseeko(m_Handle, 0, SEEK_END) != 0) {
        return kInvalidSize;
    }
    const off_t end = ftello(m_Handle);
    fseeko(m_Handle, here, SEEK_SET);
    return end < 0 ? kInvalidSize : static_cast<uint64_t>(end);
}

// Passing the stream already held does not close it but gives up ownership, so the caller must
// close it from then on.
void qzFile::SetHandle(FILE* handle) {
    if (m_Handle != nullptr && m_Handle != handle && m_Owned) {
        Close();
    }
    m_Handle = handle;
    m_Owned = false;
}
