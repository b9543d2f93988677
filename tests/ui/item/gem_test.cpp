// The lapis combination window: what goes into its target, socket and material places, the
// refusals, the rate previews, the confirmations and requests of both tabs, the quest items, the
// answers and moves that change what it holds, and the covers drawn over the sockets.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/settings/rapis_code.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/item/gem.h"
#include "ui/item/item_container_ui.h"

namespace ui_test {
namespace {

using velmor::test::NamedRow;
using Request = std::vector<uint8_t>;

// The fixture fills a small item table, builds a real window at a fixed place and lets each test
// write items straight into the bags. Tests then drive the window through PlaceItem, SetTab and
// the request calls, or through simulated mouse frames that end in Update. What comes out is read
// from three queues: lock notices, requests and chat lines. Reading the notices or requests
// empties that queue, so a helper or test drains them before the step it wants to observe.
class GemTest : public ItemPanelTest {
protected:
    // Targets: helmets (type 16, group 16: the lapis's `country`) with 3 sockets, without sockets
    // and of level 10; a ring (type 37, group 22: `defensemage`) whose table claims nine sockets; a
    // pet (type 122, group 121: `arg4`).
    static constexpr uint8_t kHelmet = 16, kRing = 37, kPet = 122;
    // Type ids mean something only together with a type: 1 is the socketed helmet here, and also
    // the plain lapis, the ring, the pet and the '$' material below.
    static constexpr uint8_t kThreeSockets = 1, kNoSockets = 2;
    // Lapis (type 98, group 30) by what they carry.
    static constexpr uint8_t kLapisType = 98;
    // The helmet lapis differ from kPlain in one respect each: kBig takes two sockets, kRisky has
    // `vg` 1, kDemanding has `int` 11. The last three leave `country` unset, the field a helmet
    // asks for.
    static constexpr uint8_t kPlain = 1, kBig = 2, kRisky = 3, kDemanding = 4, kWeaponOnly = 5,
                             kForPets = 6, kForRings = 7;
    // Materials (type 100, group 100) by `special`: '$', 'E', the tool ':' and the booster '9'.
    static constexpr uint8_t kMaterialType = 100;
    // These are table ids, not the `special` characters; the rows in SetUp tie the two together.
    static constexpr uint8_t kDollar = 1, kMaterialE = 2, kTool = 3, kBooster = 4;
    // The origin is not zero, so a hit test or a draw that left out the window's position would
    // miss the expected coordinates.
    static constexpr int32_t kX = 300, kY = 100;

    void SetUp() override {
        ItemPanelTest::SetUp();
        // A lapis fits a target when the field of the target's group is set. kPlain sets `country`
        // alone, so helmets take it while the ring and the pet refuse it.
        H().Game().ItemRows({
            Row(kHelmet, kThreeSockets, {{"slot", 3}, {"level", 10}}),
            Row(kHelmet, kNoSockets, {{"level", 10}}),
            Row(kRing, 1, {{"slot", 9}, {"level", 10}}),
            Row(kPet, 1, {{"slot", 2}}),
            Row(kLapisType, kPlain, {{"country", 1}, {"slot", 1}}),
            Row(kLapisType, kBig, {{"country", 1}, {"slot", 2}}),
            Row(kLapisType, kRisky, {{"country", 1}, {"slot", 1}, {"vg", 1}}),
            Row(kLapisType, kDemanding, {{"country", 1}, {"slot", 1}, {"int", 11}}),
            Row(kLapisType, kWeaponOnly, {{"level", 1}, {"slot", 1}}),
            Row(kLapisType, kForPets, {{"arg4", 7}, {"slot", 1}}),
            Row(kLapisType, kForRings, {{"defensemage", 1}, {"slot", 1}}),
            Row(kMaterialType, kDollar, {{"special", '$'}, {"vg", 3}}),
            Row(kMaterialType, kMaterialE, {{"special", 'E'}}),
            Row(kMaterialType, kTool, {{"special", ':'}}),
            Row(kMaterialType, kBooster, {{"special", '9'}}),
        });
        // Every byte of the two ids differs, so the requests show their byte order: 0x11223344
        // must appear as 44 33 22 11 and 0x0506 as 06 05.
        g_GameData.m_TalkNpcObjectId = 0x11223344;
        g_GameData.m_DialogueNpcTypeId = 0x0506;
        // The usual preview fee of 1,000 is well below this sum; the fee cases use 2,000,000 to go
        // above it.
        g_GameData.m_Money = 1'000'000;
        g_GameData.m_UIMode = 104;
        g_GameData.m_ExtraBags = 0;  // bags 1 and 2 in use
        window = std::make_unique<CGem>();
        window->Build(kX, kY);
        window->m_bShown = 1;
        // Whatever the building produced is thrown away here, so that a test's first reading holds
        // its own effects.
        Notices();
        H().TakeRequests();
    }
    // The window goes first, while the game state its destructor may touch is still set up.
    void TearDown() override {
        window.reset();
        ItemPanelTest::TearDown();
    }

