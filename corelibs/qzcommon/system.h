#pragma once
// The system-information record of the framework, filled once at start-up, and the program's
// own path. Of the record the game reads the operating-system version and the user-interface
// language id; the rest is kept for reports.

#include <cstdint>
#include <string>

struct qzSystemInfo {
    // Processor.
    std::string m_CpuName;       // at most 49 characters
    std::string m_CpuVendor;     // 12 characters
    uint32_t m_CpuFeatures = 0;  // 1 MMX, 2 3DNow!, 4 SSE, 8 SSE2
    uint16_t m_CpuFamily = 0;
    uint16_t m_CpuModel = 0;
    uint16_t m_CpuStepping = 0;
    uint64_t m_CpuCyclesPerSecond = 0;

    // Operating system.
    std::string m_OsDescription;  // at most 259 characters
    uint32_t m_OsMajorVersion = 0;
    uint32_t m_OsMinorVersion = 0;
    uint32_t m_OsBuildNumber = 0;
    uint32_t m_OsPlatformId = 0;
    uint16_t m_ServicePackMajor = 0;
    uint16_t m_ServicePackMinor = 0;
    uint16_t m_SuiteMask = 0;
    uint8_t m_ProductType = 0;
    uint16_t m_LanguageId = 0;
    uint8_t m_Is64BitOs = 0;

    // Memory, in bytes; 32-bit values saturate at 0xFFFFFFFF.
    uint32_t m_TotalPhysical = 0;
    uint32_t m_AvailablePhysical = 0;
    uint32_t m_TotalVirtual = 0;
    uint32_t m_AvailableVirtual = 0;
    uint32_t m_TotalPageFile = 0;
    uint32_t m_AvailablePageFile = 0;

    // Display.
    uint32_t m_MonitorCount = 0;
    uint32_t m_ScreenWidth = 0;
    uint32_t m_ScreenHeight = 0;
    uint32_t m_BitsPerPixel = 0;
    int32_t m_PrimaryMonitor[4] = {};  // left, top, right, bottom
    int32_t m_OtherMonitor[4] = {};
};

class qzSystem {
public:
    // The record; tests may change it (the language id chooses the error texts).
    static qzSystemInfo& Info();

    // Fills the record from /proc and the C library. False when a step failed (reported);
    // the fields this system has no source for stay 0.
    static bool _Init();

    // Login name of the user and host name of the machine; empty (reported) when unknown.
    static std::string GetUserNameA();
    static std::string GetComputerNameA();

    // The version of a program file, packed a.b.c.d into 32 bits: the build's version for
    // an existing file; false (reported) for a missing one.
    static bool AppVersion(const std::string& path, uint32_t& version);

    // Text of a resource string: there is no resource library on this system, so always the
    // "**UnKnown Define Code**" text of the id.
    static std::string GetResString(uint32_t id);

    // Readers behind _Init, open for tests.
    static void ParseCpuInfo(const std::string& cpuinfo, qzSystemInfo& info);
    // The Windows language id of a locale name such as "ko_KR.UTF-8"; 1033 for one that is
    // not known.
    static uint16_t LanguageIdFromLocale(const std::string& locale);

    // Full path of the program file with "/" separators, read once and kept; empty when it
    // cannot be read (the next call tries again).
    static std::string GetCurrentModuleFileName();
    // Its folder, ending in "/".
    static std::string GetCurrentModuleDirectory();
    // Makes the framework take another file as the program (tests run from a fake program
    // folder); an empty path goes back to the real one.
    static void SetModuleFileNameForTest(const std::string& path);
};
