/*
 * Turns error codes into names, messages and report texts, and keeps the last reported error. A
 * code combines facility bits and an error number, which the two masks separate. qzReportError
 * stores both halves, formats the text through the name and message lookups, and passes it to the
 * installed sink. The last error and the sink are shared by the whole process, not kept per
 * thread, and a later success does not clear the last error.
 */
#include "corelibs/qzcommon/error.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include "corelibs/qzcommon/logger.h"
#include "corelibs/qzcommon/string_util.h"
#include "corelibs/qzcommon/system.h"

namespace {

// The name is the same in every language; qzGetErrorMessage picks one of the two message texts.
struct ErrorText {
    const char* name;
    const char* english;
    const char* korean;
};

// Indexed by error number 0 to 48; 0xFFFF is kept apart.
constexpr ErrorText kErrors[] = {
    {"QZ_ERR_SUCCESS", "The operation completed successfully.", "작업을 완료했습니다."},
    {"QZ_ERR_FAILED", "The operation failed.", "작업을 실패했습니다."},
    {"QZ_ERR_UNKNOWN", "Undefined error.", "알수 없는 에라 입니다."},
    {"QZ_ERR_RT_ASSERTION_FAILED", "Assert error!", "Assert에라가 발생하였습니다."},
    {"QZ_ERR_INVALID_FUNCTION", "Incorrect function.", "잘못된 기능입니다."},
    {"QZ_ERR_CANCELLED", "The operation was canceled by the user.",
     "사용자가 작업을 취소했습니다."},
    {"QZ_ERR_OUT_OF_MEMORY", "Not enough storage is available to process this command.",
     "사용 가능한 저장소가 부족하여 이 명령을 처리할 수 없습니다."},
    {"QZ_ERR_OPEN_FAILED", "The system cannot open the device or file specified.",
     "시스템이 파일을 열 수 없습니다."},
    {"QZ_ERR_CLOSE_FAILED", "The system cannot close the device or file specified.",
     "시스템이 파일을 닫을 수 없습니다."},
    {"QZ_ERR_FILE_NOT_FOUND", "The system cannot find the file specified.",
     "지정된 파일을 찾을 수 없습니다."},
    {"QZ_ERR_PATH_NOT_FOUND", "The system cannot find the path specified.",
     "지정된 패스를 찾을 수 없습니다."},
    {"QZ_ERR_ITEM_NOT_FOUND", "The system cannot find the item specified.",
     "지정된 아이템을 찾을 수 없습니다."},
    {"QZ_ERR_CANNOT_WRITE", "The system cannot write to the specified device.",
     "데이터를 기록할 수 없습니다."},
    {"QZ_ERR_CANNOT_READ", "The system cannot read from the specified device.",
     "데이터를 읽을 수 없습니다."},
    {"QZ_ERR_CANNOT_MAKE", "The data cannot be created.", "데이타을 만들 수 없습니다."},
    {"QZ_ERR_INVALID_MEMBER", "Wrong member variable.", "맴버 변수가 잘못 되어 있습니다."},
    {"QZ_ERR_INVALID_PARAMETER", "The parameter is incorrect.", "매개 변수가 틀립니다."},
    {"QZ_ERR_OVERFLOW", "The data is too long.", "데이타가 너무 깁니다."},
    {"QZ_ERR_UNDERFLOW", "The data is too short.", "데이타가 너무 잛습니다."},
    {"QZ_ERR_CANNOT_INITIALIZED", "The system could not initialize the data specified.",
     "초기화를 할 수 업습니다."},
    {"QZ_ERR_NOT_INITIALIZED", "The data is not initialized.", "초기화 되지 않았습니다."},
    {"QZ_ERR_ALREADY_INITIALIZED",
     "An attempt was made to perform an initialization operation when initialization has "
     "already been completed.",
     "이미 초키화 되어 있습니다."},
    {"QZ_ERR_DUPLICATE_ITEM", "It is an item which is duplicated.", "중복되는 아이템 입니다."},
    {"QZ_ERR_NO_MATCH", "There was no match for the specified key in the index.",
     "데이타가 일치 하지 않습니다."},
    {"QZ_ERR_INVALID_MAGICNUM", "The magic number is incorrect.", "잘못된 키값 입니다."},
    {"QZ_ERR_CRC", "Data error (cyclic redundancy check).", "데이터 오류(CRC)입니다."},
    {"QZ_ERR_MD5", "Data error (MD5).", "데이터 오류(MD5)입니다."},
    {"QZ_ERR_ENCRYPT_FAILED", "The specified data could not be encrypted.",
     "데이터 암호화에 실패 하였습니다."},
    {"QZ_ERR_DECRYPTS_FAILED", "The specified data could not be decrypted.",
     "데이터 복화에 실패 하였습니다."},
    {"QZ_ERR_COMPRESS_FAILED", "The specified data could not be compressed.",
     "압축하는데 실패 하였습니다."},
    {"QZ_ERR_DECOMPRESS_FAILED", "The specified data could not be decompressed.",
     "압축을 해제하는데 실패 하였습니다."},
    {"QZ_ERR_CANNOT_CONNECTED", "The system could not connect the device specified.",
     "연결을 할 수가 없습니다."},
    {"QZ_ERR_ALREADY_CONNECTED", "The device is already connected.", "이미 연결되어 있습니다."},
    {"QZ_ERR_NOT_CONNECTED", "The device is not connected.", "연결되지 않았습니다."},
    {"QZ_ERR_INVALID_VERSION", "The version option is invalid.",
     "잘못된 버전이거나 버전 정보가 일치 하지 않습니다."},
    {"QZ_ERR_INVALID_COMMANDLINE", "Invalid command line argument.", "잘못된 커멘드 라인 입니다."},
    {"QZ_ERR_CANNOT_CREATE", "The data cannot be created because the create failed.",
     "생성 하는데 실패하여 생성 할 수 없습니다."},
    {"QZ_ERR_CANNOT_RESTORE", "The data cannot be restored because the restore failed.",
     "복구하는데 실패하여 다시 복구 할 수 없습니다."},
    {"QZ_ERR_INVALID_UID", "The specified unique identifier(UID) is invalid.",
     "잘못된 UID(unique identifier) 입니다."},
    {"QZ_ERR_SEND_FAILED", "A request to send data was disallowed.",
     "데이타 보내기에 실패 하였습니다."},
    {"QZ_ERR_RECEIVE_FAILED", "A request to receive data was disallowed.",
     "데이타 받기에 실패 하였습니다."},
    {"QZ_ERR_SCRIPT_FAILED", "The system cannot run the script.",
     "스크립트 실행에 실패 하였습니다."},
    {"QZ_ERR_LOAD_FAILED", "The data could not be loaded.", "데이타 로드에 실패 하였습니다."},
    {"QZ_ERR_ACCESS_DENIED", "Access is denied.", "시스템에 접근이 거부됬습니다."},
    {"QZ_ERR_TIMEOUT", "The semaphore timeout period has expired.", "시간이 만료 되었습니다."},
    {"QZ_ERR_SHUTDOWN_PROGRESS", "A system shutdown is in progress.", "시스템을 종료중 입니다."},
    {"QZ_ERR_NOT_SUPPORTED", "The request is not supported.", "지원하지 않는 요구 사항 입니다."},
    {"QZ_ERR_NOT_READY", "Cannot complete this function.", "이기능을 준비되지 않았습니다."},
    {"QZ_ERR_USER_DEFINE", "User Error Define Index", "사용자 정의 에라 시작 인덱스."},
};
// Catches a missing or extra row, but not two rows in the wrong order: a new error has to sit at
// the index equal to its number, or lookups return a neighbour's text.
static_assert(std::size(kErrors) == QZ_ERR_USER_DEFINE + 1);

// Its number lies far beyond the table, so it has its own entry instead of thousands of empty
// rows.
constexpr ErrorText kCodeMax = {"QZ_ERROR_CODE_MAX", "The max errorcode.",
                                "에라 코드 최대 값 입니다."};

// Expects the number without facility bits. 48 finds the last row, 49 gives null, and
// QZ_ERROR_CODE_MAX finds the separate entry. Callers must handle null.
const ErrorText* FindError(uint32_t number) {
    if (number < std::size(kErrors)) {
        return &kErrors[number];
    }
    return number == QZ_ERROR_CODE_MAX ? &kCodeMax : nullptr;
}

// Takes the masked facility bits in place, not shifted down, and matches them exactly. Null means
// an unknown facility, for which the caller builds its own text.
const char* FacilityName(uint32_t facilityBits) {
    switch (facilityBits) {
        case QZ_FACILITY_COMMON:
            return "QZ_FACILITY_COMMON";
        case QZ_FACILITY_MATH:
            return "QZ_FACILITY_MATH";
        case QZ_FACILITY_SOUND:
            return "QZ_FACILITY_SOUND";
        case QZ_FACILITY_CONTROL:
            return "QZ_FACILITY_CONTROL";
        case QZ_FACILITY_NETCOMMON:
            return "QZ_FACILITY_NETCOMMON";
        case QZ_FACILITY_NETSERVER:
            return "QZ_FACILITY_NETSERVER";
        case QZ_FACILITY_NETCLIENT:
            return "QZ_FACILITY_NETCLIENT";
        case QZ_FACILITY_APPLICATION:
            return "QZ_FACILITY_APPLICATION";
        case QZ_FACILITY_GAMESOURCE:
            return "QZ_FACILITY_GAMESOURCE";
        case QZ_FACILITY_TOOLLIB:
            return "QZ_FACILITY_TOOLLIB";
        case QZ_FACILITY_PATCH:
            return "QZ_FACILITY_PATCH";
        case QZ_FACILITY_CLIENTLIB:
            return "QZ_FACILITY_CLIENTLIB";
        case QZ_FACILITY_SERVERLIB:
            return "QZ_FACILITY_SERVERLIB";
        case QZ_FACILITY_FRAMEWORK:
            return "QZ_FACILITY_FRAMEWORK";
        default:
            return nullptr;
    }
}

// Shared by the name and message lookups, so an unknown number reads the same in both: 49 appears
// as 0x00000031.
std::string UnknownCodeText(uint32_t number) {
    return FormatString("**UnKnown Define Code** ?0x%08X?", number);
}

// Reports come from the main thread and from a crashing thread; relaxed atomics keep the two
// values well defined without a lock.
std::atomic<uint32_t> g_lastFacility{0};
// The facility and the number are separate atomics, so a reader running alongside a report can see
// the facility of one error with the number of another.
std::atomic<uint32_t> g_lastNumber{0};
// Set to the log sink by constant initialisation, so reports made while other static objects are
// being constructed already have somewhere to go.
std::atomic<qzReportSink> g_sink{&qzDefaultLogReportSink};

}  // namespace

