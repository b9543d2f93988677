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
#include "asset/index_records.h"
#include "asset/readers.h"
#include "platform/core/path.h"

namespace VelmorAsset {
namespace {

// Bytes read from the index file per step. The index is read step by step as the walk reaches
// it, so that the walk finds each step's bytes still in the cache.
constexpr size_t kReadStep = 256 * 1024;

// A bounded little-endian cursor over the index bytes. With a descriptor, only the first `filled`
// of the `size` bytes are there at the start; the rest is read from it as the cursor needs them.
class IndexCursor {
public:
    IndexCursor(uint8_t* bytes, size_t size, size_t filled, int descriptor,
                const std::string& indexPath, int layout)
        : m_data(bytes),
          m_size(size),
          m_filled(filled),
          m_descriptor(descriptor),
          m_indexPath(indexPath),
          m_layout(layout) {}

    size_t Remaining() const { return m_size - m_at; }
    // The end of the bytes read so far, and reading up to `count` bytes past the cursor.
    const uint8_t* FilledEnd() const { return m_data + m_filled; }
    void FillAhead(size_t count) { Fill(m_at + std::min(count, Remaining())); }
    void FillAll() { Fill(m_size); }
    const uint8_t* Here() const { return m_data + m_at; }
    // Moves to a place inside the index found by the caller's own walk.
    void MoveTo(const uint8_t* place) { m_at = static_cast<size_t>(place - m_data); }

    uint32_t U32() {
        Need(4);
        const uint8_t* p = m_data + m_at;
        m_at += 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }

    // A u32 that may be cut short by the end of the index; missing bytes read as 0.
    uint32_t U32AtEnd() {
        FillAll();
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
        if (length > kMaxIndexNameLength) {
            Fail("name length " + std::to_string(length) + " at byte " + std::to_string(at) +
                 " is over " + std::to_string(kMaxIndexNameLength));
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
    void Need(size_t count) {
        if (count > m_size - m_at) {
            throw DataException(kErrEndOfIndex, "End of file reached: " + m_indexPath +
                                                    " ends at byte " + std::to_string(m_size) +
                                                    ", inside the " + std::to_string(count) +
                                                    " bytes from byte " + std::to_string(m_at));
        }
        Fill(m_at + count);
    }

    void Fill(size_t upTo) {
        if (upTo <= m_filled) {
            return;
        }
        const size_t target = std::min(m_size, std::max(upTo, m_filled + kReadStep));
        if (m_descriptor < 0 ||
            !Reader::ReadFully(m_descriptor, m_filled, m_data + m_filled, target - m_filled)) {
            throw DataException(kErrCannotOpenIndex, "File could not be opened");
        }
        m_filled = target;
    }

    uint8_t* m_data;
    size_t m_size;
    size_t m_filled;
    int m_descriptor;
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

// Checks a folder's file records and leaves them to the folder to decode on first use: mounting
// then costs one pass over the index, not one record object per file.
void CheckFileRecords(IndexCursor& in, Dir& dir, uint32_t count) {
    const bool wide = in.Layout() != DataContainer::kLayoutOlder;
    const size_t tail = IndexRecordTail(wide);
    // The longest record there can be.
    constexpr size_t kLongest = 4 + kMaxIndexNameLength + 16;
    const uint8_t* first = in.Here();
    const uint8_t* at = first;
    const uint8_t* end = in.FilledEnd();
    // Each record's place depends on the length stored in the one before, and waiting for each
    // length to load before the next record can be found is most of the walk's time. The names of
    // a folder's files mostly have one length, so the walk assumes the last record's size for the
    // records after it and checks each stored length against it; a record of another size is
    // measured on its own and sets the size assumed next.
    size_t expected = 0;
    uint32_t i = 0;
    while (i < count) {
        if (static_cast<size_t>(end - at) < kLongest) {
            in.MoveTo(at);
            in.FillAhead(kLongest);
            end = in.FilledEnd();
        }
        if (expected != 0 && static_cast<size_t>(end - at) >= kLongest) {
            // The records of the assumed size that lie wholly in the bytes read so far.
            const size_t fits = static_cast<size_t>(end - kLongest - at) / expected + 1;
            const uint32_t run = static_cast<uint32_t>(std::min<size_t>(fits, count - i));
            const uint32_t length = static_cast<uint32_t>(expected - 4 - tail);
            uint32_t k = 0;
            // The NUL is nearly always the name's last byte; a record where it is not leaves
            // the run and is measured below.
            while (k < run && LoadIndexU32(at) == length && at[3 + length] == 0) {
                at += expected;
                ++k;
            }
            i += k;
        }
        if (i == count) {
            break;
        }
        if (static_cast<size_t>(end - at) < kLongest) {
            in.MoveTo(at);
            in.FillAhead(kLongest);
            end = in.FilledEnd();
        }
        const size_t size = MeasureIndexRecord(at, static_cast<size_t>(end - at), wide);
        if (size == 0) {
            // Read it field by field for the failure that names what is wrong.
            in.MoveTo(at);
            ReadFileRecord(in);
            in.Fail("a file record could not be read");
        }
        expected = size;
        at += size;
        ++i;
    }
    in.MoveTo(at);
    dir.SetIndexRecords(first, count, wide);
}

void ReadFolder(IndexCursor& in, Dir& dir, int depth) {
    if (depth > IndexReader::kMaxFolderDepth) {
        in.Fail("folders are nested deeper than " + std::to_string(IndexReader::kMaxFolderDepth) +
                " levels");
    }
    dir.SetName(std::string(in.Name()));
    CheckFileRecords(in, dir, in.U32());
    const uint32_t folders = in.U32();
    dir.ReserveSubDirs(std::min<size_t>(folders, in.Remaining() / kMinFolderRecord));
    for (uint32_t i = 0; i < folders; ++i) {
        Dir* child = dir.AddSubDir(std::make_unique<Dir>());
        ReadFolder(in, *child, depth + 1);
    }
}

// Left uninitialised: every byte is read over at once.
std::unique_ptr<uint8_t[]> NewBytes(size_t size) {
    return std::make_unique_for_overwrite<uint8_t[]>(size);
}

// Closes the index file however the reading ends.
struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0) {
            close(value);
        }
    }
};

void OpenIndexFile(const std::string& path, Descriptor& descriptor, size_t& size) {
    descriptor.value = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor.value < 0 && errno == ENOENT) {
        // "DATA.SAH": the names come from a system that ignores case.
        if (auto onDisk = plat::ResolveExistingPath(path)) {
            descriptor.value = open(onDisk->c_str(), O_RDONLY | O_CLOEXEC);
        }
    }
    if (descriptor.value < 0) {
        throw DataException(kErrCannotOpenIndex, "File could not be opened");
    }
    struct stat info {};
    size = fstat(descriptor.value, &info) == 0 && info.st_size > 0
               ? static_cast<size_t>(info.st_size)
               : 0;
}

}  // namespace

