/*
 * Gathers what the host reports about memory, processor, operating system and locale into one
 * process-wide record, and answers separate questions about the program's path, the user and the
 * machine. _Init resets the record, then runs the memory, processor and operating-system readers
 * in turn; a failed processor or system step is reported and makes the result false, yet the later
 * steps still run. The /proc and os-release texts pass through ReadWholeFile and ReadKeyValues
 * before single values are parsed. The program path and its folder are cached in two file-level
 * strings, where empty means not known yet.
 */
#include "corelibs/qzcommon/system.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/string_util.h"
#include "corelibs/qzcommon/version.h"
#include "platform/core/path.h"
#include "platform/core/system_info.h"

namespace {
std::string g_moduleFileName;
// Derived from g_moduleFileName, so whatever changes that name must clear this too.
std::string g_moduleDirectory;
}  // namespace

qzSystemInfo& qzSystem::Info() {
    static qzSystemInfo info;
    return info;
}

std::string qzSystem::GetCurrentModuleFileName() {
    if (g_moduleFileName.empty()) {
        const std::string path = plat::ProgramPath();
        if (path.empty()) {
            qzReportError(QZ_FACILITY_COMMON | QZ_ERR_PATH_NOT_FOUND,
                          "qzSystem::GetCurrentModuleFileName", "qzSystem", 869);
            // The cached name stays empty here, so the next call asks the platform again.
            return {};
        }
        g_moduleFileName = qzToSlashes(path);
    }
    return g_moduleFileName;
}

std::string qzSystem::GetCurrentModuleDirectory() {
    if (g_moduleDirectory.empty()) {
        g_moduleDirectory = qzSplitPath(GetCurrentModuleFileName());
    }
    return g_moduleDirectory;
}

void qzSystem::SetModuleFileNameForTest(const std::string& path) {
    g_moduleFileName = qzToSlashes(path);
    // Without this the folder of the previous program file would still be returned; it is worked
    // out from the new name on the next request.
    g_moduleDirectory.clear();
}

namespace {

std::string ReadWholeFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return {};
    }
    std::string text;
    char buffer[4096];
    // Files under /proc report no useful size, so the text is read in blocks until fread returns
    // nothing. An unreadable file and an empty one both come back as an empty string.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(file);
    return text;
}

std::string Cut(std::string text, size_t length) {
    if (text.size() > length) {
        text.resize(length);
    }
    return text;
}

// "key : value" lines of /proc files; the first occurrence of a key counts.
std::map<std::string, std::string> ReadKeyValues(const std::string& text, char separator) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        // Advanced before the continue below, so a line without the separator is passed over
        // instead of being read forever. For a last line without a newline this lands past the end
        // and stops the loop.
        start = end + 1;
        const size_t mark = line.find(separator);
        if (mark == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, mark);
        std::string value = line.substr(mark + 1);
        TrimString(key);
        TrimString(value);
        values.emplace(std::move(key), std::move(value));
    }
    return values;
}

bool HasWord(const std::string& words, const char* word) {
    // The added spaces make the match a whole word, also at either end of the list: "sse" is not
    // found in "mmx sse2".
    const std::string padded = " " + words + " ";
    return padded.find(std::string(" ") + word + " ") != std::string::npos;
}

uint64_t ParseUnsigned(const std::string& text) {
    return std::strtoull(text.c_str(), nullptr, 10);
}

