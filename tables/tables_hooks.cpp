/*
 * Holds the program's single set of table hooks and lists those still empty. GetTablesHooks
 * creates the set on first use and then returns the same object. ResetTablesHooks assigns over
 * that object, so references to it stay valid while the functions inside are dropped.
 */
#include "tables/tables_hooks.h"

#include "platform/core/hook_check.h"

TablesHooks& GetTablesHooks() {
    // Never destroyed: effect holders may release their models while the program ends.
    static auto* hooks = new TablesHooks;
    return *hooks;
}

void ResetTablesHooks() {
    GetTablesHooks() = TablesHooks{};
}

std::vector<std::string> UninstalledTablesHooks() {
    // Four hooks here and seven in chat make 11; adding one stops the build until this count, and
    // with it the list below, is looked at.
    static_assert(sizeof(TablesHooks) == 11 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    const TablesHooks& h = GetTablesHooks();
    return plat::HookCheck("tables.")
        .Check("GetItemTypeGroup", h.GetItemTypeGroup)
        .Check("LoadEffectData", h.LoadEffectData)
        .Check("ReleaseEffectModel", h.ReleaseEffectModel)
        .Check("ReleaseEffectTexture", h.ReleaseEffectTexture)
        .Check("chat.AppendNotice", h.chat.AppendNotice)
        .Check("chat.RemoveOldestNotice", h.chat.RemoveOldestNotice)
        .Check("chat.AdminFlag", h.chat.AdminFlag)
        .Check("chat.GetGarbleLevels", h.chat.GetGarbleLevels)
        .Check("chat.FilterChatText", h.chat.FilterChatText)
        .Check("chat.FilterChatTextW", h.chat.FilterChatTextW)
        .Check("chat.AddLocalNewsNotice", h.chat.AddLocalNewsNotice)
        .Missing();
}
