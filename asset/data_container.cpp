/*
 * Finds files by path in a tree of folders and creates readers for them, over loose files or over
 * one shared data file. FindFile strips the root name, then asks the hash map if it was built and
 * otherwise walks the tree. For an archive, the data file is opened on first need, and its
 * descriptor and size are then shared by the readers' calls to ReadData. Failures to open or to
 * fit a record are thrown as exceptions, while an absent path is a null.
 */
#include "asset/data_container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "asset/data_exception.h"
#include "asset/path_hash.h"
#include "asset/path_hash_map.h"
#include "asset/readers.h"
#include "platform/core/path.h"

namespace VelmorAsset {
namespace {

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

// Only the part before the first slash is looked at, and only once: "Data\a.tga" becomes "a.tga"
// and "data/data/a.tga" becomes "data/a.tga", while "data" alone and "/data/a.tga" stay as they
// are.
std::string_view StripRootName(std::string_view path) {
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSlash(path[i])) {
            if (EqualsNoCaseAscii(path.substr(0, i), "data")) {
                path.remove_prefix(i + 1);
            }
            break;
        }
    }
    return path;
}

DataContainer::DataContainer() = default;

DataContainer::~DataContainer() {
    const int descriptor = m_dataDescriptor.load(std::memory_order_relaxed);
    if (descriptor >= 0) {
        close(descriptor);
    }
}

void DataContainer::SetArchivePath(const std::string& path) {
    std::string base = path;
    bool typed = false;
    // Either file of the pair may be named: "data.sah" and "data.saf" both give the base "data".
    // The match is case-sensitive, and the members are set only once a suffix was found.
    for (const char* suffix : {".sah", ".saf"}) {
        const size_t at = base.rfind(suffix);
        if (at != std::string::npos) {
            base.erase(at, 4);
            typed = true;
        }
    }
    if (!typed) {
        throw DataException(kErrWrongType, "Asset data file is not the correct type");
    }
    m_basePath = base;
    m_isArchive = true;
}

void DataContainer::BuildHashMap() {
    if (!m_root) {
        // Without a tree an earlier map is dropped as well.
        m_hashMap.reset();
        return;
    }
    m_hashMap = std::make_unique<PathHashMap>(*m_root);
}

File* DataContainer::FindFile(std::string_view path) const {
    if (!m_root) {
        return nullptr;
    }
    path = StripRootName(path);
    if (m_hashMap) {
        return m_hashMap->Find(path);
    }
    return WalkTree(path);
}

// `last` is held back until another part follows, which proves it a folder. In "Effect//fire.tga",
// "Effect" is entered when "fire.tga" turns up, and "fire.tga" is looked up as a file after the
// loop. Repeated, leading and trailing slashes are skipped.
File* DataContainer::WalkTree(std::string_view path) const {
    const Dir* dir = m_root.get();
    std::string_view last;
    size_t i = 0;
    while (i < path.size()) {
        if (IsSlash(path[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < path.size() && !IsSlash(path[end])) {
            ++end;
        }
        if (!last.empty()) {
            dir = dir->FindSubDir(last);
            if (dir == nullptr) {
                return nullptr;
            }
        }
        last = path.substr(i, end - i);
        i = end;
    }
    // Still empty when the path was empty or held nothing but slashes.
    return last.empty() ? nullptr : dir->FindFile(last);
}

int DataContainer::GetDataDescriptor() {
    // Every read asks: once the file is open, the answer needs no lock.
    if (const int known = m_dataDescriptor.load(std::memory_order_acquire); known >= 0) {
        return known;
    }
    std::lock_guard<std::mutex> hold(m_dataLock);
    // Tested again under the lock, since another thread may have opened the file while this one
    // waited.
    if (m_dataDescriptor.load(std::memory_order_relaxed) < 0) {
        const std::string path = GetDataPath();
        int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Saved at once, because later calls may overwrite errno.
        int error = errno;
        if (descriptor < 0 && error == ENOENT) {
            // "DATA.SAF" beside "data.sah": the names come from a system that ignores case.
            if (auto onDisk = plat::ResolveExistingPath(path)) {
                descriptor = open(onDisk->c_str(), O_RDONLY | O_CLOEXEC);
                error = errno;
            }
        }
        if (descriptor < 0) {
            Reader::ThrowOpenError(path, error);
        }
        struct stat info {};
        if (fstat(descriptor, &info) != 0) {
            // close can change errno, so the reason for the fstat failure is kept first.
            const int error = errno;
            close(descriptor);
            Reader::ThrowOpenError(path, error);
        }
        // The size is written before the release store of the descriptor: a thread that sees the
        // descriptor without taking the lock then sees the size too.
        m_dataSize = static_cast<uint64_t>(info.st_size);
        m_dataDescriptor.store(descriptor, std::memory_order_release);
    }
    return m_dataDescriptor.load(std::memory_order_relaxed);
}

bool DataContainer::ReadData(uint64_t offset, uint8_t* buffer, uint64_t count) {
    // Must come before m_dataSize is used, as the first call is what sets it.
    const int descriptor = GetDataDescriptor();
    return m_readAhead.Read(descriptor, m_dataSize, offset, buffer, count);
}

// An archive reader is given this container to read through, so the container has to outlive it.
// Loose files need no data file and skip the checks below.
std::unique_ptr<Reader::Base> DataContainer::CreateReader(File* file) {
    if (!m_isArchive) {
        const auto* loose = dynamic_cast<const SourceAssetFile*>(file);
        return std::make_unique<Reader::File>(file, loose ? loose->GetSourcePath() : std::string());
    }
    if (m_readerVersion > 1) {
        throw DataException(kErrReaderVersion, "Not implemented version of container reader");
    }
    // Called for its effect: it fills m_dataSize for the check below, and a data file that cannot
    // be opened shows up here instead of at the first read.
    GetDataDescriptor();
    // A record reaching past the data file is refused here rather than failing some read later.
    if (file != nullptr &&
        (file->GetOffset() > m_dataSize || m_dataSize - file->GetOffset() < file->GetLength())) {
        throw DataException(kErrShortRead,
                            "File " + file->Name() + " could not be read: bytes " +
                                std::to_string(file->GetOffset()) + " to " +
                                std::to_string(file->GetOffset() + file->GetLength()) +
                                " lie past the end of " + GetDataPath() + " (" +
                                std::to_string(m_dataSize) + " bytes)");
    }
    return std::make_unique<Reader::PlainConcated>(file, this);
}

// Null means the path is absent; exceptions from CreateReader pass through to the caller.
ReaderHolder DataContainer::OpenReader(std::string_view path) {
    File* file = FindFile(path);
    if (file == nullptr) {
        return nullptr;
    }
    return CreateReader(file);
}

}  // namespace VelmorAsset
