// The item area's windows: the inventory, the item panels, the enchant, mix, dye and item-work
// windows, and the item services of the NPC dialogue, with the hooks through which the handlers
// reach them.

#include "ui/item/item_install.h"

#include <memory>
#include <vector>

#include "state/handlers/items_window_hooks.h"
#include "state/handlers/misc_hooks.h"
#include "state/quest_guide.h"
#include "state/state_hooks.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/chaotic_square.h"
#include "ui/item/dyeing.h"
#include "ui/item/emblem_shop.h"
#include "ui/item/enchant_help.h"
#include "ui/item/gem.h"
#include "ui/item/inventory_links.h"
#include "ui/item/item_compensation.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_create_effect.h"
#include "ui/item/item_detailed_view.h"
#include "ui/item/item_mix.h"
#include "ui/item/item_remodeling.h"
#include "ui/item/perfect_rapisian_mix.h"
#include "ui/item/rapis_n_rapisian_mix.h"
#include "ui/item/rapisian.h"
#include "ui/item/remodel_option_selection.h"
#include "ui/item/repair.h"
#include "ui/item/rune_mix.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_open.h"
#include "ui/quest/npc_service_table.h"
#include "world/world_mgr.h"

namespace {

// The inventory window: the window manager makes the real one, the quest handlers open it
// (with its linked enchant window for the enchant quests) and the battle trade's end closes
// it. Mounting is barred by the world's no-mount flag.
void InstallInventory() {
    CWindowCreators::Get().Register(WindowClass::SheetItem, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetItemWindow>());
    });
    QuestWindowHooks& inventoryQuests = GetQuestWindowHooks();
    inventoryQuests.showInventory = [] {
        if (CWindowManager* windows = WindowManager()) {
            ShowInventorySheet(*windows);
        }
    };
    inventoryQuests.openWorkWindow = [](uint8_t questKind, int32_t linkedMode) {
        if (CWindowManager* windows = WindowManager()) {
            OpenInventoryWorkWindow(*windows, questKind, linkedMode);
        }
    };
    GetItemWindowHooks().closeInventory = [] {
        if (CWindowManager* windows = WindowManager()) {
            windows->CloseInventory();
        }
    };
    GetInventoryHooks().noMountZone = [] { return g_WorldMgr.noMountZone != 0; };
}

// The NPC dialogue's item services: the repair, the item mix and the compensation.
void InstallItemServices() {
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceRepair, PlacedServiceCreator<CRepair_V2>());
    services.Register(kServiceItemMix, PlacedServiceCreator<CItemMix>());
    services.Register(kServiceCompensation, PlacedServiceCreator<CItemCompensation>());
}

// The item windows' helpers: the item detail view (window 37) with the tooltip builder's detail
// mode, and the enchant help page (window 30), which the enchant quests end.
void InstallItemPanels() {
    CWindowCreators::Get().Register(WindowClass::ItemDetailedView, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CItemDetailedView>());
    });
    InstallItemDetailTooltipSources();
    CWindowCreators::Get().Register(WindowClass::EnchantHelpUI, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CEnchantHelpUI>());
    });
    GetQuestWindowHooks().endEnchantHelp = [] {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr || !windows->Find<CSheetItem>(WindowClass::SheetItem)) {
            return;
        }
        if (auto* help = dynamic_cast<CEnchantHelpUI*>(windows->Find(WindowClass::EnchantHelpUI))) {
            help->Close();
        }
        windows->Find<CSheetItem>(WindowClass::SheetItem)->DetachEnchantWindow();
    };
}

// The enchant windows of the lapis work: the lapisian upgrade (window 28), whose repetition and
// container values the upgrade answers drive.
CRapisian* ActiveRapisian() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CRapisian*>(windows->Find(WindowClass::Rapisian))
                              : nullptr;
}

void InstallEnchantWindows() {
    CWindowCreators::Get().Register(WindowClass::Rapisian, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CRapisian>());
    });
    MiscHandlerHooks& misc = GetMiscHandlerHooks();
    misc.rapisianFailureAnimation = [] {
        if (CRapisian* window = ActiveRapisian()) {
            window->ContinueAuto();
        }
    };
    misc.rapisianResult = [] {
        if (CRapisian* window = ActiveRapisian()) {
            window->StopAuto();
        }
    };
    misc.rapisianValues = [](uint32_t bonus, const std::vector<RAPISIAN_VALUE>& entries) {
        CRapisian* window = ActiveRapisian();
        if (window != nullptr && window->Panel() != nullptr) {
            window->Panel()->ApplyEntryValuesAnswer(bonus, entries);
        }
    };
}

