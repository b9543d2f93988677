/*
 * Turns the handlers' arguments into sound manager calls and bounded name copies. Both name
 * functions measure the source with BoundedLength before copying, so the length used is tied to
 * the capacity the caller states.
 */
#include "state/handlers/actions_feedback.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "app/sound/sound_manager.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"

namespace actions {

void PlayInterfaceSound(const std::string& name) {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, name, CSoundManager::kRange2D);
}

void PlaySoundAt(const float position[3], const std::string& name, float range) {
    g_SoundManager.PlaySound({position[0], position[1], position[2]}, name, range);
}

void SetNameParam(const char* name, size_t capacity) {
    const std::string text(name, BoundedLength(name, capacity));
    AnsiToWide(g_MsgParams.ParamP, std::size(g_MsgParams.ParamP), text.c_str());
}

void CopyMemberName(char (&destination)[21], const char* source, size_t sourceCapacity) {
    // The cap is 20 of the 21 bytes, so the zero fill leaves a terminator even after a full-length
    // name.
    const size_t length = BoundedLength(source, std::min(sourceCapacity, sizeof destination - 1));
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, source, length);
}

}  // namespace actions
