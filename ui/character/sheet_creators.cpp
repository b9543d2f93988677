// The window manager makes the character sheets through these creators.

#include "ui/character/sheet_creators.h"

#include <memory>

#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/character/sheet_sub.h"
#include "ui/framework/window/window_creators.h"

// Registers one factory for each of the three sheet classes with the creators object. Each factory
// ignores its integer argument and returns a new window as a unique_ptr to CWindow, so ownership
// passes to whoever calls it.
void RegisterCharacterSheets(CWindowCreators& creators) {
    creators.Register(WindowClass::SheetStatus, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetStatusWindow>());
    });
    creators.Register(WindowClass::SheetSkill, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetSkillWindow>());
    });
    creators.Register(WindowClass::SheetSub, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetSubWindow>());
    });
}
