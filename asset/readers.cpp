/*
 * Read and ReadInto clamp a request to what is left of the record, have the subclass's ReadAt
 * fetch exactly that many bytes, then advance the position and call ReachedEnd when it meets the
 * record's length. ReadAt throws before the position moves, so a failed read leaves it unchanged.
 * An archive slice reads through its container, which must outlive it; a loose file manages its
 * own descriptor.
 */
#include "asset/readers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "asset/data_container.h"
#include "asset/data_exception.h"
#include "asset/file_record.h"

namespace VelmorAsset::Reader {

bool ReadFully(int descriptor, uint64_t offset, uint8_t* buffer, uint64_t count) {
    while (count > 0) {
        const size_t chunk = count > (size_t{1} << 30) ? (size_t{1} << 30) : count;
        const ssize_t got = pread(descriptor, buffer, chunk, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before count bytes arrived; the buffer may already be partly
        // filled.
        if (got <= 0) {
            return false;
        }
        buffer += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<uint64_t>(got);
    }
    return true;
}

void ThrowOpenError(const std::string& path, int error) {
    char text[256] = {};
    // The GNU strerror_r returns the message and may leave text unused, so only its result is
    // read.
    const char* message = strerror_r(error, text, sizeof(text));
    throw DataException(kErrEndOfIndex,
                        "Error opening file '" + path + "'! (" + std::string(message) + ")");
}

uint64_t Base::CountFor(uint32_t n) const {
    if (m_file == nullptr) {
        return 0;
    }
    const uint64_t length = m_file->GetLength();
    if (m_position >= length) {
        return 0;
    }
    const uint64_t rest = length - m_position;
    // With length 100 and position 90, n = 20 gives 10, n = 4 gives 4 and n = 0 gives 10.
    return (n != 0 && n < rest) ? n : rest;
}

std::vector<uint8_t> Base::Read(uint32_t n) {
    const uint64_t count = CountFor(n);
    if (count == 0) {
        return {};
    }
    std::vector<uint8_t> bytes(count);
    ReadAt(m_position, bytes.data(), count);
    m_position += count;
    if (m_position == m_file->GetLength()) {
        ReachedEnd();
    }
    return bytes;
}

uint32_t Base::ReadInto(void* buffer, uint32_t n) {
    // CountFor takes 0 as everything left, which could overrun the caller's buffer.
    if (n == 0) {
        return 0;
    }
    const uint64_t count = CountFor(n);
    if (count == 0) {
        return 0;
    }
    ReadAt(m_position, static_cast<uint8_t*>(buffer), count);
    m_position += count;
    if (m_position == m_file->GetLength()) {
        ReachedEnd();
    }
    return static_cast<uint32_t>(count);
}

uint64_t Base::Seek(int64_t offset, int origin) {
    if (origin != kSeekStart && origin != kSeekCurrent && origin != kSeekEnd) {
        throw DataException(kErrSeekOrigin, "Unknown seek origin");
    }
    if (m_file == nullptr) {
        return m_position;
    }
    // 128 bits hold any position plus any offset without overflow. From the end of a 100-byte
    // file, -30 gives 70, while -130 gives -30 and moves nothing.
    __int128 base = 0;
    if (origin == kSeekCurrent) {
        base = m_position;
    } else if (origin == kSeekEnd) {
        base = m_file->GetLength();
    }
    const __int128 target = base + offset;
    // Before the start would read the bytes of whatever lies in front of the file.
    if (target >= 0 && target <= std::numeric_limits<int64_t>::max()) {
        m_position = static_cast<uint64_t>(target);
    }
    return m_position;
}

PlainConcated::PlainConcated(const VelmorAsset::File* file, DataContainer* container)
    : Base(file), m_container(container) {}

void PlainConcated::ReadAt(uint64_t position, uint8_t* buffer, uint64_t count) {
    if (!m_container->ReadData(m_file->GetOffset() + position, buffer, count)) {
        throw DataException(kErrShortRead, "File " + m_file->Name() + " could not be read");
    }
}

int PlainConcated::OpenOverlapped() const {
    try {
        // The duplicate can be closed by the caller without closing the container's own
        // descriptor.
        return fcntl(m_container->GetDataDescriptor(), F_DUPFD_CLOEXEC, 0);
    } catch (const DataException&) {
        return -1;
    }
}

uint64_t PlainConcated::GetDiskOffset() const {
    return m_file->GetOffset();
}

File::File(const VelmorAsset::File* file, std::string sourcePath)
    : Base(file), m_sourcePath(std::move(sourcePath)) {}

File::~File() {
    // Closes the descriptor when reading stopped before the end.
    ReachedEnd();
}

void File::ReadAt(uint64_t position, uint8_t* buffer, uint64_t count) {
    if (m_sourcePath.empty()) {
        throw DataException(kErrNoSourcePath, "No source path set for reading asset file");
    }
    // Also reopens the file when a seek back follows a read that reached the end.
    if (m_descriptor < 0) {
        m_descriptor = open(m_sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_descriptor < 0) {
            ThrowOpenError(m_sourcePath, errno);
        }
    }
    if (!ReadFully(m_descriptor, position, buffer, count)) {
        throw DataException(kErrShortRead, "File " + m_file->Name() + " could not be read");
    }
}

void File::ReachedEnd() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
        // Marks it closed, so a second call does nothing and the next ReadAt opens anew.
        m_descriptor = -1;
    }
}

int File::OpenOverlapped() const {
    if (m_sourcePath.empty()) {
        return -1;
    }
    return open(m_sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace VelmorAsset::Reader
