#pragma once
// What the asset library asks of the layers above it, installed by the game at start-up
// (InstallProgramHooks in shell/):
//   sceneAssetContainer - the scene engine's file layer is handed each newly mounted container
//                         (it keeps its own handle table), and null when the mounted container
//                         is dropped (SetSceneAssetContainer).

#include <functional>
#include <string>
#include <vector>

namespace VelmorAsset {
class DataContainer;
}

struct AssetHooks {
    std::function<void(VelmorAsset::DataContainer* container)> sceneAssetContainer;
};

AssetHooks& GetAssetHooks();
// Every hook empty (tests).
void ResetAssetHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledAssetHooks();
