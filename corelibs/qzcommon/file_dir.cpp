/*
 * Changes the working folder, makes folder chains and copies single files. CopyOneFile first runs
 * MakeDirectory on the destination's folder, so a copy can go to a folder that does not exist yet.
 * A system call that fails is reported once and turned into false.
 */
#include "corelibs/qzcommon/file_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/path.h"

// The working folder belongs to the whole process, so this moves the base of relative paths for
// every thread.
bool qzFileDir::ChangeDirectory(const std::string& path) {
    if (chdir(qzResolvePath(path).c_str()) != 0) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_PATH_NOT_FOUND, "qzFileDir::ChangeDirectory",
                      "qzFileDir", 42);
        return false;
    }
    return true;
}

bool qzFileDir::MakeDirectory(const std::string& path) {
    if (qzDirectoryExists(path)) {
        return true;
    }
    const qzPathParts parts = qzParsePath(path);
    // The path grows one folder at a time: with no root and the folders a and b it tries "./a",
    // then "./a/b".
    std::string folder = parts.root.empty() ? std::string(".") : parts.root;
    for (const std::string& name : parts.folders) {
        // Roots "/" and "//" already end in a separator.
        if (folder.back() != '/') {
            folder += '/';
        }
        folder += name;
        if (qzDirectoryExists(folder)) {
            continue;
        }
        // The second check accepts a folder that someone else made between the test above and
        // mkdir.
        if (mkdir(qzResolvePath(folder).c_str(), 0777) != 0 && !qzDirectoryExists(folder)) {
            qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_MAKE, "qzFileDir::MakeDirectory",
                          "qzFileDir", 68);
            return false;
        }
    }
    return true;
}

bool qzFileDir::CopyOneFile(const std::string& destination, const std::string& source) {
    const std::string target = qzToSlashes(destination);
    const std::string folder = qzSplitPath(target);
    if (!folder.empty() && !MakeDirectory(folder)) {
        return false;
    }
    std::error_code error;
    // With the error argument a failed copy is returned as a code instead of thrown as a
    // filesystem exception.
    std::filesystem::copy_file(qzResolvePath(source), target,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_MAKE, "qzFileDir::CopyOneFile",
                      "qzFileDir", 156);
        return false;
    }
    return true;
}
