#include "asset/index_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "asset/data_exception.h"
#include "asset/readers.h"
#include "platform/core/path.h"

namespace VelmorAsset {
namespace {

// A bounded little-endian cursor over the index bytes.
class IndexCursor {
public:
    IndexCursor(std::span<const uint8_t> bytes, const std::string& indexPath, int layout)
        : m_data(bytes.data()), m_size(bytes.size()), m_indexPath(indexPath), m_layout(layout) {}

    size_t Remaining() const { return m_size - m_at; }

    uint32_t U32() {
        Need(4);
        const uint8_t* p = m_data + m_at;
        m_at += 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }

    // A u32 that may be cut short by the end of the index; missing bytes read as 0.
    uint32_t U32AtEnd() {
        uint32_t value = 0;
        for (int i = 0; i < 4 && m_at < m_size; ++i) {
            value |= uint32_t{m_data[m_at++]} << (8 * i);
        }
        return value;
    }

    uint64_t Offset() {
        if (m_layout == DataContainer::kLayoutOlder) {
            return U32();
        }
        const uint64_t low = U32();
        const uint64_t high = U32();
        return low | high << 32;
    }

    std::string_view Name() {
        const size_t at = m_at;
        const uint32_t length = U32();
        if (length > IndexReader::kMaxNameLength) {
            Fail("name length " + std::to_string(length) + " at byte " + std::to_string(at) +
                 " is over " + std::to_string(IndexReader::kMaxNameLength));
        }
        Need(length);
        const char* text = reinterpret_cast<const char*>(m_data + m_at);
        const void* nul = std::memchr(text, 0, length);
        if (nul == nullptr) {
            Fail("the name at byte " + std::to_string(at) + " has no terminating NUL");
        }
        m_at += length;
        return std::string_view(text, static_cast<size_t>(static_cast<const char*>(nul) - text));
    }

    void Skip(size_t count) {
        Need(count);
        m_at += count;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw DataException(kErrEndOfIndex, "Index " + m_indexPath + ": " + what);
    }

    int Layout() const { return m_layout; }
    void SetLayout(int layout) { m_layout = layout; }
    void Rewind() { m_at = 0; }

private:
    void Need(size_t count) const {
        if (count > m_size - m_at) {
            throw DataException(kErrEndOfIndex, "End of reached");
        }
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    const std::string& m_indexPath;
    int m_layout;
};

// Smallest records, used to cap reservations by what the index can still hold.
size_t MinFileRecord(int layout) {
    return layout == DataContainer::kLayoutOlder ? 17 : 21;
}
constexpr size_t kMinFolderRecord = 13;

std::unique_ptr<File> ReadFileRecord(IndexCursor& in) {
    std::string name(in.Name());
    const uint64_t offset = in.Offset();
    const uint32_t length = in.U32();
    const uint32_t time = in.U32();
    return std::make_unique<File>(std::move(name), offset, length, time);
}

void ReadFolder(IndexCursor& in, Dir& dir, int depth) {
    if (depth > IndexReader::kMaxFolderDepth) {
        in.Fail("folders are nested deeper than " + std::to_string(IndexReader::kMaxFolderDepth) +
                " levels");
    }
    dir.SetName(std::string(in.Name()));
    const uint32_t files = in.U32();
    dir.Reserve(std::min<size_t>(files, in.Remaining() / MinFileRecord(in.Layout())));
    for (uint32_t i = 0; i < files; ++i) {
        dir.AddFile(ReadFileRecord(in));
    }
    const uint32_t folders = in.U32();
    dir.ReserveSubDirs(std::min<size_t>(folders, in.Remaining() / kMinFolderRecord));
    for (uint32_t i = 0; i < folders; ++i) {
        Dir* child = dir.AddSubDir(std::make_unique<Dir>());
        ReadFolder(in, *child, depth + 1);
    }
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT) {
        // "DATA.SAH": the names come from a system that ignores case.
        if (auto onDisk = plat::ResolveExistingPath(path)) {
            descriptor = open(onDisk->c_str(), O_RDONLY | O_CLOEXEC);
        }
    }
    if (descriptor < 0) {
        throw DataException(kErrCannotOpenIndex, "File could not be opened");
    }
    std::vector<uint8_t> bytes;
    struct stat info {};
    if (fstat(descriptor, &info) == 0 && info.st_size > 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        if (!Reader::ReadFully(descriptor, 0, bytes.data(), bytes.size())) {
            bytes.clear();
            close(descriptor);
            throw DataException(kErrCannotOpenIndex, "File could not be opened");
        }
    }
    close(descriptor);
    return bytes;
}

}  // namespace

std::unique_ptr<DataContainer> IndexReader::Open(const std::string& path, bool readExtraList,
                                                 bool readTailValue) {
    if (path.empty()) {
        throw DataException(kErrPathEmpty, "Path is empty");
    }
    DataContainer probe;
    probe.SetArchivePath(path);
    const std::vector<uint8_t> index = ReadWholeFile(probe.GetIndexPath());
    return Parse(index, path, readExtraList, readTailValue);
}

std::unique_ptr<DataContainer> IndexReader::Parse(std::span<const uint8_t> index,
                                                  const std::string& path, bool readExtraList,
                                                  bool readTailValue) {
    if (path.empty()) {
        throw DataException(kErrPathEmpty, "Path is empty");
    }
    auto container = std::make_unique<DataContainer>();
    container->SetArchivePath(path);
    const std::string indexPath = container->GetIndexPath();

    IndexCursor in(index, indexPath, DataContainer::kLayoutCurrent);
    // Fewer than 3 bytes, or only the 3 bytes, is a truncated index.
    if (index.size() < 3) {
        throw DataException(kErrEndOfIndex, "End of reached");
    }
    uint32_t version = 0;
    if (index[0] == 'S' && index[1] == 'A' && index[2] == 'H') {
        in.Skip(3);
        version = in.U32();
        in.U32();     // not used
        in.Skip(40);  // reserved
    } else {
        if (m_refuseOlderLayout) {
            throw DataException(kErrOlderLayoutRefused, "Opening pre EP8 file");
        }
        in.SetLayout(DataContainer::kLayoutOlder);
        version = in.U32();
        in.U32();  // not used
    }
    container->SetIndexLayout(in.Layout());
    container->SetReaderVersion(version);

    auto root = std::make_unique<DirRoot>(container.get());
    ReadFolder(in, *root, 0);
    root->SetName("data");
    container->SetRoot(std::move(root));

    if (readExtraList) {
        const uint32_t count = in.U32();
        auto list = std::make_unique<FileList>();
        list->Reserve(std::min<size_t>(count, in.Remaining() / MinFileRecord(in.Layout())));
        for (uint32_t i = 0; i < count; ++i) {
            list->AddFile(ReadFileRecord(in));
        }
        container->SetExtraList(std::move(list));
        if (readTailValue) {
            container->SetTailValue(in.U32AtEnd());
        }
    }
    return container;
}

}  // namespace VelmorAsset
