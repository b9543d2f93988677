/*
 * Stands in for the game's windows so that a test can steer them and read back what was done to
 * them. Install registers creators that all point at one WindowScript; each creator logs the
 * creation, may fail on request, and otherwise builds a window that holds a reference to the same
 * script. From then on the window writes its calls to the script's log and takes its answers from
 * the script's queues and switches. The test fills those before the manager runs and compares the
 * log afterwards. The ScriptedWindows object must therefore outlive both the registration and
 * every window made from it.
 */
#pragma once
// Scripted windows for the window manager's tests: one creator per window class, registered in
// the manager's creator table. Each window records what is called on it ("SheetItem Build"),
// answers Update (and its inventory update, main-bar and drop tests) from a per-class queue of
// results (0 when empty), and logs its deletion, so that a test reads the order of creations,
// calls and deletions from one list.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "state/game_records.h"
#include "ui/framework/window/window_creators.h"
#include "ui/lobby/char_chg_sex.h"

namespace velmor::test {

// Looks the name up by the enumerator's position, so the table has to follow the order of
// WindowClass exactly.
inline const char* WindowClassName(WindowClass cls) {
    static const char* const kNames[] = {
        "NpcCommunication", "GuildRankMini", "SheetStatus", "SheetItem", "SheetSkill",
        "SkillTree", "SheetSub", "SheetQuest", "SheetGuild", "SheetEvent", "SheetMailBox",
        "SheetOption", "WarMode", "StatusMiniBar", "StatusInfoBar", "Chat", "QuickSlot",
        "QuickSlotBar1", "QuickSlotBar2", "RevolverSlot", "QuickPotionSlot", "CombineQuickSlot",
        "CombineQuickPotionSlot", "CombineActionBtn", "Rader", "MapBoard", "Exp",
        "UnionPartySet", "UnionPartyGroup", "UnionPartyWhole", "AttackAlert", "ItemDetailedView",
        "SlotEffect", "WarPvpResult", "GuideUI", "PerfectRapisianMix", "ConvertGeneExp", "Dyeing",
        "ChaoticSquare", "CastingBar", "EnchantHelpUI", "Gem", "ItemRemodeling", "Rapisian",
        "ItemRemodelingRandOptionSelection", "Shop", "Trade", "Gift", "SelfShop", "SelfShopView",
        "SavePos", "TownMoveScroll", "CharacterChgSex", "PointShop", "ItemBoxTest",
        "CharItemInfo", "Tutorial", "WarMiniMap", "PartyMiniBar", "UnionPartyInfo",
        "TargetPopupMenu", "Notice"};
    // Catches a class added without a name, but not two names in swapped places.
    static_assert(std::size(kNames) == kWindowClassCount);
    return kNames[static_cast<size_t>(cls)];
}

// The state shared by the test and all scripted windows: log and notices are written by the
// windows, the other members are set by the test to choose their answers.
struct WindowScript {
    std::vector<std::string> log;
    // Results of Update (and of the class's other scripted tests) by class, taken in order.
    std::map<WindowClass, std::deque<int>> results;
    // Classes whose creator gives null.
    std::set<WindowClass> failing;
    // The slot notices each class received: "<target> <kind> <value1>".
    std::vector<std::string> notices;
    // What the option sheet's IsBusy answers.
    bool optionBusy = false;
    // What the trade window's Drop answers, for every drop until the test changes it.
    bool tradeTakesDrop = false;
    // Quick-slot bars (by number) that take what they are offered.
    std::set<int32_t> takingBars;
    // Classes whose drop operations take the entry (the log names every offer either way).
    std::set<WindowClass> takingDrops;
    // What the menu's open operations answer.
    bool menuOpens = true;
    // What the petition form's Update answers, in order.
    std::deque<int> petitionResults;
    // Log every Update ("SheetItem Update") and every Draw ("SheetItem Draw").
    bool logUpdates = false;
    // Off by default, like logUpdates, so that per-frame calls do not bury the lines a test is
    // after.
    bool logDraws = false;