// The lapis combination window (window 29): the window manager makes it hidden, the inventory
// links it for mode 104, and the previews and failed insertions bring it the rate and the fee.
void InstallGemWindows() {
    CWindowCreators::Get().Register(WindowClass::Gem, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGem>());
    });
    // The handlers hand over (rate, fee); the window takes (fee, rate).
    GetStateHooks().gemWindowValues = [](int32_t rate, uint32_t fee) {
        CWindowManager* windows = WindowManager();
        if (auto* gem = windows != nullptr ? dynamic_cast<CGem*>(windows->Find(WindowClass::Gem))
                                           : nullptr) {
            gem->SetPreview(static_cast<int32_t>(fee), rate);
        }
    };
}

// The mixing windows: the lapis and lapisian mixes (services 13 and 14) and the rune mix
// (service 9) the NPC dialogue hosts, and the perfect lapisian mix the window manager keeps
// (window 47), which the inventory opens with its call item.
NpcServiceCreator LapisMixCreator(char mode) {
    NpcServiceCreator creator = {
        .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CRapisNRapisianMix>()); },
        .place = [mode](CWindow& window, int32_t x,
                        int32_t y) { static_cast<CRapisNRapisianMix&>(window).Build(x, y, mode); },
        .input = [](CWindow& window, CSheetItem* inventory) -> int32_t {
            return static_cast<CRapisNRapisianMix&>(window).Update(inventory);
        }};
    return creator;
}

void InstallMixWindows() {
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceLapisMix, LapisMixCreator(CRapisNRapisianMix::kLapisMode));
    services.Register(kServiceLapisianMix, LapisMixCreator(CRapisNRapisianMix::kLapisianMode));
    services.Register(kServiceRuneMix, PlacedServiceCreator<CRuneMix>());
    CWindowCreators::Get().Register(WindowClass::PerfectRapisianMix, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CPerfectRapisianMixWindow>());
    });
}

// The dyeing window of UI mode 34, made by the window manager, with the dyeing answers; the
// emblem shop hosted by the NPC dialogue as service 3, with the emblem answers it takes at its
// next update.
CDyeingWindow* ActiveDyeing() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? windows->Find<CDyeingWindow>(WindowClass::Dyeing) : nullptr;
}

void InstallDyeAndEmblemWindows() {
    CWindowCreators::Get().Register(WindowClass::Dyeing, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CDyeingWindow>());
    });
    RouteDyeingAnswers(&ActiveDyeing);
    CNpcServiceTable::Get().Register(kServiceEmblemShop, PlacedServiceCreator<CEmblemShop>());
    ItemWindowHooks& items = GetItemWindowHooks();
    items.emblemShopResult = &StoreEmblemSetAnswer;
    items.emblemShopRefusal = [](uint8_t, uint8_t) { StoreEmblemRemoveAnswer(); };
}

// The item work windows: remodeling (window 27) with its random-option selection (window 31),
// which the option answer shows, the fusion window of mode 36 (window 56), which the fusion
// answers fill, and the item-create view the item creation answer shows.
void InstallItemWorkWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::ItemRemodeling, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CItemRemodeling>());
    });
    creators.Register(WindowClass::ItemRemodelingRandOptionSelection, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CItemRemodelingRandOptionSelection>());
    });
    MiscHandlerHooks& misc = GetMiscHandlerHooks();
    misc.showRemodelOptions = [] {
        CItemRemodelingRandOptionSelection* selection = ActiveRemodelOptionSelection();
        if (selection != nullptr && ActiveItemRemodeling() != nullptr) {
            selection->Open();
        }
    };
    creators.Register(WindowClass::ChaoticSquare, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CChaoticSquareWindow>());
    });
    misc.fusionRecipeList = [](const uint8_t* types10, const uint8_t* typeIds10, uint32_t price) {
        if (CChaoticSquareWindow* window = ActiveChaoticSquare()) {
            window->SetRecipeList(types10, typeIds10, price);
        }
    };
    misc.fusionRecipeDetail = [](uint32_t baseRate, const uint8_t* types25,
                                 const uint8_t* typeIds25, const uint8_t* counts25) {
        if (CChaoticSquareWindow* window = ActiveChaoticSquare()) {
            window->SetRecipeDetail(baseRate, types25, typeIds25, counts25);
        }
    };
    misc.fusionResult = [](uint32_t result) {
        if (CChaoticSquareWindow* window = ActiveChaoticSquare()) {
            window->OnFusionResult(result);
        }
    };
    // The item-create view: the granted item and its pool, shown as a pick of three.
    misc.showItemCreateEffect = [](const uint8_t* types, const uint8_t* typeIds, int count,
                                   uint8_t grantedType, uint8_t grantedTypeId) {
        ShowItemCreateEffect(types, typeIds, count, grantedType, grantedTypeId);
    };
}

}  // namespace

void InstallItemArea() {
    InstallInventory();
    InstallItemServices();
    InstallItemPanels();
    InstallEnchantWindows();
    InstallGemWindows();
    InstallMixWindows();
    InstallDyeAndEmblemWindows();
    InstallItemWorkWindows();
}