    // Writes to the bag behind the window's back: the window hears of the item only through
    // PlaceItem. Tests that need filled sockets write the lapis fields after this call.
    void Put(int bag, int slot, uint8_t type, uint8_t typeId, uint8_t count = 1) {
        H().Game().Item(bag, slot, type, typeId, count);
    }
    // Gives the value a socket field holds for this lapis; a field of 0 is an empty socket.
    static int32_t Code(uint8_t typeId) { return EncodeRapisCode(kLapisType, typeId); }
    // A helmet with three sockets in 1/0 as the target, a lapis in 2/3 waiting for a socket.
    void Ready(uint8_t lapis = kPlain) {
        Put(1, 0, kHelmet, kThreeSockets);
        Put(2, 3, kLapisType, lapis);
        // The target goes in first because the lapis is checked against its level, its group and
        // its sockets.
        window->PlaceItem(1, 0);
        window->PlaceItem(2, 3);
        // No server answers in these tests, so the fee of 1,000 and the rate of 70 are handed in
        // directly.
        window->SetPreview(1000, 70);
        // The locks and preview requests of the setup are dropped, so a test can expect exact
        // lists for what it does next.
        Notices();
        H().TakeRequests();
        H().TakeChatIds();
    }
    // The extraction tab with the helmet in 1/0 holding a plain and a risky lapis.
    void ReadyExtraction() {
        // The tab has to be chosen before the target is placed, since switching to extraction
        // drops a held target.
        window->SetTab(CGem::kExtractTab);
        Put(1, 0, kHelmet, kThreeSockets);
        // Placing reads the sockets to work out the free capacity, so they are filled beforehand.
        g_GameData.m_Bags[1][0].lapis[0] = Code(kPlain);
        g_GameData.m_Bags[1][0].lapis[1] = Code(kRisky);
        window->PlaceItem(1, 0);
        window->SetPreview(1000, 70);
        Notices();
        H().TakeRequests();
    }
    // Runs one update with both button states up and, by default, the mouse outside the window.
    // Update is also what refreshes the action button, so tests call this after changing the
    // contents and before checking or clicking that button.
    int32_t Frame(int32_t x = -100, int32_t y = -100) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        return window->Update(nullptr);
    }
    // The button's corner is at (102, 520) in the window and the extra 10 pixels land inside it.
    // The click acts only if an earlier update has enabled the button.
    int32_t ClickAction() {
        return H().Click(kX + 102 + 10, kY + 520 + 10, [&] { return window->Update(nullptr); });
    }
    // Presses the open box's button (0 OK, 1 Cancel); the second box when one is open.
    void AnswerBox(size_t button) {
        // The second box wins when both exist, matching the one a player would have to answer.
        CMessage* box =
            window->m_pSecondMessage ? window->m_pSecondMessage.get() : window->m_pMessage.get();
        // A failed ASSERT leaves just this helper and not the calling test, which then goes on to
        // its own checks.
        ASSERT_NE(box, nullptr);
        ASSERT_LT(button, box->m_Buttons.size());
        // Button offsets are relative to the box, so both are added up, plus 5 pixels to get
        // inside the button.
        const CButton& b = *box->m_Buttons[button];
        H().Click(box->m_nX + b.m_nXOffset + 5, box->m_nY + b.m_nYOffset + 5,
                  [&] { return window->Update(nullptr); });
    }
    // The requests of that opcode since the last call.
    std::vector<Request> Sent(uint16_t opcode) {
        // Taking the requests empties the whole queue, including those of other opcodes. Asking
        // for 0x0809 and then for 0x0801 would therefore lose an 0x0801 that was already waiting.
        std::vector<Request> out;
        for (Request& r : H().TakeRequests()) {
            // The opcode is stored low byte first: 0x0809 starts a request with 09 08. The size
            // check keeps the two reads inside a shorter request.
            if (r.size() >= 2 && r[0] == (opcode & 0xFF) && r[1] == (opcode >> 8)) {
                out.push_back(r);
            }
        }
        return out;
    }

