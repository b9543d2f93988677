#pragma once
// What the render library asks of the layers above it, in one struct the game fills at start-up
// (InstallProgramHooks in shell/); an empty member is the stated default.
//   cursor          - the world's hover tests and the game state's leading flag (CCursor::Update).
//   fade            - the frame timer and the input poll of a fade's loop (CFade).
//   sceneState      - the shell's scene state 0..9; the glow stays off in 3 and 4 (without it: 0).
//   waterReflection - whether the water renderer draws its reflection now (CVertexShader; without
//                     it: no).
//   textHost        - button text styles, the active IME edit and the IME boxes' rectangles.
//   cameraWorld     - the scene, the player and the sky as the game camera's follow sees them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/render/cursor.h"
#include "app/render/fade.h"
#include "app/render/game_camera.h"
#include "app/render/text_host.h"

struct RenderHooks {
    CursorHooks cursor;
    FadeHooks fade;
    std::function<uint8_t()> sceneState;
    std::function<bool()> waterReflection;
    TextHooks text;
    CameraWorldHooks camera;
};

RenderHooks& GetRenderHooks();
// Every hook empty (tests).
void ResetRenderHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledRenderHooks();