std::unique_ptr<DataContainer> IndexReader::Open(const std::string& path, bool readExtraList,
                                                 bool readTailValue) {
    if (path.empty()) {
        throw DataException(kErrPathEmpty, "Path is empty");
    }
    DataContainer probe;
    probe.SetArchivePath(path);
    Descriptor descriptor;
    size_t size = 0;
    OpenIndexFile(probe.GetIndexPath(), descriptor, size);
    return ParseOwned(NewBytes(size), size, descriptor.value, path, readExtraList, readTailValue);
}

std::unique_ptr<DataContainer> IndexReader::Parse(std::span<const uint8_t> index,
                                                  const std::string& path, bool readExtraList,
                                                  bool readTailValue) {
    if (path.empty()) {
        throw DataException(kErrPathEmpty, "Path is empty");
    }
    std::unique_ptr<uint8_t[]> copy = NewBytes(index.size());
    if (!index.empty()) {
        std::memcpy(copy.get(), index.data(), index.size());
    }
    return ParseOwned(std::move(copy), index.size(), -1, path, readExtraList, readTailValue);
}

std::unique_ptr<DataContainer> IndexReader::ParseOwned(std::unique_ptr<uint8_t[]> bytes,
                                                       size_t size, int descriptor,
                                                       const std::string& path, bool readExtraList,
                                                       bool readTailValue) {
    if (path.empty()) {
        throw DataException(kErrPathEmpty, "Path is empty");
    }
    auto container = std::make_unique<DataContainer>();
    container->SetArchivePath(path);
    const std::string indexPath = container->GetIndexPath();
    // The folders keep pointers to their records in these bytes.
    uint8_t* index = bytes.get();
    container->KeepIndexBytes(std::move(bytes), size);

    IndexCursor in(index, size, descriptor < 0 ? size : 0, descriptor, indexPath,
                   DataContainer::kLayoutCurrent);
    // Fewer than 3 bytes, or only the 3 bytes, is a truncated index.
    if (size < 3) {
        throw DataException(kErrEndOfIndex, "End of file reached: " + indexPath + " ends at byte " +
                                                std::to_string(size) +
                                                ", inside its 3-byte header");
    }
    in.FillAhead(3);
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
    in.FillAll();  // the container keeps whole bytes only
    return container;
}

}  // namespace VelmorAsset
