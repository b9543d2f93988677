/*
 * Keeps the one program-wide set of callbacks through which render code asks the layers above it
 * for game state, and reports which are still empty. The three functions share a single object
 * built on first use, so a hook assigned through the returned reference is seen by later callers.
 */
#include "app/render/render_hooks.h"

#include "platform/core/hook_check.h"

RenderHooks& GetRenderHooks() {
    // Never destroyed: program-wide objects may still draw or fade while the program ends.
    static auto* hooks = new RenderHooks;
    return *hooks;
}

void ResetRenderHooks() {
    // Assigning a default struct empties the hooks in place, so references taken earlier stay
    // valid.
    GetRenderHooks() = RenderHooks{};
}

std::vector<std::string> UninstalledRenderHooks() {
    // 21 slots: 4 in cursor, 3 in fade, 2 directly in the struct, 3 in text and 9 in camera. A
    // further hook changes the size and stops the build until the list below names it.
    static_assert(sizeof(RenderHooks) == 21 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    const RenderHooks& h = GetRenderHooks();
    return plat::HookCheck("render.")
        .Check("cursor.hoverTests[0]", h.cursor.hoverTests[0])
        .Check("cursor.hoverTests[1]", h.cursor.hoverTests[1])
        .Check("cursor.hoverTests[2]", h.cursor.hoverTests[2])
        .Check("cursor.leadingFlag", h.cursor.leadingFlag)
        .Check("fade.restartFrameTimer", h.fade.restartFrameTimer)
        .Check("fade.elapsedSeconds", h.fade.elapsedSeconds)
        .Check("fade.pollInput", h.fade.pollInput)
        .Check("sceneState", h.sceneState)
        .Check("waterReflection", h.waterReflection)
        .Check("text.GetButtonTextStyle", h.text.GetButtonTextStyle)
        .Check("text.ActiveImeEdit", h.text.ActiveImeEdit)
        .Check("text.DrawColorRect", h.text.DrawColorRect)
        .Check("camera.GameCamera", h.camera.GameCamera)
        .Check("camera.GetPlayer", h.camera.GetPlayer)
        .Check("camera.IntersectDungeonMesh", h.camera.IntersectDungeonMesh)
        .Check("camera.IntersectQuadTreeNode", h.camera.IntersectQuadTreeNode)
        .Check("camera.IntersectQuadTree", h.camera.IntersectQuadTree)
        .Check("camera.IntersectTerrain", h.camera.IntersectTerrain)
        .Check("camera.SunVisible", h.camera.SunVisible)
        .Check("camera.HasLensFlare", h.camera.HasLensFlare)
        .Check("camera.FlareIntensity", h.camera.FlareIntensity)
        .Missing();
}
