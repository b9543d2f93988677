#pragma once
// What the table library asks of the layers above it, in one struct the game fills at start-up
// (InstallProgramHooks in shell/); an empty member is the stated default.
//   GetItemTypeGroup   - the item type group of an item type, for the transform weapon models
//                        (without it, CDataFile::GetTransformWeaponModel finds nothing).
//   LoadEffectData     - the effect module reads the file at a CEffectData's path (without it,
//                        CEffectData::Load leaves the object empty and fails).
//   ReleaseEffectModel - gives an effect's model reference back to the model cache (without it,
//                        the holder only forgets it).
//   ReleaseEffectTexture - gives an effect's texture reference back to the texture cache
//                        (without it, the holder releases the texture itself).
//   chat               - the chat log's recent-notice list, administrator flag, garble levels,
//                        word filter and news ticker (tables/text/chat_log_host.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tables/text/chat_log_host.h"

class CEffectData;
class CEffectModel;
class CTexture;

struct TablesHooks {
    std::function<uint8_t(uint8_t itemType)> GetItemTypeGroup;
    std::function<bool(CEffectData& effect)> LoadEffectData;
    std::function<void(CEffectModel* model)> ReleaseEffectModel;
    std::function<void(CTexture* texture)> ReleaseEffectTexture;
    ChatLogHooks chat;
};

TablesHooks& GetTablesHooks();
// Every hook empty (tests).
void ResetTablesHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledTablesHooks();