    // Takes the next result of a class. With {2, 5} queued the calls give 2, 5 and then 0 for as
    // long as nothing is added, so a queued 0 and an empty queue look the same to the caller.
    int Next(WindowClass cls) {
        std::deque<int>& queue = results[cls];
        if (queue.empty()) {
            return 0;
        }
        const int value = queue.front();
        queue.pop_front();
        return value;
    }
    // Empties the log only; notices, queued results and switches stay, so a test can drop the
    // set-up lines and go on with the same script.
    void Clear() { log.clear(); }
};

// The recording behaviour every scripted window shares.
template <class Base>
class Scripted : public Base {
public:
    // The constraint makes this constructor exist only for arguments Base itself accepts.
    // ScriptedWindows::Create asks is_constructible about the finished type, and without the
    // constraint it would get yes for any arguments and then fail to compile inside Base.
    template <class... Args>
        requires std::is_constructible_v<Base, Args...>
    Scripted(WindowScript& script, WindowClass cls, Args... args)
        : Base(args...), m_script(script), m_class(cls) {}
    // Runs before Base's own destructor and still writes to the script, so the script has to be
    // alive when the window is deleted.
    ~Scripted() override { Note("deleted"); }
    // The result is taken from the queue whether or not the call is logged, so switching
    // logUpdates on does not change what the manager sees.
    int Update() override {
        if (m_script.logUpdates) {
            Note("Update");
        }
        return m_script.Next(m_class);
    }
    // Draws nothing: Base's Draw is not called.
    void Draw() override {
        if (m_script.logDraws) {
            Note("Draw");
        }
    }
    void SetOption(int32_t value) override { Note("SetOption " + std::to_string(value)); }
    // Notices go to their own list and not to the log, so they do not disturb a comparison of the
    // call order.
    void OnNotice(SLOT_NOTICE notice) override {
        m_script.notices.push_back(std::string(WindowClassName(m_class)) + " " +
                                   std::to_string(notice.target) + " " +
                                   std::to_string(notice.kind) + " " +
                                   std::to_string(notice.value1));
    }

protected:
    // Writes one log line, the class name and then the call, as in "Shop deleted". Windows of the
    // same class give the same lines and cannot be told apart by them.
    void Note(const std::string& what) {
        m_script.log.push_back(std::string(WindowClassName(m_class)) + " " + what);
    }
    WindowScript& m_script;
    WindowClass m_class;
};

// The sheets that are opened without arguments. Members are reached through this-> because Base is
// a template parameter and plain names would not be looked up in it.
template <class Base>
class ScriptedSheet : public Scripted<Base> {
public:
    using Scripted<Base>::Scripted;
    void Open() override { this->Note("Open"); }
    void ReleaseResources() override { this->Note("ReleaseResources"); }
};

// Build and ReleaseResources are replaced and not extended: the real sheet's versions do not run,
// only the lines are written.
class ScriptedStatus : public Scripted<CSheetStatus> {
public:
    using Scripted::Scripted;
    void Build() override { Note("Build"); }
    void ReleaseResources() override { Note("ReleaseResources"); }
};
class ScriptedInventory : public Scripted<CSheetItem> {
public:
    using Scripted::Scripted;
    void Build() override { Note("Build"); }
    void ReleaseResources() override { Note("ReleaseResources"); }
};
class ScriptedSkills : public Scripted<CSheetSkill> {
public:
    using Scripted::Scripted;
    // Logs whether a tree was passed and not its address, so the expected text is the same on
    // every run.
    void Open(CSkillTree* tree) override { Note(tree != nullptr ? "Open tree" : "Open"); }
    void ReleaseResources() override { Note("ReleaseResources"); }
};
class ScriptedOption : public ScriptedSheet<CSheetoption_V2> {
public:
    using ScriptedSheet::ScriptedSheet;
    bool IsBusy() override { return m_script.optionBusy; }
};
// The experience bar is asked through GetMainBarResult, which uses the queue directly and not Next
// because an empty queue must give -1 here and not 0.
class ScriptedExp : public Scripted<CExp> {
public:
    using Scripted::Scripted;
    // The main-bar result is the class's queue, -1 when it is empty.
    int32_t GetMainBarResult() override {
        std::deque<int>& queue = m_script.results[WindowClass::Exp];
        if (queue.empty()) {
            return -1;
        }
        const int value = queue.front();
        queue.pop_front();
        return value;
    }
    // Leaves the queue alone, since Next would use up the results meant for GetMainBarResult. It
    // also writes no line, even with logUpdates on.
    int Update() override { return 0; }
};
class ScriptedRadar : public Scripted<CRader> {
public:
    using Scripted::Scripted;
    void Open() override { Note("Open"); }
    void Close() override { Note("Close"); }
    void SetZone(uint16_t zone) override { Note("SetZone " + std::to_string(zone)); }
};
// Texture and marker calls are only logged, so the map board works in a test without any map
// files.
class ScriptedMapBoard : public Scripted<CMapBoard> {
public:
    using Scripted::Scripted;
    void BuildMonsterMarkers() override { Note("BuildMonsterMarkers"); }
    void BuildNpcMarkers() override { Note("BuildNpcMarkers"); }
    void LoadTextures() override { Note("LoadTextures"); }
    void ReleaseTextures() override { Note("ReleaseTextures"); }
    void SetZone(uint16_t zone) override { Note("SetZone " + std::to_string(zone)); }
};
class ScriptedWarMiniMap : public Scripted<CWarMiniMap> {
public:
    using Scripted::Scripted;
    void SetZone(uint16_t zone) override { Note("SetZone " + std::to_string(zone)); }
    void LoadWarMap(uint16_t zone) override { Note("LoadWarMap " + std::to_string(zone)); }
};
class ScriptedDialogue : public Scripted<CNpc_Communication> {
public:
    using Scripted::Scripted;
    // Adds the service type the window holds at the moment of the call, so a test can check that
    // it was set before the opening.
    void OpenServiceWindow() override { Note("OpenServiceWindow " + std::to_string(m_nServiceType)); }
    void DeleteServiceWindow() override { Note("DeleteServiceWindow"); }
    void Close() override { Note("Close"); }
    void RunMode112() override { Note("RunMode112"); }
};
// For windows whose update is handed the inventory. UpdateWith and Update draw from the same queue
// of the class, so a test that triggers both has to queue results in the order of the calls.
template <class Base>
class ScriptedWork : public Scripted<Base> {
public:
    using Scripted<Base>::Scripted;
    void Open() override { this->Note("Open"); }
    int UpdateWith(CSheetItem* inventory) override {
        this->Note(inventory != nullptr ? "UpdateWith inventory" : "UpdateWith");
        return this->m_script.Next(this->m_class);
    }
};
class ScriptedTrade : public Scripted<CTrade> {
public:
    using Scripted::Scripted;
    // The real Build runs first, so the window keeps whatever state it sets; the line then records
    // the position asked for.
    void Build(int32_t x, int32_t y) override {
        CTrade::Build(x, y);
        Note("Build " + std::to_string(x) + " " + std::to_string(y));
    }
    // Every offer is logged, taken or not, and the real Drop does not run.
    bool Drop(uint8_t bag, uint8_t slot) override {
        Note("Drop " + std::to_string(bag) + " " + std::to_string(slot));
        return m_script.tradeTakesDrop;
    }
};
// SetItem passes the item on to the real window before logging it, while Prepare is only logged.
// UpdateWith answers from the queue and writes no line.
template <class Base>
class ScriptedDye : public Scripted<Base> {
public:
    using Scripted<Base>::Scripted;
    void Prepare() override { this->Note("Prepare"); }
    void SetItem(uint8_t bag, uint8_t slot) override {
        Base::SetItem(bag, slot);
        this->Note("SetItem " + std::to_string(bag) + " " + std::to_string(slot));
    }
    int UpdateWith(CSheetItem*) override { return this->m_script.Next(this->m_class); }
};
class ScriptedFusion : public ScriptedDye<CChaoticSquare> {
public:
    using ScriptedDye::ScriptedDye;
    void Build() override { Note("Build"); }
};
// The slot bars log each offer ("QuickSlot 1 DropSlotEntry 2 3 0") and take it when their number
// is in takingBars; the revolver bar and the potion slot when their class is in takingDrops.
class ScriptedQuickSlot : public Scripted<CQuickSlot> {
public:
    using Scripted::Scripted;
    bool DropSlotEntry(int32_t page, int32_t slot, int32_t kind) override {
        return Offer("DropSlotEntry " + std::to_string(page) + " " + std::to_string(slot) + " " +
                     std::to_string(kind));
    }
    bool DropSheetEntry(int32_t kind, int32_t slot) override {
        return Offer("DropSheetEntry " + std::to_string(kind) + " " + std::to_string(slot));
    }

private:
    // Every bar is registered under the one class QuickSlot, so the line carries the bar's number
    // where Note would give only the class. With takingBars = {1}, an offer to bar 0 is logged and
    // refused, and the same offer to bar 1 is logged and taken.
    bool Offer(const std::string& what) {
        m_script.log.push_back("QuickSlot " + std::to_string(m_nBar) + " " + what);
        return m_script.takingBars.count(m_nBar) != 0;
    }
};
// There is one switch per class here, not per bar number: with RevolverSlot in takingDrops both
// kinds of drop are taken, otherwise both are logged and refused.
class ScriptedRevolver : public Scripted<CRevolverSlot> {
public:
    using Scripted::Scripted;
    bool DropSlotEntry(int32_t page, int32_t slot) override {
        Note("DropSlotEntry " + std::to_string(page) + " " + std::to_string(slot));
        return m_script.takingDrops.count(m_class) != 0;
    }
    bool DropSheetEntry(int32_t kind, int32_t slot) override {
        Note("DropSheetEntry " + std::to_string(kind) + " " + std::to_string(slot));
        return m_script.takingDrops.count(m_class) != 0;
    }
};
class ScriptedPotion : public Scripted<CQuickPotionSlot> {
public:
    using Scripted::Scripted;
    bool DropSlotEntry(int32_t page, int32_t slot) override {
        Note("DropSlotEntry " + std::to_string(page) + " " + std::to_string(slot));
        return m_script.takingDrops.count(m_class) != 0;
    }
    bool DropSheetEntry(int32_t bag, int32_t slot) override {
        Note("DropSheetEntry " + std::to_string(bag) + " " + std::to_string(slot));
        return m_script.takingDrops.count(m_class) != 0;
    }
};
// Each open operation runs the real one for its effect on the menu's state but ignores its answer:
// the manager gets menuOpens instead. A test can so play a refused opening without arranging a
// target that causes it.
class ScriptedMenu : public Scripted<CTargetPopupMenu> {
public:
    using Scripted::Scripted;
    bool OpenForTarget(uint32_t target, int32_t party, int32_t x, int32_t y) override {
        CTargetPopupMenu::OpenForTarget(target, party, x, y);
        Note("OpenForTarget " + std::to_string(target) + " " + std::to_string(x) + " " +
             std::to_string(y));
        return m_script.menuOpens;
    }
    // The flag is passed on but not logged; the line holds kind, id and position.
    bool OpenByKind(int32_t kind, int32_t flag, uint32_t id, int32_t x, int32_t y) override {
        CTargetPopupMenu::OpenByKind(kind, flag, id, x, y);
        Note("OpenByKind " + std::to_string(kind) + " " + std::to_string(id) + " " +
             std::to_string(x) + " " + std::to_string(y));
        return m_script.menuOpens;
    }
    bool OpenForPartyMember(int32_t member, int32_t x, int32_t y) override {
        CTargetPopupMenu::OpenForPartyMember(member, x, y);
        Note("OpenForPartyMember " + std::to_string(member));
        return m_script.menuOpens;
    }
};
class ScriptedWarMode : public Scripted<CWarModeChooser> {
public:
    using Scripted::Scripted;
    // Logged before the real Open, so any line that Open causes comes after this one.
    void Open() override {
        Note("Open");
        CWarModeChooser::Open();
    }
    void OnRelease() override { Note("OnRelease"); }
};
class ScriptedChat : public Scripted<CChat> {
public:
    using Scripted::Scripted;
    void BeginInput() override { Note("BeginInput"); }
    void BeginWhisper(const char* name) override { Note(std::string("BeginWhisper ") + name); }
};
class ScriptedUnionList : public Scripted<CUnionPartyWhole> {
public:
    using Scripted::Scripted;
    void SaveSettings() override { Note("SaveSettings"); }
};
// The notice window answers Input from its class's queue (0, closing, when it is empty).
class ScriptedNotice : public Scripted<CNotice> {
public:
    using Scripted::Scripted;
    // Logged on every call, whatever logUpdates says.
    int32_t Input() override {
        Note("Input");
        return m_script.Next(WindowClass::Notice);
    }
};
// The petition form logs "PetitionForm <name> Update" and answers from `petitionResults` (1,
// staying open, when it is empty).
class ScriptedPetitionForm : public CGMInterFace {
public:
    // This form is not built on Scripted, so it keeps its own reference to the script and writes
    // its lines itself.
    ScriptedPetitionForm(WindowScript& script, USER_QUQUE& petition)
        : CGMInterFace(petition), m_script(script) {}
    ~ScriptedPetitionForm() override { m_script.log.push_back("PetitionForm deleted"); }
    // Defined below the class; it is logged on every call, without regard to logUpdates.
    int32_t Update() override;
    void Draw() override { m_script.log.push_back("PetitionForm Draw"); }

private:
    WindowScript& m_script;
};
// The empty Draw also hides the shared one, so this window leaves no Draw line even with logDraws
// on.
class ScriptedChgSex : public Scripted<CCharacterChgSex> {
public:
    using Scripted::Scripted;
    void Draw() override {}
};

// Registers a scripted creator for every class; Remove puts the inert windows back.
class ScriptedWindows {
public:
    // Fills the creator table. The template argument decides how much a window records: Scripted
    // alone gives the shared behaviour, the named classes add their own calls. Notice,
    // QuickSlotBar1 and QuickSlotBar2 get no creator here.
    void Install() {
        using W = WindowClass;
        Add<ScriptedDialogue>(W::NpcCommunication);
        Add<Scripted<CGuildRankMini>>(W::GuildRankMini);
        Add<ScriptedStatus>(W::SheetStatus);
        Add<ScriptedInventory>(W::SheetItem);
        Add<ScriptedSkills>(W::SheetSkill);
        Add<Scripted<CSkillTree>>(W::SkillTree);
        Add<ScriptedSheet<CSheetSub>>(W::SheetSub);
        Add<ScriptedSheet<CSheetQuest>>(W::SheetQuest);
        Add<ScriptedSheet<CSheetGuild>>(W::SheetGuild);
        Add<ScriptedSheet<CSheetEvent>>(W::SheetEvent);
        Add<ScriptedSheet<CSheetMailBox>>(W::SheetMailBox);
        Add<ScriptedOption>(W::SheetOption);
        Add<ScriptedChat>(W::Chat);
        // Registered with its argument, so the log tells which bar was created, as in "create
        // QuickSlot 1".
        AddWithArgument<ScriptedQuickSlot>(W::QuickSlot);
        Add<ScriptedRevolver>(W::RevolverSlot);
        Add<ScriptedPotion>(W::QuickPotionSlot);
        Add<ScriptedMenu>(W::TargetPopupMenu);
        Add<ScriptedRadar>(W::Rader);
        Add<ScriptedMapBoard>(W::MapBoard);
        Add<ScriptedExp>(W::Exp);
        Add<Scripted<CWarPvpResult>>(W::WarPvpResult);
        Add<Scripted<CPerfectRapisianMix>>(W::PerfectRapisianMix);
        Add<Scripted<CConvertGeneExp>>(W::ConvertGeneExp);
        Add<ScriptedDye<CDyeing>>(W::Dyeing);
        Add<ScriptedFusion>(W::ChaoticSquare);
        Add<Scripted<CShop>>(W::Shop);
        Add<ScriptedTrade>(W::Trade);
        Add<ScriptedWork<CGift>>(W::Gift);
        Add<ScriptedWork<CSelfShop>>(W::SelfShop);
        Add<ScriptedWork<CSelfShopView>>(W::SelfShopView);
        Add<ScriptedWork<CSavePos>>(W::SavePos);
        Add<ScriptedWork<CTownMoveScroll>>(W::TownMoveScroll);
        AddWithArgument<ScriptedChgSex>(W::CharacterChgSex);
        Add<ScriptedWork<CPointShop>>(W::PointShop);
        Add<ScriptedWork<CITemBoxTest>>(W::ItemBoxTest);
        Add<Scripted<CCharItemInfo>>(W::CharItemInfo);
        AddWithArgument<Scripted<CTutorial>>(W::Tutorial);
        Add<ScriptedWarMiniMap>(W::WarMiniMap);
        Add<Scripted<CUnionPartySet>>(W::UnionPartySet);
        Add<ScriptedUnionList>(W::UnionPartyWhole);
        Add<Scripted<CUnionPartyGroup>>(W::UnionPartyGroup);
        Add<Scripted<CUnionPartyInfo>>(W::UnionPartyInfo);
        Add<ScriptedWarMode>(W::WarMode);
        Add<Scripted<CPartyBar>>(W::PartyMiniBar);
        // These classes need only the shared recording, so an inert window serves as their base;
        // each still logs under its own class name and answers from its own queue.
        for (W plain : {W::StatusMiniBar, W::StatusInfoBar,
                        W::CombineQuickSlot, W::CombineQuickPotionSlot,
                        W::CombineActionBtn, W::AttackAlert, W::ItemDetailedView, W::SlotEffect,
                        W::GuideUI, W::CastingBar, W::EnchantHelpUI, W::Gem, W::ItemRemodeling,
                        W::Rapisian, W::ItemRemodelingRandOptionSelection}) {
            Add<Scripted<CInertWindow>>(plain);
        }
    }
    // The notice window and the petition form are made only when a test asks for them: the
    // notice window takes every input while it is open.
    void InstallNotice() { Add<ScriptedNotice>(WindowClass::Notice); }
    // Separate from the class table because the creator receives the petition and not a number.
    // The failing set is not consulted, so this form is always made.
    void InstallPetitionForm() {
        CWindowCreators::Get().RegisterPetitionForm([this](USER_QUQUE& petition) {
            script.log.push_back(std::string("create PetitionForm ") + petition.name);
            return std::make_unique<ScriptedPetitionForm>(script, petition);
        });
    }
    // Nothing does this on destruction. Call it before this object goes, as the registered
    // creators keep a pointer to it.
    void Remove() { CWindowCreators::Get().Reset(); }

