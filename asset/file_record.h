#pragma once
// A file record of a container's tree: its name, where its bytes lie and how many there are.
// Archive records point into the data file; a SourceAssetFile is a loose file of a data folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VelmorAsset {

class DataContainer;
class Dir;
namespace Reader {
class Base;
}

class File {
public:
    File();
    File(std::string name, uint64_t offset, uint32_t length, uint32_t time);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual uint32_t GetTime() const { return m_time; }

    // n = 0: the whole file through a fresh reader. n > 0: the next n bytes through a reader the
    // record keeps; when that read gives nothing the kept reader goes, so the next call starts
    // again at the beginning. Throws DataException.
    virtual std::vector<uint8_t> Read(uint32_t n);

    std::string GetName() const { return m_name; }
    const std::string& Name() const { return m_name; }
    // The folders from the root down, each followed by "/", then the name.
    std::string GetPath(bool includeRoot) const;
    // The container of the root above the record; null when it hangs in no rooted tree.
    DataContainer* GetContainer() const;

    Dir* GetDir() const { return m_dir; }
    void SetDir(Dir* dir) { m_dir = dir; }
    uint64_t GetOffset() const { return m_offset; }
    uint32_t GetLength() const { return m_length; }

private:
    Dir* m_dir = nullptr;
    std::string m_name;
    uint64_t m_offset = 0;
    std::unique_ptr<Reader::Base> m_keptReader;
    uint32_t m_length = 0;
    uint32_t m_time = 0;
};

class SourceAssetFile : public File {
public:
    SourceAssetFile(std::string name, std::string sourcePath, uint32_t length, uint32_t time);

    // The file's full path on disk.
    const std::string& GetSourcePath() const { return m_sourcePath; }

private:
    std::string m_sourcePath;
};

}  // namespace VelmorAsset