    std::unique_ptr<CGem> window;
};

// ---- What fits ----

TEST_F(GemTest, ItemsAreToldApartByGroupAndSpecial) {
    // The booster shares type 100 with the materials but counts as other, so the group alone does
    // not decide; `special` does. Type 200 has no row in the table at all.
    const struct {
        uint8_t type, typeId;
        int32_t kind;
    } cases[] = {
        {kHelmet, kThreeSockets, CGem::kEquipment}, {kLapisType, kPlain, CGem::kLapis},
        {kMaterialType, kDollar, CGem::kMaterial},  {kMaterialType, kTool, CGem::kMaterial},
        {kMaterialType, kBooster, CGem::kOther},    {200, 1, CGem::kOther},  // no item info
    };
    for (const auto& c : cases) {
        Put(3, 0, c.type, c.typeId);
        EXPECT_EQ(CGem::Classify(3, 0), c.kind) << int(c.type) << "/" << int(c.typeId);
    }
    // Bag 6 is one past the last bag, 5, and must give the same answer as an unknown item.
    EXPECT_EQ(CGem::Classify(6, 0), CGem::kOther);
}

// The target is passed explicitly, so the window's own target stays unset throughout. A refusal
// comes either from a missing group field, as with kPlain on the ring, or from a requirement above
// the target's level.
TEST_F(GemTest, ALapisNeedsTheTargetsLevelAndTheFieldOfItsGroup) {
    const struct {
        uint8_t targetType, targetId, lapis;
        bool fits;
    } cases[] = {
        {kHelmet, kThreeSockets, kPlain, true},
        {kHelmet, kThreeSockets, kWeaponOnly, false},
        {kHelmet, kThreeSockets, kDemanding, false},  // `int` 11 above level 10
        {kRing, 1, kPlain, false},
        {kRing, 1, kForRings, true},
        {kPet, 1, kForPets, true},
        {kPet, 1, kPlain, false},
        {kMaterialType, kDollar, kPlain, true},  // a group that asks for nothing
    };
    for (const auto& c : cases) {
        Put(1, 0, c.targetType, c.targetId);
        Put(2, 0, kLapisType, c.lapis);
        EXPECT_EQ(window->CanPlaceItem(2, 0, true, 1, 0), c.fits)
            << int(c.targetType) << " with lapis " << int(c.lapis);
    }
    // Place 1/0 still holds the '$' material of the last case, a target that asks for nothing, so
    // this refusal can come only from the item being placed.
    Put(2, 0, kHelmet, kThreeSockets);
    EXPECT_FALSE(window->CanPlaceItem(2, 0, true, 1, 0)) << "not a lapis";
}

// Bags run from 0 to 5 and slots from 0 to 23. Place 5/23 is thus the last valid target, and one
// step further in either direction is refused.
TEST_F(GemTest, AnExplicitTargetMustLieInsideTheBags) {
    Put(2, 0, kLapisType, kPlain);
    Put(5, 23, kHelmet, kThreeSockets);
    EXPECT_TRUE(window->CanPlaceItem(2, 0, true, 5, 23));
    EXPECT_FALSE(window->CanPlaceItem(2, 0, true, 6, 0));
    EXPECT_FALSE(window->CanPlaceItem(2, 0, true, 5, 24));
}

// ---- Placing ----

TEST_F(GemTest, PlacingATargetLocksItListsItsLapisAndKeepsItsFreeCapacity) {
    Put(1, 0, kHelmet, kThreeSockets);
    g_GameData.m_Bags[1][0].lapis[0] = Code(kBig);
    Put(2, 3, kLapisType, kPlain);
    Put(2, 4, kLapisType, kWeaponOnly);
    // One call sets the target, sends the lock notice, rewrites the item's `slot` field and fills
    // panel A. The checks below follow these effects one by one.
    window->PlaceItem(1, 0);
    EXPECT_EQ(window->m_TargetBag, 1);
    EXPECT_EQ(window->m_TargetSlot, 0);
    // In a notice the second number is 0 for a lock and 1 for an unlock; bag and slot follow.
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 0 1 0 0 0"});
    // The bag item's own field is overwritten with what is left: 3 - 2 = 1. Later room checks work
    // with this capacity and not with the number of empty socket fields.
    EXPECT_EQ(g_GameData.m_Bags[1][0].slot, 1) << "three sockets less the big lapis's two";
    // Both lapis lie in bag 2, but the one in slot 4 has no `country` and is left out of the list.
    ASSERT_EQ(window->PanelA()->m_List.size(), 1u);
    EXPECT_EQ(window->PanelA()->m_List[0].slot, 3);
    EXPECT_TRUE(Sent(0x080A).empty()) << "no extraction preview in the combination tab";

    // The same item again takes it out.
    window->PlaceItem(1, 0);
    EXPECT_EQ(window->m_TargetBag, CGem::kNone);
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 1 0 0 0"});
}

// The same helmet is tried once in each tab and the chat is not cleared in between, so the two
// lines arrive in the order of the tries: 13001 for combination, 13002 for extraction.
TEST_F(GemTest, EquipmentWithoutSocketsIsRefusedWithTheTabsLine) {
    Put(1, 0, kHelmet, kNoSockets);
    window->PlaceItem(1, 0);
    window->SetTab(CGem::kExtractTab);
    window->PlaceItem(1, 0);
    EXPECT_EQ(window->m_TargetBag, CGem::kNone);
    ASSERT_EQ(H().chat.size(), 2u);
    EXPECT_EQ(H().chat[0].id, 13001);
    EXPECT_EQ(H().chat[1].id, 13002);
    EXPECT_EQ(H().chat[1].type, 13);
}

TEST_F(GemTest, ALapisThatCannotGoInLeavesTheWindowAsItWas) {
    // Each case passes the checks of the cases before it. In the last, two one-socket lapis leave
    // 3 - 2 = 1 place and kBig needs 2, although it fits the helmet and is not socketed yet.
    const struct {
        const char* what;
        uint8_t lapis;
        int32_t socketed[2];
        int32_t line;
    } cases[] = {
        {"does not fit", kWeaponOnly, {0, 0}, 62},
        {"already socketed", kPlain, {Code(kPlain), 0}, 63},
        {"no room", kBig, {Code(kRisky), Code(kDemanding)}, 64},
    };
    for (const auto& c : cases) {
        // Without the reset the next round would find 1/0 still held, and placing it again would
        // take the target out instead of putting it in.
        window->Reset();
        Put(1, 0, kHelmet, kThreeSockets);
        g_GameData.m_Bags[1][0].lapis[0] = c.socketed[0];
        g_GameData.m_Bags[1][0].lapis[1] = c.socketed[1];
        window->PlaceItem(1, 0);
        Put(2, 3, kLapisType, c.lapis);
        // The target's own lock notice must be gone, because the round expects no notice at all
        // from the refused lapis.
        Notices();
        H().TakeRequests();
        H().chat.clear();
        window->PlaceItem(2, 3);
        EXPECT_EQ(window->m_LapisBag, CGem::kNone) << c.what;
        EXPECT_TRUE(Notices().empty()) << c.what;
        EXPECT_TRUE(Sent(0x0809).empty()) << c.what;
        ASSERT_EQ(H().chat.size(), 1u) << c.what;
        EXPECT_EQ(H().chat[0].id, c.line) << c.what;
        EXPECT_EQ(H().chat[0].colour, 33) << c.what;
        EXPECT_EQ(H().chat[0].type, 5) << c.what;
    }
}

TEST_F(GemTest, ALapisAndAMaterialAskForTheCombinationPreview) {
    Put(1, 0, kHelmet, kThreeSockets);
    g_GameData.m_Bags[1][0].lapis[0] = Code(kBig);
    Put(2, 3, kLapisType, kPlain);
    Put(4, 5, kMaterialType, kDollar);
    window->PlaceItem(1, 0);
    window->PlaceItem(2, 3);
    // This counts occupied socket fields: the big lapis uses up two places of capacity but fills
    // one field.
    EXPECT_EQ(window->m_FilledSockets, 1);
    // After the opcode come the lapis place 2/3, the target place 1/0 and the material place,
    // which is 0/0 while no material is held.
    EXPECT_EQ(Sent(0x0809), (std::vector<Request>{{0x09, 0x08, 2, 3, 1, 0, 0, 0}}));
    window->PlaceItem(4, 5);
    EXPECT_EQ(window->m_MaterialKind, CGem::kCombineMaterial);
    // The value is taken from the `vg` column of the material's row, which is 3 for '$'.
    EXPECT_EQ(window->m_MaterialVg, 3);
    EXPECT_EQ(Sent(0x0809), (std::vector<Request>{{0x09, 0x08, 2, 3, 1, 0, 4, 5}}));
    // The same material again lets it go and asks without it.
    window->PlaceItem(4, 5);
    EXPECT_FALSE(window->m_MaterialHeld);
    EXPECT_EQ(Sent(0x0809), (std::vector<Request>{{0x09, 0x08, 2, 3, 1, 0, 0, 0}}));
    // A tool has no place in the combination tab.
    Put(4, 6, kMaterialType, kTool);
    window->PlaceItem(4, 6);
    EXPECT_FALSE(window->m_MaterialHeld);
}

// No target or lapis is needed: the values go to panel B and to the window's own copies whatever
// it holds.
TEST_F(GemTest, SetPreviewFillsPanelBAndTheWindowsValues) {
    window->SetPreview(2500, 42);
    EXPECT_EQ(window->PanelB()->m_nShownFee, 2500);
    EXPECT_EQ(window->PanelB()->m_nShownRate, 42);
    EXPECT_EQ(window->m_PreviewFee, 2500);
    EXPECT_EQ(window->m_PreviewRate, 42);
}

// ---- Combination ----

TEST_F(GemTest, APlainCombinationSendsAtOnceAndUnlocksTheLapis) {
    Ready();
    Put(4, 5, kMaterialType, kDollar);
    window->PlaceItem(4, 5);
    Notices();
    H().TakeRequests();
    // The update reports 0 as nothing was clicked, and it enables the action button now that a
    // target and a lapis are in.
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(window->m_Action.m_bEnabled, 1);
    ClickAction();
    // The places of lapis, target and material follow the opcode, then the object id and the type
    // id set in SetUp, low byte first, and two zero bytes.
    EXPECT_EQ(Sent(0x0801), (std::vector<Request>{{0x01, 0x08, 2, 3, 1, 0, 4, 5, 0x44, 0x33, 0x22,
                                                   0x11, 0x06, 0x05, 0, 0}}));
    // The request unlocks the lapis alone; target and material send no notice and stay in the
    // window.
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 2 3 0 0"});
}

TEST_F(GemTest, RiskOrTooHighAFeeAsksFirst) {
    struct Case {
        const char* what;
        uint8_t lapis;
        bool booster;
        int32_t fee;
        int32_t box;        // the main box's message, 0 none
        int32_t secondBox;  // the second box's message, 0 none
        int32_t type;
        const char* feeText;  // the box's parameter
    };
    // A risky lapis asks through the main box without a booster and through the second box with
    // one. Both are type 1, a question, while the fee notice is type 2 and has no request behind
    // its OK.
    const Case cases[] = {
        {"risky without booster", kRisky, false, 1000, 10127, 0, 1, nullptr},
        {"fee above the money", kPlain, false, 2'000'000, 10010, 0, 2, "2,000,000"},
        {"risky with booster", kRisky, true, 1000, 0, 10101, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Contents and open boxes are both cleared, so that a box left from one case cannot be
        // mistaken for that of the next.
        window->Reset();
        window->m_pMessage.reset();
        window->m_pSecondMessage.reset();
        g_GameData.m_Bags[4][0] = {};
        if (c.booster) {
            Put(4, 0, kMaterialType, kBooster, 2);
        }
        // Panel B keeps its own booster count, so it has to count again after the bag was changed
        // directly.
        window->PanelB()->CountBoosters();
        Ready(c.lapis);
        // Ready has already set a fee of 1,000; the case's fee must come after it to take effect.
        window->SetPreview(c.fee, 70);
        Frame();
        ClickAction();
        EXPECT_TRUE(Sent(0x0801).empty()) << c.what;
        EXPECT_EQ(window->m_pMessage ? window->m_MessageId : 0, c.box) << c.what;
        EXPECT_EQ(window->m_pSecondMessage ? window->m_SecondMessageId : 0, c.secondBox) << c.what;
        const CMessage* box =
            window->m_pSecondMessage ? window->m_pSecondMessage.get() : window->m_pMessage.get();
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->m_nType, c.type) << c.what;
        if (c.feeText != nullptr) {
            // The fee reaches the message text already grouped by thousands, as a string and not
            // as a number.
            EXPECT_STREQ(g_MsgParams.ParamS, c.feeText) << c.what;
        }
        // OK: the question sends the combination, the notice only closes.
        AnswerBox(0);
        EXPECT_EQ(Sent(0x0801).size(), c.type == 1 ? 1u : 0u) << c.what;
        EXPECT_FALSE(window->m_pMessage) << c.what;
        EXPECT_FALSE(window->m_pSecondMessage) << c.what;
    }
}

// Cancel closes the box without a request and keeps the lapis held, so the player can press the
// action button again.
TEST_F(GemTest, CancelLeavesTheRiskyLapisWaiting) {
    Ready(kRisky);
    Frame();
    ClickAction();
    ASSERT_TRUE(window->m_pMessage);
    AnswerBox(1);
    EXPECT_FALSE(window->m_pMessage);
    EXPECT_TRUE(Sent(0x0801).empty());
    EXPECT_EQ(window->m_LapisBag, 2);
}

TEST_F(GemTest, ALapisCombinationQuestWantsItsMarkedItems) {
    velmor::test::NpcFileSpec spec;
    // The quest requires both halves of the combination, the plain lapis and the socketed helmet,
    // one of each.
    spec.quests = {velmor::test::MakeQuest(1, "Combine")
                       .Anyone()
                       .End(8)
                       .Required(0, kLapisType, kPlain, 1)
                       .Required(1, kHelmet, kThreeSockets, 1)};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    auto* quest = new QUEST_DATA;
    quest->questId = 1;
    g_GameData.m_Quests.Add(quest);
    Ready();
    // An `itemByte` of 81 is the mark the quest check looks for on each required item.
    g_GameData.m_Bags[2][3].itemByte = 81;  // the lapis marked, the target not
    // The request is called directly, so the result depends on the quest check and not on the
    // state of the button.
    window->RequestCombine();
    EXPECT_TRUE(Sent(0x0801).empty());
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 4065);
    EXPECT_EQ(H().chat[0].colour, 13);
    EXPECT_EQ(H().chat[0].type, 54);
    EXPECT_EQ(window->m_LapisBag, 2) << "the lapis stays";
    H().chat.clear();
    // With both required items marked the same call goes through, which shows that the missing
    // mark was the sole obstacle.
    g_GameData.m_Bags[1][0].itemByte = 81;
    window->RequestCombine();
    EXPECT_EQ(Sent(0x0801).size(), 1u);
    EXPECT_TRUE(H().chat.empty());
}

