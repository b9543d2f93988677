#pragma once
// One program-wide instance of a type, created on request.

#include <new>
#include <string>
#include <typeinfo>

#include "corelibs/qzcommon/error.h"

// "CUIMsgObjMng" for a type; the compiler's own name when it cannot be spelt out.
std::string qzTypeName(const char* mangledName);

template <class T>
class qzSingletonNew {
public:
    // The instance, created when there is none yet; null (reported) when memory is short.
    static T* CreateSingleton() {
        if (s_Instance == nullptr) {
            s_Instance = new (std::nothrow) T();
            if (qzIsInvalidPointer(s_Instance)) {
                s_Instance = nullptr;
                const std::string function =
                    "qzSingletonNew<class " + qzTypeName(typeid(T).name()) + ">::CreateSingleton";
                qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OUT_OF_MEMORY, function.c_str(),
                              "qzSingleton", 107);
            }
        }
        return s_Instance;
    }
    static T* GetSingleton() { return s_Instance; }
    // Deletes the instance (shutdown and tests).
    static void DestroySingleton() {
        delete s_Instance;
        s_Instance = nullptr;
    }

private:
    static inline T* s_Instance = nullptr;
};
