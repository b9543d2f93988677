#pragma once
// Error codes of the framework and the one reporter every framework function calls before it
// returns its failure value. A code is 32 bits: the error number in bits 0-15 and the facility in
// bits 16-27. The reporter names the code, builds a report block and hands it to the report
// sink (the default log once the logger is set up; a test may install its own sink).

#include <cstdint>
#include <string>

// Facilities, as they stand in bits 16-27 of a code.
inline constexpr uint32_t QZ_FACILITY_COMMON = 0x00010000;
inline constexpr uint32_t QZ_FACILITY_MATH = 0x00020000;
inline constexpr uint32_t QZ_FACILITY_SOUND = 0x00030000;
inline constexpr uint32_t QZ_FACILITY_CONTROL = 0x00060000;
inline constexpr uint32_t QZ_FACILITY_NETCOMMON = 0x00070000;
inline constexpr uint32_t QZ_FACILITY_NETSERVER = 0x00080000;
inline constexpr uint32_t QZ_FACILITY_NETCLIENT = 0x00090000;
inline constexpr uint32_t QZ_FACILITY_APPLICATION = 0x000A0000;
inline constexpr uint32_t QZ_FACILITY_GAMESOURCE = 0x00200000;
inline constexpr uint32_t QZ_FACILITY_TOOLLIB = 0x00300000;
inline constexpr uint32_t QZ_FACILITY_PATCH = 0x00310000;
inline constexpr uint32_t QZ_FACILITY_CLIENTLIB = 0x00500000;
inline constexpr uint32_t QZ_FACILITY_SERVERLIB = 0x00600000;
inline constexpr uint32_t QZ_FACILITY_FRAMEWORK = 0x00FF0000;

inline constexpr uint32_t kQzFacilityMask = 0x0FFF0000;
inline constexpr uint32_t kQzNumberMask = 0x0000FFFF;