// ---- Extraction ----

TEST_F(GemTest, TheExtractionPreviewAndRequestWithAToolAndItsSocket) {
    ReadyExtraction();
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(window->m_Action.m_bEnabled, 1) << "without a tool any socketed lapis will do";
    Put(4, 5, kMaterialType, kTool);
    window->PlaceItem(4, 5);
    EXPECT_EQ(window->m_MaterialKind, CGem::kExtractionTool);
    // ReadyExtraction had set a fee of 1,000. Taking a tool clears it, because with a tool the fee
    // belongs to one chosen socket.
    EXPECT_EQ(window->PanelB()->m_nShownFee, 0) << "no socket chosen yet";
    Frame();
    EXPECT_EQ(window->m_Action.m_bEnabled, 0) << "a tool needs a socket";
    // Socket 1 at (21, 168): chosen with a click, which asks for its preview.
    H().Frame(kX + 21 + 10, kY + 168 + 10, kButtonPressed, kButtonUp);
    window->Update(nullptr);
    EXPECT_EQ(window->m_SelectedSocket, 1);
    // The target place comes first and the tool's place 4/5 last. Without a tool the last four
    // bytes are all zero, as the plain extraction request in the next test shows.
    EXPECT_EQ(Sent(0x080A), (std::vector<Request>{{0x0A, 0x08, 1, 0, 1, 0, 4, 5}}));
    // An empty socket cannot be chosen.
    H().Frame(kX + 21 + 84 + 10, kY + 168 + 10, kButtonPressed, kButtonUp);
    window->Update(nullptr);
    // The click was two cells of 42 pixels further right, on the third socket. The helmet holds
    // lapis in the first two, so the earlier choice stays.
    EXPECT_EQ(window->m_SelectedSocket, 1);
    Frame();
    EXPECT_EQ(window->m_Action.m_bEnabled, 1);
    ClickAction();
    EXPECT_EQ(Sent(0x0802), (std::vector<Request>{{0x02, 0x08, 1, 0, 1, 0, 4, 5, 0x44, 0x33, 0x22,
                                                   0x11, 0x06, 0x05, 0, 0}}));
    // The choice is used up by the request: another extraction with the tool needs a new click on
    // a socket.
    EXPECT_EQ(window->m_SelectedSocket, -1);
}