void ReadMemory(qzSystemInfo& info) {
    const plat::MemoryStatus memory = plat::SystemInfo().Memory();
    info.m_TotalPhysical = memory.TotalPhysical32();
    info.m_AvailablePhysical = memory.AvailablePhysical32();

    struct sysinfo sys {};
    if (sysinfo(&sys) == 0) {
        // Swap is counted in units of mem_unit bytes; the product is formed in 64 bits so that it
        // can be saturated rather than wrap at 32.
        info.m_TotalPageFile = plat::SaturateTo32(uint64_t{sys.totalswap} * sys.mem_unit);
        info.m_AvailablePageFile = plat::SaturateTo32(uint64_t{sys.freeswap} * sys.mem_unit);
    }
    // The address space the process may use, and what of it is not taken yet.
    rlimit limit{};
    uint64_t total = UINT64_MAX;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        total = limit.rlim_cur;
    }
    const auto status = ReadKeyValues(ReadWholeFile("/proc/self/status"), ':');
    const auto used = status.find("VmSize");
    // VmSize is given in kB and the number parser stops at the unit: "2048 kB" becomes 2048 * 1024
    // = 2097152 bytes. A missing line counts as nothing used.
    const uint64_t usedBytes = used != status.end() ? ParseUnsigned(used->second) * 1024 : 0;
    info.m_TotalVirtual = plat::SaturateTo32(total);
    // The comparison keeps the unsigned subtraction from wrapping to a huge value when usage is
    // above the limit.
    info.m_AvailableVirtual = plat::SaturateTo32(total > usedBytes ? total - usedBytes : 0);
}

bool ReadOperatingSystem(qzSystemInfo& info) {
    utsname name{};
    if (uname(&name) != 0) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_INVALID_VERSION, "qz_Interior::QueryOSInfo",
                      "qzSystem", 411);
        return false;
    }
    unsigned major = 0, minor = 0, patch = 0;
    // Parsing stops at the first part that does not match and leaves the rest 0:
    // "6.8.0-45-generic" gives 6, 8 and 0, "6.8-rc1" gives 6 and 8 with the patch untouched.
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    info.m_OsMajorVersion = major;
    info.m_OsMinorVersion = minor;
    info.m_OsBuildNumber = patch;

    std::string distribution;
    const auto release = ReadKeyValues(ReadWholeFile("/etc/os-release"), '=');
    if (const auto found = release.find("PRETTY_NAME"); found != release.end()) {
        distribution = found->second;
        // The value may stand in quotes; the length test keeps a lone quote character from
        // counting as both ends.
        if (distribution.size() >= 2 && distribution.front() == '"' && distribution.back() == '"') {
            distribution = distribution.substr(1, distribution.size() - 2);
        }
    }
    const std::string machine = name.machine;
    info.m_Is64BitOs = machine.find("64") != std::string::npos ? 1 : 0;
    std::string description = distribution.empty() ? std::string() : distribution + " ";
    description += FormatString("%s %s %s", name.sysname, name.release, name.machine);
    info.m_OsDescription = Cut(description, 259);

    const char* locale = nullptr;
    // The first variable that is set and not empty decides, in the precedence the C library uses
    // for messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    info.m_LanguageId = qzSystem::LanguageIdFromLocale(locale != nullptr ? locale : "");
    return true;
}

}  // namespace

void qzSystem::ParseCpuInfo(const std::string& cpuinfo, qzSystemInfo& info) {
    // The first processor's block describes them all.
    const size_t blockEnd = cpuinfo.find("\n\n");
    // Without a blank line blockEnd is npos and substr takes the whole text.
    const auto values = ReadKeyValues(cpuinfo.substr(0, blockEnd), ':');
    // A missing key gives an empty string, which the number parsers below turn into 0.
    const auto get = [&](const char* key) {
        const auto found = values.find(key);
        return found != values.end() ? found->second : std::string();
    };
    info.m_CpuName = Cut(get("model name"), 49);
    info.m_CpuVendor = Cut(get("vendor_id"), 12);
    info.m_CpuFamily = static_cast<uint16_t>(ParseUnsigned(get("cpu family")));
    info.m_CpuModel = static_cast<uint16_t>(ParseUnsigned(get("model")));
    info.m_CpuStepping = static_cast<uint16_t>(ParseUnsigned(get("stepping")));
    // The file gives megahertz with decimals: "2400.000" becomes 2400000000.
    info.m_CpuCyclesPerSecond =
        static_cast<uint64_t>(std::strtod(get("cpu MHz").c_str(), nullptr) * 1e6);
    const std::string flags = get("flags");
    // A processor listing mmx, sse and sse2 but not 3dnow gets 1 + 4 + 8 = 13.
    info.m_CpuFeatures = (HasWord(flags, "mmx") ? 1u : 0u) | (HasWord(flags, "3dnow") ? 2u : 0u) |
                         (HasWord(flags, "sse") ? 4u : 0u) | (HasWord(flags, "sse2") ? 8u : 0u);
}

