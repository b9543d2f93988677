// The guild windows' data: the guild master west of the start (an NPC of the guild kind) and the
// guild house keeper beside him (a kind-1 NPC of function type 100), the texts of the guild
// window, the community window's guild tab and the guild house window, and their pictures: the
// guild list with its sort buttons, the creation form and the message view, the guild tab's
// backgrounds, columns and grade panel, the guild house window's service page and labels.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_social_layout.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/system_message_writer.h"

namespace velmor::demo {

namespace {

constexpr uint32_t kGuildRim = 0xFFC8A064;
constexpr uint32_t kGuildInk = 0xFFF4E6C0;
constexpr uint32_t kGuildBand = 0x40000000;
// The guild house page's etin numbers stand 10 rows below their labels' top (the guild's and
// the free etin) and 5 below it (the tied etin); the labels' baselines match the numbers'.
constexpr int32_t kNumberBaseline = 21;
constexpr int32_t kTiedBaseline = 16;

std::shared_ptr<plat::gfx::FontFace> Font(int32_t height, uint32_t weight) {
    return OpenDemoFont(height, weight);
}

// The guild list: the face, the title band, the sort buttons' band, the list pane and the band
// of the message view button at the bottom.
Canvas GuildList() {
    Canvas c(512, 512);
    c.Fill(0, 0, kDemoGuildListWidth, kDemoGuildListHeight, kDemoGuildListColor);
    c.Blend(8, 6, kDemoGuildListWidth - 8, 34, kGuildBand);
    c.Blend(14, 52, kDemoGuildListWidth - 18, 86, kGuildBand);
    c.Fill(kDemoGuildPaneLeft, kDemoGuildPaneTop, kDemoGuildPaneRight, kDemoGuildPaneBottom,
           kDemoGuildPaneColor);
    c.Frame(kDemoGuildPaneLeft, kDemoGuildPaneTop, kDemoGuildPaneRight, kDemoGuildPaneBottom, 1,
            0xFF6A5A3A);
    c.Frame(0, 0, kDemoGuildListWidth, kDemoGuildListHeight, 2, kGuildRim);
    return c;
}

// A face with a rim and a title band in the top left of a texture of the given size.
Canvas Panel(int32_t width, int32_t height, uint32_t face, int32_t texture) {
    Canvas c(texture, texture);
    c.Fill(0, 0, width, height, face);
    c.Blend(6, 8, width - 6, 30, kGuildBand);
    c.Frame(0, 0, width, height, 2, kGuildRim);
    return c;
}

void FieldBox(Canvas& c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    c.Fill(left, top, right, bottom, kDemoGuildFieldColor);
    c.Frame(left, top, right, bottom, 1, 0xFF7A6A4A);
}

// The creation form: its title, the name field and the introduction's field under their
// labels.
Canvas CreateForm(plat::gfx::FontFace& face) {
    Canvas c = Panel(kDemoGuildFormSize, kDemoGuildFormSize, kDemoGuildFormColor, 256);
    const std::u32string title = U"A new guild";
    c.Text(face, (kDemoGuildFormSize - TextWidth(face, title)) / 2, 25, title, kGuildInk);
    FieldBox(c, kDemoGuildFieldLeft, kDemoGuildNameFieldTop, kDemoGuildFieldRight,
             kDemoGuildNameFieldBottom);
    FieldBox(c, kDemoGuildFieldLeft, kDemoGuildMessageFieldTop, kDemoGuildFieldRight,
             kDemoGuildMessageFieldBottom);
    return c;
}

// The message view (also the community window's guild message dialog): the text's box.
Canvas MessageView() {
    Canvas c = Panel(kDemoGuildFormSize, kDemoGuildViewHeight, kDemoGuildFormColor, 256);
    FieldBox(c, 20, 42, 236, 106);
    return c;
}

// A label whose text ends at `right`, on the baseline given: the window draws the number it
// names beside it, whose line the label's text shares.
Canvas RightLabel(plat::gfx::FontFace& face, int32_t width, int32_t right, int32_t baseline,
                  std::u32string_view text) {
    Canvas c(width, 32);
    c.Text(face, right - TextWidth(face, text), baseline, text, kGuildInk);
    return c;
}

Canvas LeftLabel(plat::gfx::FontFace& face, int32_t width, int32_t height,
                 std::u32string_view text) {
    Canvas c(width, height);
    c.Text(face, 2, height * 3 / 4, text, kGuildInk);
    return c;
}

// The grade panel beside the community window: what each grade of a guild may do.
Canvas GradePanel(plat::gfx::FontFace& heading, plat::gfx::FontFace& body) {
    Canvas c(512, 512);
    constexpr int32_t kWidth = 422, kHeight = 200;
    c.Fill(0, 0, kWidth, kHeight, 0xFF2A2418);
    c.Frame(0, 0, kWidth, kHeight, 2, kGuildRim);
    c.Text(heading, 14, 30, U"Guild grades", kGuildInk);
    const char32_t* lines[] = {U"1  Master: founds, dissolves, writes the message",
                               U"2  Officer: takes members in, raises and lowers",
                               U"3  Member: may leave the guild at any time"};
    int32_t y = 70;
    for (const char32_t* line : lines) {
        c.Text(body, 14, y, line, kGuildInk);
        y += 30;
    }
    return c;
}

}  // namespace

void AddGuildNpcs(test::NpcFileSpec& spec) {
    test::NpcSpec master =
        test::MakeNpc(kDemoGuildMasterKind, kDemoGuildMasterTypeId, "Guildmaster Orla");
    master.value0 = kDemoElderModel;
    master.text = "Guilds keep their own. Found one, or ask one to take you in.";
    spec.typed[kDemoGuildMasterKind - 3].push_back(master);
    // The guild house keeper's record at its place among the kind-1 records (type id 1 is the
    // first); the places before it hold records no NPC of the zone names.
    if (spec.type1.size() >= kDemoGuildHouseTypeId) {
        throw std::runtime_error("the guild house keeper's NPC record place is taken");
    }
    while (spec.type1.size() + 1 < kDemoGuildHouseTypeId) {
        spec.type1.push_back(
            test::MakeNpc(1, static_cast<uint16_t>(spec.type1.size() + 1), "Unused"));
    }
    test::NpcSpec keeper = test::MakeNpc(1, kDemoGuildHouseTypeId, "Housekeeper Brann");
    keeper.functionType = kDemoGuildHouseFunction;
    keeper.value0 = kDemoMerchantModel;
    keeper.text = "The guild houses and the guilds' standing, all in my books.";
    spec.type1.push_back(keeper);
}

void AddGuildMessages(test::SystemMessageFile& file) {
    // The guild master: its title, its entries, the guild window's talk text and questions.
    file.Message(5168, "Guild master");
    file.Message(12065, "Found a guild");
    file.Message(12066, "Join a guild");
    file.Message(12068, "Dissolve");
    file.Message(12067, "Leave");
    file.Message(12069, "Message");
    file.Message(5179, "Found a guild of your own, or pick one from the list and ask to join.");
    file.Message(8034, "Ask to join <p>?");
    file.Message(10005, "Dissolve your guild for good?");
    file.Message(10018, "Leave your guild?");
    // The server's answers to a guild founded.
    file.Message(371, "The guild could not be founded.");
    file.Message(372, "The guild <b> is founded.");
    // The community window's guild member menu.
    file.Message(13300, "Raise grade");
    file.Message(13301, "Lower grade");
    file.Message(13302, "Expel");
    file.Message(13303, "Guild message");
    file.Message(13304, "Invite to party");
    file.Message(13305, "Add as friend");
    file.Message(13306, "Whisper");
    // The guild house keeper: its title, its entries and talk text; the service rows.
    file.Message(8010, "Guild house keeper");
    file.Message(12063, "Buy a house");
    file.Message(12062, "Guild house");
    file.Message(12059, "Guild ranking");
    file.Message(12064, "Hand in coins");
    file.Message(8031, "The guilds' standing, and what a guild house offers.");
    file.Message(8019, "Rank");
    file.Message(8020, "Upkeep");
    file.Message(8021, "etin");
    // The services by name (the others' names are the NPCs' titles), each as its description
    // below tells it.
    file.Message(5157, "Jeweller");
    file.Message(5158, "Healer");
    file.Message(8011, "The gate keeper carries the guild's members to the fields.");
    file.Message(8012, "The merchant sells the guild's members its goods.");
    file.Message(8013, "The outfitter sells the guild's members arms and armour.");
    file.Message(8014, "The jeweller sets the guild's stones.");
    file.Message(8015, "The storekeeper keeps the guild's goods.");
    file.Message(8016, "The trainer frees the guild's points.");
    file.Message(8017, "The blacksmith forges for the guild.");
    file.Message(8018, "The healer restores the guild's members.");
    // The guild house: its zone's name, the guild master's title there, its gate and way out,
    // and the gate's refusal.
    file.Message(5407, "Guild House");
    file.Message(8009, "Guild manager");
    file.Message(8043, "Go through the gate?");
    file.Message(8038, "Only a guild's members may enter its house.");
    // The guild master in the house: the upgrade page, its lines and question, the server's
    // refusals.
    file.Message(12060, "Raise a service");
    file.Message(8022,
                 "A service raised by one level costs the guild etin once; its upkeep is "
                 "tied from then on.");
    file.Message(8048, "Cost");
    file.Message(8049, "Raise the service for <v> etin?");
    file.Message(8003, "Only the guild's master may raise its services.");
    file.Message(8004, "The guild has too little free etin.");
    file.Message(8005, "That service cannot be raised to that level.");
    file.Message(8006, "The guild house has no such service.");
    // The guild field beyond the house: its zone's name, its point alarm's captions and the
    // line that acknowledges the alarm.
    file.Message(5406, "Guild Field");
    file.Message(8036, "Points");
    file.Message(8056, "Guild");
    file.Message(8055, "Members here");
    file.Message(8008, "The guild field's standing is noted.");
}

void AddGuildPictures(DemoData& data) {
    const auto title = Font(18, 700);
    const auto label = Font(13, 700);
    const auto column = Font(12, 400);
    AddPicture(data, "Guild/guild_manager_list.tga", GuildList());
    AddPicture(data, "Guild/text/guild_master_MainTitie_USA.tga",
               CentredLabel(*title, 128, 32, U"Guilds"));
    AddPicture(data, "Guild/button/guild_manager_sort_ranking_USA.tga",
               ColumnButton(*column, 32, 25, U"#"));
    AddPicture(data, "Guild/button/guild_manager_sort_name_USA.tga",
               ColumnButton(*column, 128, 115, U"Guild"));
    AddPicture(data, "Guild/button/guild_manager_sort_point_USA.tga",
               ColumnButton(*column, 64, 61, U"Points"));
    AddPicture(data, "Guild/button/guild_manager_sort_master_USA.tga",
               ColumnButton(*column, 128, 100, U"Master"));
    AddPicture(data, "Guild/guild_create_message.tga", CreateForm(*label));
    AddPicture(data, "Guild/text/guild_create_message_01_USA.tga",
               LeftLabel(*label, 128, 16, U"Guild name"));
    AddPicture(data, "Guild/text/guild_create_message_02_USA.tga",
               LeftLabel(*label, 128, 16, U"Introduction"));
    AddPicture(data, "Guild/guild_message_input.tga", MessageView());
    AddPicture(data, "Guild/text/guild_message_input_01_USA.tga",
               CentredLabel(*label, 256, 16, U"Guild message"));

    // The community window's guild tab.
    AddPicture(data, "Comunity/guild.tga", CommunityBackground(kDemoCommunityGuildColor, false));
    AddPicture(data, "Comunity/guild_wait.tga",
               CommunityBackground(kDemoCommunityGuildWaitColor, false));
    AddPicture(data, "Comunity/guild_manager_grade_info_USA.tga", GradePanel(*title, *column));
    AddPicture(data, "Comunity/button/guild_sort_grade_USA.tga",
               ColumnButton(*column, 32, 27, U"Gr"));
    AddPicture(data, "Comunity/button/guild_wait_lv_USA.tga", ColumnButton(*column, 64, 33, U"Lv"));
    AddPicture(data, "Comunity/button/guild_wait_name_USA.tga",
               ColumnButton(*column, 256, 138, U"Name"));
    AddPicture(data, "Comunity/button/guild_wait_job_USA.tga",
               ColumnButton(*column, 128, 73, U"Job"));

    // The guild house window's service information page (its face is also the selected row's
    // highlight, drawn tinted).
    Canvas house = Panel(kDemoGuildHouseWidth, kDemoGuildHouseHeight, kDemoGuildHouseColor, 512);
    house.Fill(16, 68, kDemoGuildHouseWidth - 24, 374, 0xFF16241C);
    house.Frame(16, 68, kDemoGuildHouseWidth - 24, 374, 1, 0xFF4A6A5A);
    AddPicture(data, "Guild/guild_manager_service_info.tga", house);
    // The guild master's upgrade page in the guild house: the same face under its own title.
    AddPicture(data, "Guild/guild_manager_service.tga", house);
    AddPicture(data, "Guild/text/guild_manager_service_MainTitle_USA.tga",
               CentredLabel(*title, 256, 32, U"Guild Services"));
    // The guild field's point alarm: its face with its close button painted in, and its title.
    Canvas alarm = Panel(kDemoGuildAlarmWidth, kDemoGuildAlarmHeight, kDemoGuildAlarmColor, 256);
    alarm.Fill(kDemoGuildAlarmCloseX, kDemoGuildAlarmCloseY,
               kDemoGuildAlarmCloseX + kDemoGuildAlarmCloseSize,
               kDemoGuildAlarmCloseY + kDemoGuildAlarmCloseSize, kDemoCloseButtonColor);
    AddPicture(data, "Guild/guild_point_alarm.tga", alarm);
    AddPicture(data, "Guild/guild_point_alarm_01_USA.tga",
               LeftLabel(*label, 128, 16, U"Guild field"));
    AddPicture(data, "Guild/text/guild_manager_service_info_MainTitle_USA.tga",
               CentredLabel(*title, 256, 32, U"Guild House"));
    AddPicture(data, "Guild/text/guild_manager_point_01_USA.tga",
               RightLabel(*label, 128, 124, kNumberBaseline, U"Etin"));
    AddPicture(data, "Guild/text/guild_manager_point_02_USA.tga",
               RightLabel(*label, 128, 126, kNumberBaseline, U"Free"));
    AddPicture(data, "Guild/text/guild_manager_service_info_01_USA.tga",
               RightLabel(*label, 256, 254, kTiedBaseline, U"Tied by upkeep"));
}

}  // namespace velmor::demo