TEST_F(GemTest, ExtractionRefusalsAndQuestions) {
    // Bags 1 and 2 (no extra bags) full or not, and a booster in bag 4 or not.
    const auto bags = [this](bool full, bool booster) {
        // With no extra bags, bags 1 and 2 are all the room there is. Filling them leaves no free
        // slot even though bags 3 to 5 are empty.
        for (int bag = 1; bag <= 2; ++bag) {
            for (int slot = 0; slot < kBagSlots; ++slot) {
                // This clears place 1/0 as well, so the helmet has to be put there after the call.
                g_GameData.m_Bags[bag][slot] = {};
                if (full) {
                    Put(bag, slot, kMaterialType, kDollar);
                }
            }
        }
        g_GameData.m_Bags[4][0] = {};
        if (booster) {
            Put(4, 0, kMaterialType, kBooster);
        }
        // The booster in bag 4 counts although that bag is not in use, so it settles the risky
        // question without adding a free slot.
        window->PanelB()->CountBoosters();
    };
    struct Case {
        const char* what;
        bool fullBags, booster;
        int32_t fee;
        int32_t box;
        int32_t line;
    };
    // The target holds a plain and a risky lapis: risky without a tool.
    const Case cases[] = {
        {"risky", false, false, 1000, 10128, 0},
        {"fee above the money", false, true, 2'000'000, 10013, 0},
        {"no free slot", true, true, 1000, 0, 241},
    };
    for (const Case& c : cases) {
        window->Reset();
        window->m_pMessage.reset();
        ReadyExtraction();
        bags(c.fullBags, c.booster);
        // The helper has just wiped the helmet that ReadyExtraction placed. The window still holds
        // 1/0 as its target, so restoring the item and its two lapis is enough.
        Put(1, 0, kHelmet, kThreeSockets);
        g_GameData.m_Bags[1][0].lapis[0] = Code(kPlain);
        g_GameData.m_Bags[1][0].lapis[1] = Code(kRisky);
        window->SetPreview(c.fee, 70);
        H().chat.clear();
        H().TakeRequests();
        Frame();
        ClickAction();
        EXPECT_TRUE(Sent(0x0802).empty()) << c.what;
        EXPECT_EQ(window->m_pMessage ? window->m_MessageId : 0, c.box) << c.what;
        // A lack of room is told in the chat and opens no box, unlike the other two refusals.
        if (c.line != 0) {
            ASSERT_EQ(H().chat.size(), 1u) << c.what;
            EXPECT_EQ(H().chat[0].id, c.line) << c.what;
            EXPECT_EQ(H().chat[0].colour, 24) << c.what;
        }
    }
    // The risky question's OK extracts.
    window->Reset();
    window->m_pMessage.reset();
    // Here the bags are cleared before ReadyExtraction, which then puts the helmet in, so nothing
    // needs restoring.
    bags(false, false);
    ReadyExtraction();
    Frame();
    ClickAction();
    ASSERT_TRUE(window->m_pMessage);
    AnswerBox(0);
    EXPECT_EQ(Sent(0x0802), (std::vector<Request>{{0x02, 0x08, 1, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22,
                                                   0x11, 0x06, 0x05, 0, 0}}));
    // With a tool only the chosen socket's lapis counts.
    Put(2, 5, kMaterialType, kTool);
    window->PlaceItem(2, 5);
    // Socket 1 holds the plain lapis. The risky one in the second socket is not touched by this
    // extraction, so no question comes up and the request goes out at once.
    window->m_SelectedSocket = 1;
    Frame();
    ClickAction();
    EXPECT_FALSE(window->m_pMessage);
    EXPECT_EQ(Sent(0x0802).size(), 1u);
}