uint16_t qzSystem::LanguageIdFromLocale(const std::string& locale) {
    // Language and territory, without codeset or modifier ("pt_BR.UTF-8@x" -> "pt_BR").
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    const std::string language = name.substr(0, name.find('_'));
    static constexpr struct {
        const char* name;
        uint16_t id;
    } kLocales[] = {
        {"ko_KR", 1042}, {"ko", 1042}, {"en_US", 1033}, {"en_GB", 2057}, {"en", 1033},
        {"de", 1031},    {"fr", 1036}, {"it", 1040},    {"pt_BR", 1046}, {"pt", 2070},
        {"es", 3082},    {"ja", 1041}, {"zh_CN", 2052}, {"zh_TW", 1028},
    };
    // Full names are tried over the whole table before the bare language, so "en_GB" gives 2057
    // and not the 1033 of "en". "de_AT" finds nothing here and falls back to "de", 1031; "zh_HK"
    // ends at the default because the table has no bare "zh".
    for (const auto& entry : kLocales) {
        if (name == entry.name) {
            return entry.id;
        }
    }
    for (const auto& entry : kLocales) {
        if (language == entry.name) {
            return entry.id;
        }
    }
    return 1033;
}

bool qzSystem::_Init() {
    qzSystemInfo& info = Info();
    // Starting from a fresh record keeps values of an earlier run from surviving a failed step.
    info = qzSystemInfo{};
    bool ok = true;

    ReadMemory(info);

    const std::string cpuinfo = ReadWholeFile("/proc/cpuinfo");
    if (cpuinfo.empty()) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_INITIALIZED, "qzSystem::_Init", "qzSystem",
                      707);
        ok = false;
    } else {
        ParseCpuInfo(cpuinfo, info);
    }

    if (!ReadOperatingSystem(info)) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_INITIALIZED, "qzSystem::_Init", "qzSystem",
                      731);
        ok = false;
    }
    // The display belongs to the window layer; error texts are built in (no resource library).
    return ok;
}

std::string qzSystem::GetUserNameA() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 with found null when the user has no entry, so both are checked. The
    // entry's strings lie in the local buffer, hence the copy made by Cut.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0') {
        return Cut(found->pw_name, 259);
    }
    qzReportError(QZ_FACILITY_COMMON | QZ_ERR_ITEM_NOT_FOUND, "qzSystem::GetUserNameA", "qzSystem",
                  988);
    return {};
}

std::string qzSystem::GetComputerNameA() {
    char buffer[260] = {};
    // The last byte is kept out of the call and stays zero, so the name is terminated even if it
    // was cut to fit.
    if (gethostname(buffer, sizeof(buffer) - 1) == 0 && buffer[0] != '\0') {
        return buffer;
    }
    qzReportError(QZ_FACILITY_COMMON | QZ_ERR_ITEM_NOT_FOUND, "qzSystem::GetComputerNameA",
                  "qzSystem", 1002);
    return {};
}

bool qzSystem::AppVersion(const std::string& path, uint32_t& version) {
    // Cleared first, so a missing file leaves 0 in the caller's variable.
    version = 0;
    if (!qzFileExists(path)) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_FILE_NOT_FOUND, "qzSystem::AppVersion",
                      "qzSystem", 1116);
        return false;
    }
    version = kVelmorVersion;
    return true;
}

std::string qzSystem::GetResString(uint32_t id) {
    // Id 26 gives "**UnKnown Define Code** ?26 0x0000001A?".
    return FormatString("**UnKnown Define Code** ?%ld 0x%08X?", static_cast<long>(id), id);
}
