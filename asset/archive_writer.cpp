/*
 * Builds an archive in two parts: the file data, and an index that says where each file lies in
 * it. Adding a file appends its bytes at the running m_dataSize and puts a record with that offset
 * into the folder tree named by its path. The tree becomes bytes only when IndexBytes or
 * WriteFiles is called, so the limits on names and on the older layout's offsets are checked then,
 * not while files are added. Integers are written low byte first.
 */
#include "asset/archive_writer.h"

#include <fstream>
#include <stdexcept>

namespace VelmorAsset {

// Children are held by pointer, so a growing list moves no folder and the references FolderFor
// returns stay good.
struct ArchiveWriter::Folder {
    std::string name;
    std::vector<Record> files;
    std::vector<std::unique_ptr<Folder>> folders;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutU64(std::vector<uint8_t>& out, uint64_t value) {
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out, static_cast<uint32_t>(value >> 32));
}

void PutName(std::vector<uint8_t>& out, std::string_view name) {
    // The length counts the closing NUL: the name ab is written as 3, then a, b and 0, seven bytes
    // in all.
    PutU32(out, static_cast<uint32_t>(name.size() + 1));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

ArchiveWriter::ArchiveWriter(Layout layout, uint32_t readerVersion)
    : m_layout(layout), m_readerVersion(readerVersion), m_root(std::make_unique<Folder>()) {
    m_root->name = "data";
}

// Defined here because Folder must be complete where the tree is destroyed.
ArchiveWriter::~ArchiveWriter() = default;

// The stream is not owned and must outlive the adding of files. Set it before the first file:
// bytes already in m_data are not copied to it, and WriteFiles leaves m_data out while a stream is
// set.
void ArchiveWriter::SetDataStream(std::ostream* out) {
    m_dataStream = out;
}

void ArchiveWriter::SetRootName(std::string name) {
    m_root->name = std::move(name);
}

// Splits the path at each slash and creates the folders that are missing: map/sky/a.dds ends in
// folder sky of map, with a.dds as the name. Empty parts are skipped, so /map//a.dds lands in map.
// Names are compared byte by byte, so case matters.
ArchiveWriter::Folder& ArchiveWriter::FolderFor(std::string_view path, std::string_view* name) {
    Folder* folder = m_root.get();
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', start)) {
        const std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) {
            continue;
        }
        Folder* next = nullptr;
        for (auto& child : folder->folders) {
            if (child->name == part) {
                next = child.get();
            }
        }
        if (next == nullptr) {
            folder->folders.push_back(std::make_unique<Folder>());
            next = folder->folders.back().get();
            next->name = std::string(part);
        }
        folder = next;
    }
    if (name != nullptr) {
        *name = path.substr(start);
    }
    return *folder;
}

uint64_t ArchiveWriter::AppendData(const void* bytes, size_t size) {
    const uint64_t offset = m_dataSize;
    if (m_dataStream != nullptr) {
        m_dataStream->write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        if (!*m_dataStream) {
            throw std::runtime_error("cannot write the archive's data");
        }
    } else {
        const auto* p = static_cast<const uint8_t*>(bytes);
        m_data.insert(m_data.end(), p, p + size);
    }
    m_dataSize += size;
    return offset;
}

// The size is checked before any byte is appended. A path added twice gets two records.
void ArchiveWriter::AddFile(std::string_view path, std::string_view bytes, uint32_t time) {
    if (bytes.size() > UINT32_MAX) {
        throw std::runtime_error("a file of the archive holds at most 4 GiB: " + std::string(path));
    }
    const uint64_t offset = AppendData(bytes.data(), bytes.size());
    AddRecord(path, offset, static_cast<uint32_t>(bytes.size()), time);
}

void ArchiveWriter::AddFile(std::string_view path, const std::vector<uint8_t>& bytes,
                            uint32_t time) {
    AddFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            time);
}