TEST_F(GemTest, ALapisDroppedOnTheSocketsWhileAToolIsHeldDoesNothing) {
    Put(1, 0, kHelmet, kThreeSockets);
    window->PlaceItem(1, 0);
    // Bag 2: a picked bag past the bags in use (two here) would read as bag 1.
    Put(2, 5, kMaterialType, kTool);
    // The picked place is what a drag from the inventory leaves behind; the release over the
    // window in the next frame completes the drop.
    window->m_PickedBag = 2;
    window->m_PickedSlot = 5;
    H().Frame(kX + 127, kY + 321, kButtonReleased, kButtonPressed);
    // The result 1 says that the window took the drop.
    EXPECT_EQ(window->Update(nullptr), 1);
    ASSERT_EQ(window->m_MaterialKind, CGem::kExtractionTool) << "dropped on the material area";
    Put(2, 3, kLapisType, kPlain);
    window->m_PickedBag = 2;
    window->m_PickedSlot = 3;
    H().Frame(kX + 100, kY + 200, kButtonReleased, kButtonPressed);
    window->Update(nullptr);
    EXPECT_EQ(window->m_LapisBag, CGem::kNone);
    // The drop is ignored silently: the lapis would fit this helmet, so no refusal line would
    // apply.
    EXPECT_TRUE(H().chat.empty());
}