// A code with facility bits and number 0 yields the facility's name; any other code yields the
// error's name and its facility is ignored. So QZ_FACILITY_COMMON alone gives
// "QZ_FACILITY_COMMON", combined with QZ_ERR_CRC it gives "QZ_ERR_CRC", and plain 0 gives
// "QZ_ERR_SUCCESS".
std::string qzGetErrorName(uint32_t code) {
    const uint32_t facility = code & kQzFacilityMask;
    const uint32_t number = code & kQzNumberMask;
    if (number == 0 && facility != 0) {
        if (const char* name = FacilityName(facility)) {
            return name;
        }
        return FormatString("**UnKnown Define Facility Code** ?0x%08X?", facility);
    }
    if (const ErrorText* error = FindError(number)) {
        return error->name;
    }
    return UnknownCodeText(number);
}

// Facility bits are masked off, so a full code works as well as a bare number. The language is
// looked up on each call, and every language other than Korean gets the English text.
std::string qzGetErrorMessage(uint32_t number) {
    const ErrorText* error = FindError(number & kQzNumberMask);
    if (error == nullptr) {
        return UnknownCodeText(number & kQzNumberMask);
    }
    return qzSystem::Info().m_LanguageId == kQzKoreanLanguageId ? error->korean : error->english;
}