bool ArchiveWriter::AddFileFrom(std::string_view path, const std::string& sourcePath,
                                uint32_t time) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        return false;
    }
    // Taken before the loop, since each AppendData moves m_dataSize on.
    const uint64_t offset = m_dataSize;
    std::vector<char> chunk(1 << 20);
    uint64_t length = 0;
    // A file of 2.5 MiB gives two full chunks and a half one. The short read ends the loop, but
    // only after its bytes are appended.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<size_t>(in.gcount());
        AppendData(chunk.data(), got);
        length += got;
    }
    if (in.bad()) {
        return false;
    }
    if (length > UINT32_MAX) {
        throw std::runtime_error("a file of the archive holds at most 4 GiB: " + sourcePath);
    }
    AddRecord(path, offset, static_cast<uint32_t>(length), time);
    return true;
}

void ArchiveWriter::AddRecord(std::string_view path, uint64_t offset, uint32_t length,
                              uint32_t time) {
    std::string_view name;
    Folder& folder = FolderFor(path, &name);
    folder.files.push_back(Record{std::string(name), offset, length, time});
}

void ArchiveWriter::AddFolder(std::string_view path) {
    // The added slash makes the last part of the path a folder too, with no file name left over.
    FolderFor(std::string(path) + "/", nullptr);
}

// Kept apart from the folder tree: the name is not split at slashes and no data is appended, so
// the caller supplies the offset and length.
void ArchiveWriter::AddExtraRecord(std::string_view name, uint64_t offset, uint32_t length,
                                   uint32_t time) {
    m_extra.push_back(Record{std::string(name), offset, length, time});
}

void ArchiveWriter::SetTailValue(uint32_t value) {
    // The flag makes the tail appear even with no extra records and a value of 0.
    m_writeTail = true;
    m_tailValue = value;
}

void ArchiveWriter::WriteRecord(std::vector<uint8_t>& out, const Record& record) const {
    if (record.name.size() + 1 > 256) {
        throw std::runtime_error("a name of the archive holds at most 255 bytes: " + record.name);
    }
    PutName(out, record.name);
    if (m_layout == Layout::Older) {
        if (record.offset > UINT32_MAX) {
            throw std::runtime_error("the older index layout holds offsets below 4 GiB only");
        }
        PutU32(out, static_cast<uint32_t>(record.offset));
    } else {
        PutU64(out, record.offset);
    }
    PutU32(out, record.length);
    PutU32(out, record.time);
}

// Goes depth first: name, file count, records, folder count, children. Both counts are written
// even when 0, so an empty folder called x takes 6 + 4 + 4 = 14 bytes.
void ArchiveWriter::WriteFolder(std::vector<uint8_t>& out, const Folder& folder) const {
    if (folder.name.size() + 1 > 256) {
        throw std::runtime_error("a name of the archive holds at most 255 bytes: " + folder.name);
    }
    PutName(out, folder.name);
    PutU32(out, static_cast<uint32_t>(folder.files.size()));
    for (const Record& record : folder.files) {
        WriteRecord(out, record);
    }
    PutU32(out, static_cast<uint32_t>(folder.folders.size()));
    for (const auto& child : folder.folders) {
        WriteFolder(out, *child);
    }
}

std::vector<uint8_t> ArchiveWriter::IndexBytes() const {
    std::vector<uint8_t> out;
    if (m_layout == Layout::Current) {
        out.insert(out.end(), {'S', 'A', 'H'});
        PutU32(out, m_readerVersion);
        PutU32(out, 0);
        out.insert(out.end(), 40, 0);
    } else {
        PutU32(out, m_readerVersion);
        PutU32(out, 0);
    }
    WriteFolder(out, *m_root);
    // Without extra records or a tail value the index ends with the root folder. A tail value
    // alone is preceded by a record count of 0.
    if (!m_extra.empty() || m_writeTail) {
        PutU32(out, static_cast<uint32_t>(m_extra.size()));
        for (const Record& record : m_extra) {
            WriteRecord(out, record);
        }
        PutU32(out, m_tailValue);
    }
    return out;
}

void ArchiveWriter::WriteFiles(const std::string& basePath) const {
    const auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
    };
    // The index bytes are built before the file is opened, so a refused name or offset leaves an
    // existing .sah as it was.
    write(basePath + ".sah", IndexBytes());
    if (m_dataStream == nullptr) {
        write(basePath + ".saf", m_data);
    }
}

}  // namespace VelmorAsset
