#pragma once
// The notices waiting in the program's slot-notice queue, taken off it as short texts
// ("target kind v1 v2 v3 v4"), so a test states the notices a window posted as a table.
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/window/slot_notice.h"

namespace velmor::test {

inline std::vector<std::string> TakeSlotNoticeTexts() {
    std::vector<std::string> out;
    CUIMsgObjMng* queue = GetUIMsgObjMng();
    while (queue != nullptr) {
        std::unique_ptr<SLOT_NOTICE> n = queue->Pop();
        if (!n) {
            break;
        }
        out.push_back(std::to_string(n->target) + " " + std::to_string(n->kind) + " " +
                      std::to_string(n->value1) + " " + std::to_string(n->value2) + " " +
                      std::to_string(n->value3) + " " + std::to_string(n->value4));
    }
    return out;
}

}  // namespace velmor::test