std::string qzFormatErrorReport(uint32_t code) {
    const uint32_t facility = code & kQzFacilityMask;
    const uint32_t number = code & kQzNumberMask;
    // The facility bits alone have number 0, which makes qzGetErrorName take its facility branch.
    // Zero is kept out because it would come back as "QZ_ERR_SUCCESS"; the report shows an empty
    // facility name instead.
    const std::string facilityName = facility != 0 ? qzGetErrorName(facility) : std::string();
    // The temporary strings behind the c_str() pointers live until the end of this full
    // expression, so they outlast the formatting. The cast to long matches %ld.
    return FormatString(
        "----------------An ErrorCode!----------------\r\nError : %s (%ld)\r\nFacility : %s "
        "(0x%08X)\r\nMessage : %s",
        qzGetErrorName(number).c_str(), static_cast<long>(number), facilityName.c_str(), facility,
        qzGetErrorMessage(number).c_str());
}

// Returns the number without its facility bits, so a caller that needs the facility has to keep
// the code or ask qzGetLastErrorFacility.
uint32_t qzReportError(uint32_t code, const char* function, const char* file, long line) {
    const uint32_t number = code & kQzNumberMask;
    // Both values are stored before the sink runs, so a sink can already read the error it is
    // being told about.
    g_lastFacility.store(code & kQzFacilityMask, std::memory_order_relaxed);
    g_lastNumber.store(number, std::memory_order_relaxed);
    // The sink is loaded once into a local, so replacing it from another thread between the test
    // and the call cannot lead to a null call. With a null sink no text is formatted, but the
    // error is still recorded.
    if (qzReportSink sink = g_sink.load(std::memory_order_acquire)) {
        sink(function, file, line, qzFormatErrorReport(code));
    }
    return number;
}