// ---- Tabs, answers and moves ----

TEST_F(GemTest, TheExtractionTabDropsEverythingTheCombinationTabKeepsTheTarget) {
    Ready();
    Put(4, 5, kMaterialType, kDollar);
    window->PlaceItem(4, 5);
    Notices();
    // Tab button 2 at (274, 131).
    H().Click(kX + 274 + 10, kY + 131 + 40, [&] { return window->Update(nullptr); });
    EXPECT_EQ(window->m_Tab, CGem::kExtractTab);
    EXPECT_EQ(window->PanelA()->m_bActive, 0);
    EXPECT_EQ(window->PanelB()->m_nMode, CItemContainerUI::kModeExtraction);
    EXPECT_EQ(window->m_TargetBag, CGem::kNone);
    EXPECT_EQ(window->m_LapisBag, CGem::kNone);
    EXPECT_FALSE(window->m_MaterialHeld);
    // Three places are unlocked, but their order is not part of the rule, so the notices are
    // sorted before they are compared.
    std::vector<std::string> notices = Notices();
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0", "1 1 4 5 0 0"}));

    window->SetTab(CGem::kCombineTab);
    Ready();
    window->PlaceItem(4, 5);
    ASSERT_EQ(window->m_LapisBag, 2);
    ASSERT_TRUE(window->m_MaterialHeld);
    // Choosing the tab that is already open still acts: lapis and material are let go while the
    // target remains.
    window->SetTab(CGem::kCombineTab);
    EXPECT_EQ(window->m_TargetBag, 1);
    EXPECT_EQ(window->m_LapisBag, CGem::kNone);
    EXPECT_FALSE(window->m_MaterialHeld);
    EXPECT_EQ(window->PanelA()->m_bActive, 1);
}