// Error numbers, bits 0-15 of a code.
inline constexpr uint32_t QZ_ERR_SUCCESS = 0;
inline constexpr uint32_t QZ_ERR_FAILED = 1;
inline constexpr uint32_t QZ_ERR_UNKNOWN = 2;
inline constexpr uint32_t QZ_ERR_RT_ASSERTION_FAILED = 3;
inline constexpr uint32_t QZ_ERR_INVALID_FUNCTION = 4;
inline constexpr uint32_t QZ_ERR_CANCELLED = 5;
inline constexpr uint32_t QZ_ERR_OUT_OF_MEMORY = 6;
inline constexpr uint32_t QZ_ERR_OPEN_FAILED = 7;
inline constexpr uint32_t QZ_ERR_CLOSE_FAILED = 8;
inline constexpr uint32_t QZ_ERR_FILE_NOT_FOUND = 9;
inline constexpr uint32_t QZ_ERR_PATH_NOT_FOUND = 10;
inline constexpr uint32_t QZ_ERR_ITEM_NOT_FOUND = 11;
inline constexpr uint32_t QZ_ERR_CANNOT_WRITE = 12;
inline constexpr uint32_t QZ_ERR_CANNOT_READ = 13;
inline constexpr uint32_t QZ_ERR_CANNOT_MAKE = 14;
inline constexpr uint32_t QZ_ERR_INVALID_MEMBER = 15;
inline constexpr uint32_t QZ_ERR_INVALID_PARAMETER = 16;
inline constexpr uint32_t QZ_ERR_OVERFLOW = 17;
inline constexpr uint32_t QZ_ERR_UNDERFLOW = 18;
inline constexpr uint32_t QZ_ERR_CANNOT_INITIALIZED = 19;
inline constexpr uint32_t QZ_ERR_NOT_INITIALIZED = 20;
inline constexpr uint32_t QZ_ERR_ALREADY_INITIALIZED = 21;
inline constexpr uint32_t QZ_ERR_DUPLICATE_ITEM = 22;
inline constexpr uint32_t QZ_ERR_NO_MATCH = 23;
inline constexpr uint32_t QZ_ERR_INVALID_MAGICNUM = 24;
inline constexpr uint32_t QZ_ERR_CRC = 25;
inline constexpr uint32_t QZ_ERR_MD5 = 26;
inline constexpr uint32_t QZ_ERR_ENCRYPT_FAILED = 27;
inline constexpr uint32_t QZ_ERR_DECRYPTS_FAILED = 28;
inline constexpr uint32_t QZ_ERR_COMPRESS_FAILED = 29;
inline constexpr uint32_t QZ_ERR_DECOMPRESS_FAILED = 30;
inline constexpr uint32_t QZ_ERR_CANNOT_CONNECTED = 31;
inline constexpr uint32_t QZ_ERR_ALREADY_CONNECTED = 32;
inline constexpr uint32_t QZ_ERR_NOT_CONNECTED = 33;
inline constexpr uint32_t QZ_ERR_INVALID_VERSION = 34;
inline constexpr uint32_t QZ_ERR_INVALID_COMMANDLINE = 35;
inline constexpr uint32_t QZ_ERR_CANNOT_CREATE = 36;
inline constexpr uint32_t QZ_ERR_CANNOT_RESTORE = 37;
inline constexpr uint32_t QZ_ERR_INVALID_UID = 38;
inline constexpr uint32_t QZ_ERR_SEND_FAILED = 39;
inline constexpr uint32_t QZ_ERR_RECEIVE_FAILED = 40;
inline constexpr uint32_t QZ_ERR_SCRIPT_FAILED = 41;
inline constexpr uint32_t QZ_ERR_LOAD_FAILED = 42;
inline constexpr uint32_t QZ_ERR_ACCESS_DENIED = 43;
inline constexpr uint32_t QZ_ERR_TIMEOUT = 44;
inline constexpr uint32_t QZ_ERR_SHUTDOWN_PROGRESS = 45;
inline constexpr uint32_t QZ_ERR_NOT_SUPPORTED = 46;
inline constexpr uint32_t QZ_ERR_NOT_READY = 47;
inline constexpr uint32_t QZ_ERR_USER_DEFINE = 48;
inline constexpr uint32_t QZ_ERROR_CODE_MAX = 0xFFFF;

// Language id whose built-in error texts are Korean; every other id gets English.
inline constexpr uint16_t kQzKoreanLanguageId = 1042;

// Names a code: the facility's name when the number is 0 and the facility is not, else the
// number's name. Unknown values get "**UnKnown Define ...** ?0x%08X?" texts.
std::string qzGetErrorName(uint32_t code);
// The built-in text of an error number in the user-interface language of the system record
// (Korean for 1042, English otherwise), as UTF-8.
std::string qzGetErrorMessage(uint32_t number);

// The block the reporter builds: four lines joined by CR LF, no line end after the last.
std::string qzFormatErrorReport(uint32_t code);

// Reports a failure and returns its number (the low 16 bits of the code). The function and
// file names are constants of the caller ("qzFile::Open", "qzFile").
uint32_t qzReportError(uint32_t code, const char* function, const char* file, long line);

// Facility bits and number of the last report.
uint32_t qzGetLastErrorFacility();
uint32_t qzGetLastErrorNumber();

// Where report blocks go: the default log to begin with. With no sink a block is dropped.
using qzReportSink = void (*)(const char* function, const char* file, long line,
                              const std::string& block);
void qzSetReportSink(qzReportSink sink);
qzReportSink qzGetReportSink();

// Copies count bytes when they fit into destSize; otherwise reports QZ_ERR_OVERFLOW, copies
// nothing and returns false.
bool qzMemcpy(void* dest, size_t destSize, const void* source, size_t count);

// A pointer or handle counts as failed when it is null or one of the debug fill patterns.
bool qzIsInvalidPointer(const void* pointer);