uint32_t qzGetLastErrorFacility() {
    return g_lastFacility.load(std::memory_order_relaxed);
}
uint32_t qzGetLastErrorNumber() {
    return g_lastNumber.load(std::memory_order_relaxed);
}

// Null silences reports. The release store pairs with the acquire loads, so whatever a thread
// prepared before installing its sink is visible to the threads that call it.
void qzSetReportSink(qzReportSink sink) {
    g_sink.store(sink, std::memory_order_release);
}
qzReportSink qzGetReportSink() {
    return g_sink.load(std::memory_order_acquire);
}

// All or nothing: a count above destSize reports an overflow and leaves the destination untouched,
// while a count equal to destSize still fits.
bool qzMemcpy(void* dest, size_t destSize, const void* source, size_t count) {
    if (count > destSize) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OVERFLOW, "qzMemcpy", "qzCommonMain", 164);
        return false;
    }
    // A count of 0 succeeds without using the pointers, so they may be null. memmove allows source
    // and destination to overlap.
    if (count != 0) {
        std::memmove(dest, source, count);
    }
    return true;
}

// Compares the address with null and three fixed values and never dereferences it. False therefore
// means only that none of these matched, not that the memory can be read.
bool qzIsInvalidPointer(const void* pointer) {
    const auto value = reinterpret_cast<uintptr_t>(pointer);
    return value == 0 || value == 0xCCCCCCCCu || value == 0xDEADBEEFu || value == 0xFEEEFEEEu;
}