TEST_F(GemTest, AFailedAnswerLocksTheLapisAgainASuccessForgetsIt) {
    Ready();
    // Sending unlocks the lapis but the window goes on remembering its place, which the answer
    // then has to settle.
    window->RequestCombine();
    Notices();
    window->SetPreview(3000, 55);
    // The notice names the lapis place 2/3 and then the result: 1 for a failure, 0 for a success.
    window->OnNotice({29, 29, 2, 3, 1, 0, 0});
    EXPECT_EQ(window->m_LapisBag, 2);
    // The lapis survived the failure, so it is locked for the next try and selected in panel B
    // again with the current fee and rate.
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 0 2 3 0 0"});
    EXPECT_EQ(window->PanelB()->m_SelectedSlot, 3);
    EXPECT_EQ(window->PanelB()->m_nShownFee, 3000);
    EXPECT_EQ(window->PanelB()->m_nShownRate, 55);

    window->OnNotice({29, 29, 2, 3, 0, 0, 0});
    EXPECT_EQ(window->m_LapisBag, CGem::kNone);
    // Used up on a failure: forgotten as well.
    window->Reset();
    Ready();
    ASSERT_EQ(window->m_LapisBag, 2);
    // The bag place is emptied before the notice arrives. The same failure result now finds no
    // lapis to lock and forgets it.
    g_GameData.m_Bags[2][3] = {};
    window->OnNotice({29, 29, 2, 3, 1, 0, 0});
    EXPECT_EQ(window->m_LapisBag, CGem::kNone);
}

TEST_F(GemTest, AMovedTargetOrMaterialIsLetGo) {
    Ready();
    Put(4, 5, kMaterialType, kDollar);
    window->PlaceItem(4, 5);
    Notices();
    // The record holds a set flag, the place moved from and the place moved to. Here the
    // material's place 4/5 is the source.
    g_GameData.m_LastItemMove = {1, 4, 5, 3, 0};
    Frame();
    EXPECT_FALSE(window->m_MaterialHeld);
    EXPECT_EQ(window->m_TargetBag, 1);
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
    // This time the held place 1/0 is the destination. It now contains another item, so the target
    // has to go just as if it had been moved away.
    g_GameData.m_LastItemMove = {1, 3, 0, 1, 0};
    Frame();
    EXPECT_EQ(window->m_TargetBag, CGem::kNone);
    // A lapis cannot stay without the target it was checked against, so it leaves together with
    // it.
    EXPECT_EQ(window->m_LapisBag, CGem::kNone);
    std::vector<std::string> notices = Notices();
    std::sort(notices.begin(), notices.end());
    // The notices were not read after the first move, so the material's unlock is among the three.
    EXPECT_EQ(notices, (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0", "1 1 4 5 0 0"}));
}

TEST_F(GemTest, TheCloseButtonHidesUnlocksAndEndsTheMode) {
    Ready();
    // The close button is clicked with a target and a lapis held; both must be unlocked, or they
    // would stay blocked in the inventory.
    H().Click(kX + 254 + 10, kY + 9 + 10, [&] { return window->Update(nullptr); });
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    std::vector<std::string> notices = Notices();
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0"}));
}

// ---- Drawing ----

TEST_F(GemTest, MissingSocketsAreRedAndSocketsABigLapisTakesUpDarkRed) {
    const auto corners = [this](plat::gfx::Color colour) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const RecordedDraw& d : DrawsIn(colour)) {
            out.push_back(Corner(d));
        }
        return out;
    };
    // Sockets are numbered from 1 and lie 42 pixels apart: socket 4 starts at 300 + 21 + 126 =
    // 447.
    const auto socket = [](int n) { return std::make_pair(kX + 21 + 42 * (n - 1), kY + 168); };
    Put(1, 0, kHelmet, kThreeSockets);
    g_GameData.m_Bags[1][0].lapis[0] = Code(kBig);
    window->PlaceItem(1, 0);
    Mark();
    window->Draw();
    // The helmet has three of the six sockets drawn, so 4 to 6 are missing. The big lapis sits in
    // socket 1 and takes up socket 2, while socket 3 stays uncovered.
    EXPECT_EQ(corners(0x5AFF0000), (std::vector{socket(4), socket(5), socket(6)}));
    EXPECT_EQ(corners(0x5A5F0000), (std::vector{socket(2)}));

    // A table value past six sockets covers nothing.
    Put(1, 1, kRing, 1);
    // Placing other equipment replaces the held target, so the helmet's covers must disappear as
    // well.
    window->PlaceItem(1, 1);
    Mark();
    window->Draw();
    EXPECT_TRUE(corners(0x5AFF0000).empty());
    EXPECT_TRUE(corners(0x5A5F0000).empty());
}

}  // namespace
}  // namespace ui_test