    // Held by reference in every window made here, and written to when a window is deleted.
    WindowScript script;

private:
    // For classes whose creation argument does not matter: it is neither logged nor handed to the
    // window.
    template <class T>
    void Add(WindowClass cls) {
        CWindowCreators::Get().Register(cls, [this, cls](int32_t argument) {
            return Create<T>(cls, argument, false);
        });
    }
    // For classes whose argument counts: it appears in the log line and goes to the window's
    // constructor if that takes one.
    template <class T>
    void AddWithArgument(WindowClass cls) {
        CWindowCreators::Get().Register(cls, [this, cls](int32_t argument) {
            return Create<T>(cls, argument, true);
        });
    }
    // Makes one window for the manager, or null when the class is in failing or T has no fitting
    // constructor. The manager owns the result.
    template <class T>
    std::unique_ptr<CWindow> Create(WindowClass cls, int32_t argument, bool withArgument) {
        std::string line = std::string("create ") + WindowClassName(cls);
        if (withArgument) {
            line += " " + std::to_string(argument);
        }
        // Written before the failure check, so an attempt that gives null is in the log too.
        script.log.push_back(line);
        if (script.failing.count(cls) != 0) {
            return nullptr;
        }
        // Decided at compile time, so a T without an int32_t constructor still compiles. The
        // runtime test inside then keeps the argument from a class registered with Add, even if T
        // could take it.
        if constexpr (std::is_constructible_v<T, WindowScript&, WindowClass, int32_t>) {
            if (withArgument) {
                return std::make_unique<T>(script, cls, argument);
            }
        }
        if constexpr (std::is_constructible_v<T, WindowScript&, WindowClass>) {
            return std::make_unique<T>(script, cls);
        }
        // Reached when T can be built only with an argument but was registered through Add.
        return nullptr;
    }
};

// An empty queue gives 1 and not the 0 that Next would give, so the form stays open unless the
// test queues something else. With {1, 0} queued, the calls give 1, 0 and then 1 again.
inline int32_t ScriptedPetitionForm::Update() {
    m_script.log.push_back(std::string("PetitionForm ") + m_pPetition->name + " Update");
    if (m_script.petitionResults.empty()) {
        return 1;
    }
    const int value = m_script.petitionResults.front();
    m_script.petitionResults.pop_front();
    return value;
}

}  // namespace velmor::test
