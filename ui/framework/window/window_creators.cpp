/*
 * Makes windows by class through a table of replaceable creators. Create asks the registered
 * creator first and turns to MakeOwn, which builds the default window of the class, only where the
 * entry is empty. The table is a single shared object, so a registration affects each later
 * creation but no window already made. The petition form has a separate creator and no default.
 */
#include "ui/framework/window/window_creators.h"

#include "ui/lobby/char_chg_sex.h"

namespace {

// The inert window of each class; the windows of this framework that exist are the real ones.
std::unique_ptr<CWindow> MakeOwn(WindowClass cls, int32_t argument) {
    // The type made here must be the one a caller names in CreateAs, or derive from it; otherwise
    // the cast there fails and the caller gets null.
    switch (cls) {
        case WindowClass::NpcCommunication: return std::make_unique<CNpc_Communication>();
        case WindowClass::GuildRankMini: return std::make_unique<CGuildRankMini>();
        case WindowClass::SheetStatus: return std::make_unique<CSheetStatus>();
        case WindowClass::SheetItem: return std::make_unique<CSheetItem>();
        case WindowClass::SheetSkill: return std::make_unique<CSheetSkill>();
        case WindowClass::SkillTree: return std::make_unique<CSkillTree>();
        case WindowClass::SheetSub: return std::make_unique<CSheetSub>();
        case WindowClass::SheetQuest: return std::make_unique<CSheetQuest>();
        case WindowClass::SheetGuild: return std::make_unique<CSheetGuild>();
        case WindowClass::SheetEvent: return std::make_unique<CSheetEvent>();
        case WindowClass::SheetMailBox: return std::make_unique<CSheetMailBox>();
        case WindowClass::SheetOption: return std::make_unique<CSheetoption_V2>();
        case WindowClass::Chat: return std::make_unique<CChat>();
        // The argument matters only to the quick slot, the sex change and the tutorial windows;
        // the other cases drop it.
        case WindowClass::QuickSlot: return std::make_unique<CQuickSlot>(argument);
        case WindowClass::RevolverSlot: return std::make_unique<CRevolverSlot>();
        case WindowClass::QuickPotionSlot: return std::make_unique<CQuickPotionSlot>();
        case WindowClass::Rader: return std::make_unique<CRader>();
        case WindowClass::MapBoard: return std::make_unique<CMapBoard>();
        case WindowClass::Exp: return std::make_unique<CExp>();
        case WindowClass::WarPvpResult: return std::make_unique<CWarPvpResult>();
        case WindowClass::WarMode: return std::make_unique<CWarModeChooser>();
        case WindowClass::PerfectRapisianMix: return std::make_unique<CPerfectRapisianMix>();
        case WindowClass::ConvertGeneExp: return std::make_unique<CConvertGeneExp>();
        case WindowClass::Dyeing: return std::make_unique<CDyeing>();
        case WindowClass::ChaoticSquare: return std::make_unique<CChaoticSquare>();
        case WindowClass::Shop: return std::make_unique<CShop>();
        case WindowClass::Trade: return std::make_unique<CTrade>();
        case WindowClass::Gift: return std::make_unique<CGift>();
        case WindowClass::SelfShop: return std::make_unique<CSelfShop>();
        case WindowClass::SelfShopView: return std::make_unique<CSelfShopView>();
        case WindowClass::SavePos: return std::make_unique<CSavePos>();
        case WindowClass::TownMoveScroll: return std::make_unique<CTownMoveScroll>();
        // This class comes from the lobby header included above, not from the window classes
        // declared beside the table.
        case WindowClass::CharacterChgSex: return std::make_unique<CCharacterChgSex>(argument);
        case WindowClass::PointShop: return std::make_unique<CPointShop>();
        case WindowClass::ItemBoxTest: return std::make_unique<CITemBoxTest>();
        case WindowClass::CharItemInfo: return std::make_unique<CCharItemInfo>();
        case WindowClass::Tutorial: return std::make_unique<CTutorial>(argument);
        case WindowClass::WarMiniMap: return std::make_unique<CWarMiniMap>();
        case WindowClass::TargetPopupMenu: return std::make_unique<CTargetPopupMenu>();
        case WindowClass::PartyMiniBar: return std::make_unique<CPartyBar>();
        case WindowClass::UnionPartySet: return std::make_unique<CUnionPartySet>();
        case WindowClass::UnionPartyGroup: return std::make_unique<CUnionPartyGroup>();
        case WindowClass::UnionPartyWhole: return std::make_unique<CUnionPartyWhole>();
        case WindowClass::UnionPartyInfo: return std::make_unique<CUnionPartyInfo>();
        // Has no default window, so callers must expect null until a creator is registered.
        case WindowClass::Notice: return nullptr;
        case WindowClass::Count: return nullptr;
        // Classes without a case, such as Gem or CastingBar, get the plain inert window. Asking
        // CreateAs for a more derived type of one of these gives null until a creator makes it.
        default: return std::make_unique<CInertWindow>();
    }
}

}  // namespace

CWindowCreators& CWindowCreators::Get() {
    // Constructed on first use, so creators can be registered from other static initialisers
    // whatever their order.
    static CWindowCreators creators;
    return creators;
}

void CWindowCreators::Register(WindowClass cls, WindowCreator creator) {
    // A negative value turns into a huge index, so the one upper bound check rejects it as well as
    // Count. Such a registration is dropped silently.
    const auto index = static_cast<size_t>(cls);
    if (index < m_Creators.size()) {
        // A later registration replaces the earlier one, and an empty function restores the
        // default window.
        m_Creators[index] = std::move(creator);
    }
}

void CWindowCreators::RegisterPetitionForm(PetitionFormCreator creator) {
    m_PetitionForm = std::move(creator);
}

void CWindowCreators::Reset() {
    // Emptying the entries is enough, as Create tests each for a callable before using it.
    for (WindowCreator& creator : m_Creators) {
        creator = nullptr;
    }
    m_PetitionForm = nullptr;
}

std::unique_ptr<CGMInterFace> CWindowCreators::CreatePetitionForm(USER_QUQUE& petition) const {
    // Calling an empty std::function throws, hence the test before the call.
    return m_PetitionForm ? m_PetitionForm(petition) : nullptr;
}

std::unique_ptr<CWindow> CWindowCreators::Create(WindowClass cls, int32_t argument) const {
    const auto index = static_cast<size_t>(cls);
    // Count equals the table's size, so it ends here and never reaches MakeOwn.
    if (index >= m_Creators.size()) {
        return nullptr;
    }
    if (m_Creators[index]) {
        // The creator's answer is final: if it returns null, the caller gets null and no default
        // window is made in its place.
        return m_Creators[index](argument);
    }
    return MakeOwn(cls, argument);
}
