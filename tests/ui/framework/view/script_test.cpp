/*
 * Runs scripts through the manager and checks what comes out: the view tree, the record's name,
 * type and key flag, the options on views, and the message box shown on failure. The fixture tests
 * describe views as ScriptNode trees, load them, and look the results up by name. They share one
 * record, so a reference taken from one load shows the outcome of the next, and view pointers have
 * to be looked up again after a reload. The path and number tests call free functions directly and
 * need no archive.
 */
#include "ui/framework/view/ui_script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"
#include "platform/window/message_box.h"
#include "tables/text/system_message.h"
#include "tests/ui/framework/view/script_fixture.h"
#include "tools/writers/ui_script_writer.h"
#include "ui/framework/view/ui_input_text_view.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script_parse.h"
#include "ui/framework/view/ui_slot.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view_layout.h"

namespace view_test {
namespace {

// Script paths.

TEST(ScriptPathTest, FollowsTheLanguageSetting) {
    // Languages 3 and 4 put a suffix before the extension, while 0 and 7 both give the plain path,
    // so a language without a suffix still gets a usable file name.
    struct Case {
        int32_t language;
        const char* path;
    };
    const Case cases[] = {
        {3, "data/Script/MovePVPZone/MovePVPZone_ITA.xml"},
        {0, "data/Script/MovePVPZone/MovePVPZone.xml"},
        {4, "data/Script/MovePVPZone/MovePVPZone_USA.xml"},
        {7, "data/Script/MovePVPZone/MovePVPZone.xml"},
    };
    // The setting is global and outlives this test, so it is put back at the end. The loop uses
    // EXPECT rather than ASSERT so that a mismatch cannot return before the restore.
    const int32_t saved = g_Settings.LOGIN.LANGUAGE;
    for (const Case& c : cases) {
        g_Settings.LOGIN.LANGUAGE = c.language;
        EXPECT_EQ(UI_ScriptPath("MovePVPZone"), c.path) << "language " << c.language;
    }
    g_Settings.LOGIN.LANGUAGE = saved;
}

// The tree and the record.

TEST_F(ScriptTest, BuildsTheViewTreeWithClassesNamesAreasAndZOrders) {
    UiScript script;
    script.containerId = "MovePVPZone";
    script.containerType = "SCENE";
    script.keyPress = "FALSE";
    ScriptNode root = ScriptView("VIEW", "Root", "0,0,800,600");
    // The areas are written with commas, with brackets and with blanks on purpose, as all three
    // must read alike. Input gives no z-order and is expected in group 0; Slot and Panel share 1,
    // which tests the order inside a group.
    root.Add(ScriptView("TEXTVIEW", "Title", "10,20,200,14", 3))
        .Add(ScriptView("SLOT", "Slot", "[5, 6, 36, 36]", 1))
        .Add(ScriptView("INPUT_TEXT", "Input", "1 2 3 4"))
        .Add(
            ScriptView("VIEW", "Panel", "7,8,9,10", 1).Add(ScriptView("VIEW", "Inner", "1,1,2,2")));
    script.views.push_back(root);

    UI_ScriptRecord& record = Load(script);

    // A null root stops the test here, because the checks below dereference it.
    ASSERT_NE(record.m_pRoot, nullptr);
    EXPECT_STREQ(record.m_szName, "MovePVPZone");
    EXPECT_EQ(record.m_nType, kScriptTypeScene);
    EXPECT_EQ(record.m_bKeyPress, 0);
    EXPECT_EQ(*record.m_pRoot->Name(), "Root");
    EXPECT_EQ(record.m_pRoot->m_pParent, nullptr);

    // The lookups go through dynamic_cast, so they prove that each type name built its own class
    // and not just a view with the right name.
    ASSERT_NE(FindAs<CUI_TextView>("Title"), nullptr);
    ASSERT_NE(FindAs<CUI_Slot>("Slot"), nullptr);
    ASSERT_NE(FindAs<CUI_InputTextView>("Input"), nullptr);
    EXPECT_EQ(Find("Panel")->m_nViewType, kViewPlain);
    EXPECT_EQ(Find("Inner")->m_pParent, Find("Panel"));
    EXPECT_EQ(Find("Title")->m_Area, Rect(10, 20, 200, 14));
    EXPECT_EQ(Find("Slot")->m_Area, Rect(5, 6, 36, 36));
    EXPECT_EQ(Find("Input")->m_Area, Rect(1, 2, 3, 4));

    // z-order groups keep the document order inside a group.
    const auto& groups = record.m_pRoot->ChildrenByZ();
    // Three groups for four direct children: 0, 1 and 3, with no entry for the unused 2. Inner is
    // counted in Panel's groups, not in the root's.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.at(0), std::vector<CUI_View*>{Find("Input")});
    EXPECT_EQ(groups.at(1), (std::vector<CUI_View*>{Find("Slot"), Find("Panel")}));
    EXPECT_EQ(groups.at(3), std::vector<CUI_View*>{Find("Title")});
    EXPECT_TRUE(boxes_.empty());
}

// Three kinds of container are loaded into the same record, so a value left over from an earlier
// load would show up as a wrong default.
TEST_F(ScriptTest, ContainerDefaultsAndAMissingContainer) {
    UiScript plain;
    plain.containerType = "";
    // No area is given, and the view is expected at 0,0,0,0 rather than being refused.
    plain.views.push_back(ScriptView("VIEW", "Root"));
    UI_ScriptRecord& record = Load(plain);
    EXPECT_EQ(record.m_nType, kScriptTypeUI);
    EXPECT_EQ(record.m_bKeyPress, 1);
    ASSERT_NE(record.m_pRoot, nullptr);
    EXPECT_EQ(record.m_pRoot->m_Area, Rect(0, 0, 0, 0));

    UiScript lowerCase;
    // Type names are matched by case: "scene" is not "SCENE" and falls back to the UI type.
    lowerCase.containerType = "scene";
    lowerCase.keyPress = "TRUE";
    EXPECT_EQ(Load(lowerCase).m_nType, kScriptTypeUI);
    // Reads the result of the load one line up, because record refers to the object that load has
    // just filled.
    EXPECT_EQ(record.m_bKeyPress, 1);

    // Without a Container nothing but the defaults: the earlier root and name are gone.
    Load(plain);
    UiScript bare;
    bare.withContainer = false;
    Load(bare);
    EXPECT_EQ(record.m_pRoot, nullptr);
    EXPECT_STREQ(record.m_szName, "");
    EXPECT_EQ(record.m_bKeyPress, 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ScriptTest, UnknownOrMissingTypesAreSkippedWithTheirChildren) {
    // Matching is exact: lower case and a trailing blank are as unknown as a made-up name.
    for (const char* type : {"BOGUS", "", "view", "VIEW "}) {
        SCOPED_TRACE(std::string("type '") + type + "'");
        ScriptNode odd = ScriptView(type, "Odd", "0,0,5,5");
        odd.Add(ScriptView("VIEW", "OddChild"));
        // The odd view stands between two good ones, to show that skipping it does not end the
        // reading of its siblings.
        LoadUnderRoot({ScriptView("VIEW", "Before"), odd, ScriptView("TEXTVIEW", "After")});
        EXPECT_NE(Find("Before"), nullptr);
        EXPECT_NE(Find("After"), nullptr);
        EXPECT_EQ(Find("Odd"), nullptr);
        EXPECT_EQ(Find("OddChild"), nullptr);
        // Two children, Before and After: OddChild is dropped with its parent and not moved up to
        // the root.
        EXPECT_EQ(Manager().ScriptRecord().m_pRoot->Children().size(), 2u);
    }
}

TEST_F(ScriptTest, OnlyTheLastTopLevelViewBecomesTheRoot) {
    UiScript script;
    // The unknown type sits between two valid views, so neither the first view nor a skipped one
    // may end the search. First goes together with the child already built under it.
    script.views = {ScriptView("VIEW", "First").Add(ScriptView("VIEW", "FirstChild")),
                    ScriptView("BOGUS", "Skipped"), ScriptView("VIEW", "Last")};
    UI_ScriptRecord& record = Load(script);
    ASSERT_NE(record.m_pRoot, nullptr);
    EXPECT_EQ(*record.m_pRoot->Name(), "Last");
    EXPECT_EQ(Find("First"), nullptr);
    EXPECT_EQ(Find("FirstChild"), nullptr);
}

TEST_F(ScriptTest, ASecondLoadReplacesTheRecord) {
    UiScript first;
    first.containerId = "First";
    first.containerType = "SCENE";
    first.views.push_back(ScriptView("VIEW", "A"));
    Load(first);
    UiScript second;
    // No type is set here, so the SCENE of the first script would still be seen below if the load
    // did not reset the record.
    second.containerId = "Second";
    second.views.push_back(ScriptView("VIEW", "B"));
    UI_ScriptRecord& record = Load(second);
    EXPECT_STREQ(record.m_szName, "Second");
    EXPECT_EQ(record.m_nType, kScriptTypeUI);
    EXPECT_EQ(*record.m_pRoot->Name(), "B");
}

// Failures.

TEST_F(ScriptTest, AScriptThatCannotBeReadShowsOneBoxAndBuildsNothing) {
    // One way for a script to be unreadable: the text to mount and the path to ask for, which
    // differ in purpose only in the last case.
    struct Case {
        const char* what;
        std::string xml;
        const char* path;
    };
    UiScript noContents;
    // Well-formed XML with the wrong root element, which must fail just as broken XML does.
    noContents.rootName = "CONTENT";
    noContents.views.push_back(ScriptView("VIEW", "Root"));
    UiScript good;
    good.views.push_back(ScriptView("VIEW", "Root"));
    // The first text leaves its View element open. The last case mounts a good script but asks for
    // a path that the archive does not hold.
    const std::vector<Case> cases = {
        {"broken XML", "<CONTENTS><Container id=\"X\"><View type=\"VIEW\"></Container>",
         kScriptPath},
        {"no CONTENTS", noContents.Xml(), kScriptPath},
        {"empty file", "", kScriptPath},
        {"absent file", good.Xml(), "data/Script/Other/Other.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good load first, so that the failure must clear what was there.
        Load(good);
        ASSERT_NE(Manager().ScriptRecord().m_pRoot, nullptr);
        // Drops whatever the good load may have shown, so the count of one below belongs to the
        // failing load.
        boxes_.clear();
        // Mounting alone does not touch the record: the good root is still there until LoadScript
        // runs, and it is the failing load that has to remove it.
        MountScript(c.xml);
        UI_ScriptRecord& record = Manager().ScriptRecord();
        // The record comes back even on failure, so a caller has to test m_pRoot, not the returned
        // pointer, to learn whether a tree was built.
        EXPECT_EQ(Manager().LoadScript(&record, c.path), &record);

        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, std::string("Open Xml File UI_Manager Failed! [") + c.path + "]");
        EXPECT_EQ(boxes_[0].caption, "UI SCRIPT ERROR!!");
        // Compares just the button bits, leaving the other style bits, such as an icon, free.
        EXPECT_EQ(boxes_[0].style & plat::message_box::ButtonMask, plat::message_box::Ok);
        EXPECT_EQ(record.m_pRoot, nullptr);
        EXPECT_STREQ(record.m_szName, "");
        EXPECT_EQ(record.m_bKeyPress, 1);
    }
}

TEST_F(ScriptTest, NestingBeyondAnyWindowIsBoundedWithoutFailing) {
    // 100 views each inside the one before: the deepest are not built, the rest are.
    ScriptNode innermost = ScriptView("VIEW", "V99");
    // Builds from the inside out: V99 goes into V98, that into V97, and so on until V0 is
    // outermost. Moving the nodes avoids copying the growing chain at each step.
    for (int i = 98; i >= 0; --i) {
        ScriptNode outer = ScriptView("VIEW", "V" + std::to_string(i));
        outer.Add(std::move(innermost));
        innermost = std::move(outer);
    }
    UiScript script;
    script.views.push_back(std::move(innermost));
    Load(script);
    EXPECT_NE(Find("V0"), nullptr);
    // V0 to V63 make 64 levels below the container. V64 is the first one dropped, and everything
    // inside it goes too, without a message box.
    EXPECT_NE(Find("V63"), nullptr);
    EXPECT_EQ(Find("V64"), nullptr);
    EXPECT_TRUE(boxes_.empty());

    // Elements nested thousands deep are refused before the XML reader descends into them.
    std::string deep = "<CONTENTS><Container id=\"Deep\">";
    for (int i = 0; i < 5000; ++i) {
        deep += "<View type=\"VIEW\">";
    }
    for (int i = 0; i < 5000; ++i) {
        deep += "</View>";
    }
    deep += "</Container></CONTENTS>";
    // Here the whole script is refused, unlike the 100 levels above: no root at all. No box had
    // been shown before, so the one counted next comes from this load.
    EXPECT_EQ(LoadXml(deep).m_pRoot, nullptr);
    EXPECT_EQ(boxes_.size(), 1u);
}

// Container ids.

TEST_F(ScriptTest, ReadContainerIdCopiesTheIdOnly) {
    UiScript script;
    script.containerId = "LevelAndDeath";
    script.views.push_back(ScriptView("VIEW", "Root"));
    MountScript(script.Xml());
    // The buffer starts with text so that the later cases can tell a name left alone from one that
    // was cleared.
    char name[256] = "old";
    Manager().ReadContainerId(kScriptPath, name, sizeof(name));
    EXPECT_STREQ(name, "LevelAndDeath");
    // The id is read without going through the record, so a caller can look at a script's name and
    // keep the loaded tree.
    EXPECT_EQ(Manager().ScriptRecord().m_pRoot, nullptr);  // no views are built

    // Six bytes hold five characters and the terminator, so "LevelAndDeath" is cut to "Level".
    char small[6] = "old";
    Manager().ReadContainerId(kScriptPath, small, sizeof(small));
    EXPECT_STREQ(small, "Level");

    // No attribute, no file: the name stays, and no box is shown.
    script.containerId = "";
    MountScript(script.Xml());
    // Both calls reuse the buffer filled by the first read, so the old id surviving proves that
    // neither of them wrote to it.
    Manager().ReadContainerId(kScriptPath, name, sizeof(name));
    Manager().ReadContainerId("data/Script/None/None.xml", name, sizeof(name));
    EXPECT_STREQ(name, "LevelAndDeath");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ScriptTest, LongIdsAndPathsAreCutWithoutSplittingACharacter) {
    // "a" then two-byte characters: 127 bytes would end inside one.
    std::string longId = "a";
    // The id comes to 1 + 100 * 2 = 201 bytes, well over what the record's name keeps.
    for (int i = 0; i < 100; ++i) {
        longId += "\xC3\xA9";
    }
    UiScript script;
    script.containerId = longId;
    ScriptNode root = ScriptView("VIEW", longId);
    // The menu name is plain ASCII and meets the same limit: 300 bytes go in and 127 are kept.
    root.Option("MenuCall", std::string(300, 'm'));
    // Option returns the view, so children.back() is the option node just added, and the path
    // attribute lands on the option and not on the view. Neither the name nor the path exists in
    // the archive; over-long values must still leave a usable view.
    root.Option("Image", std::string(200, 'f')).children.back().Attr("path", longId);
    script.views.push_back(root);
    UI_ScriptRecord& record = Load(script);

    const std::string cut = longId.substr(0, 127);
    EXPECT_STREQ(record.m_szName, cut.c_str());
    EXPECT_EQ(std::string(record.m_szName).size(), 127u);  // 'a' and 63 whole characters
    ASSERT_NE(record.m_pRoot, nullptr);
    EXPECT_EQ(*record.m_pRoot->Name(), cut);
    EXPECT_EQ(record.m_pRoot->m_MenuName, std::string(127, 'm'));
    EXPECT_EQ(record.m_pRoot->m_bEmpty, 0);  // the image was asked for, and did not load
    EXPECT_FALSE(record.m_pRoot->m_Image.texture);
}

// Options.

TEST_F(ScriptTest, CommonOptionsApplyWhenPresent) {
    // Gives each view a single option, so that an effect checked below cannot come from a
    // neighbouring option.
    auto with = [](const char* id, const char* option, const char* text) {
        ScriptNode view = ScriptView("VIEW", id, "0,0,40,20");
        view.Option(option, text);
        return view;
    };
    ScriptNode image = ScriptView("VIEW", "Image", "0,0,40,20");
    // The directory is an attribute of the option, kept apart from the file name. Together they
    // lead to the a.tga that MountScript puts in the archive.
    image.Option("Image", "a.tga").children.back().Attr("path", "data/interface");
    // The empty flag wins over the image whatever the document order.
    ScriptNode emptyFirst = with("EmptyFirst", "EmptyView", "TRUE");
    emptyFirst.Option("Image", "a.tga").children.back().Attr("path", "data/interface");
    LoadUnderRoot({
        with("TakesInputLower", "StateEnable", "true"),
        with("TakesInput", "StateEnable", "TRUE"),
        with("Red", "Color", "255, 0, 0, 0"),
        with("Mixed", "Color", "[1,2,3,4]"),
        with("Centre", "ScaledCenterUV", "default"),
        with("CentreList", "ScaledCenterUV", "[0.1, 0.2, 0.7, 0.9]"),
        with("Hidden", "Visible", "FALSE"),
        with("Shown", "Visible", "TRUE"),
        with("Disabled", "Enable", "false"),
        with("FullSize", "AutoFullScreen", "TRUE"),
        with("Empty", "EmptyView", "TRUE"),
        with("HalfOpaque", "Opacity", "0.5"),
        with("Anchored", "AnchorPoint", "0.5,1"),
        with("Collision", "Collision", "1,2,3,4"),
        with("Present", "PresentUV", "0 0.5 0.25 1"),
        with("Menu", "MenuCall", "ItemMenu"),
        with("Tagged", "Tag", "42"),
        image,
        emptyFirst,
    });

    // The flag needs "TRUE" in capitals; "true" leaves it off.
    EXPECT_EQ(Find("TakesInputLower")->m_bTakesInput, 0);
    EXPECT_EQ(Find("TakesInput")->m_bTakesInput, 1);
    // A view colour takes three numbers and forces the alpha to FF. The fourth number is dropped:
    // 1,2,3,4 gives FF 01 02 03. TextColor differs, see TextOptions.
    EXPECT_EQ(Find("Red")->m_dwColor, 0xFFFF0000u);
    EXPECT_EQ(Find("Mixed")->m_dwColor, 0xFF010203u);
    EXPECT_EQ(Find("Centre")->m_bNineSlice, 1);
    const UI_UV centre = Find("Centre")->m_NineSliceCentre;
    // The word "default" stands for a centre inset by 0.2 on every side, while a list of four
    // numbers is taken as given.
    EXPECT_EQ((std::vector<float>{centre.uLeft, centre.vTop, centre.uRight, centre.vBottom}),
              (std::vector<float>{0.2f, 0.2f, 0.8f, 0.8f}));
    const UI_UV listed = Find("CentreList")->m_NineSliceCentre;
    EXPECT_EQ((std::vector<float>{listed.uLeft, listed.vTop, listed.uRight, listed.vBottom}),
              (std::vector<float>{0.1f, 0.2f, 0.7f, 0.9f}));
    EXPECT_EQ(Find("Hidden")->m_bVisible, 0);
    // Hiding a view from the script also leaves it unselected.
    EXPECT_EQ(Find("Hidden")->m_bSelected, 0);
    EXPECT_EQ(Find("Shown")->m_bVisible, 1);
    EXPECT_EQ(Find("Disabled")->m_bEnabled, 0);
    EXPECT_EQ(Find("FullSize")->m_bFullSize, 1);
    EXPECT_EQ(Find("FullSize")->m_Area, Rect(0, 0, 800, 600));  // laid out by the load's pass
    EXPECT_EQ(Find("Empty")->m_bEmpty, 1);
    EXPECT_FLOAT_EQ(Find("HalfOpaque")->m_Transform.opacity, 0.5f);
    EXPECT_FLOAT_EQ(Find("Anchored")->m_Anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(Find("Anchored")->m_Anchor.y, 1.0f);
    EXPECT_EQ(Find("Collision")->m_Collision, Rect(1, 2, 3, 4));
    const UI_UV present = Find("Present")->m_Present;
    EXPECT_EQ((std::vector<float>{present.uLeft, present.vTop, present.uRight, present.vBottom}),
              (std::vector<float>{0.0f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(Find("Menu")->m_MenuName, "ItemMenu");
    EXPECT_EQ(Find("Tagged")->m_nTag, 42);
    // The width is that of the 16 x 8 test image, so the file was really found and read, not just
    // its name stored.
    EXPECT_EQ(Find("Image")->m_Image.width, 16.0f);
    EXPECT_EQ(Find("Image")->m_Image.directory, "data/interface");
    EXPECT_EQ(Find("Image")->m_bEmpty, 0);
    EXPECT_EQ(Find("EmptyFirst")->m_bEmpty, 1);

    // Defaults where no option is given.
    CUI_View* plain = Find("Shown");
    // Shown serves as the plain view because Visible is its one option, and that touches none of
    // the fields below.
    EXPECT_EQ(plain->m_bNineSlice, 0);
    EXPECT_EQ(plain->m_nTag, -1);
    EXPECT_EQ(plain->m_MenuName, "");
    // A view with no layout option has no layout object at all, so callers must test for null.
    EXPECT_EQ(plain->Layout(), nullptr);
}

TEST_F(ScriptTest, LayoutOptionsBuildTheRulesInDocumentOrder) {
    ScriptNode view = ScriptView("VIEW", "Laid", "5,6,100,50");
    // Eleven entries that leave five rules. A repeated align rule takes the newer value, 0.25, but
    // keeps its place in the list; a repeated size rule keeps its first value, also 0.25. The
    // lower-case name is not recognised, and the last entry sets the layout's mode instead of
    // adding a rule.
    view.Layout("ALIGN_LEFT", "PERSENTAGE", "0.5")
        .Layout("ALIGN_LEFT", "PERSENTAGE", "0.25")  // same type and mode: replaces the value
        .Layout("ALIGN_TOP", "ABSOLUTE", "10")
        .Layout("ALIGN_RIGHT", "", "3")         // no option: ignored
        .Layout("ALIGN_BOTTOM", "PIXELS", "3")  // unknown option: ignored
        .Layout("AUTOSIZE_WIDTH", "", "0.25")
        .Layout("AUTOSIZE_WIDTH", "", "0.75")  // a second size rule of a type adds nothing
        .Layout("USE_ASPECT_WIDTH", "", "")    // empty value: 0
        .Layout("ATTACH_RIGHT", "", "9")       // attachments take 0
        .Layout("align_left", "PERSENTAGE", "1")
        .Layout("POSITION_FROM_PARENT", "", "");
    ScriptNode unknownOnly = ScriptView("VIEW", "UnknownOnly", "1,2,3,4");
    unknownOnly.Layout("SIDEWAYS", "ABSOLUTE", "5");
    LoadUnderRoot({view, unknownOnly});

    CUI_ViewLayout* layout = Find("Laid")->Layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->m_nMode, kLayoutPositionFromParent);
    std::vector<std::tuple<int32_t, int32_t, float>> rules;
    for (const UI_LAYOUT_RULE& r : layout->Rules()) {
        // Copied into tuples so that one comparison checks type, mode, value and order, and a
        // failure prints the whole list.
        rules.emplace_back(r.type, r.mode, r.value);
    }
    const std::vector<std::tuple<int32_t, int32_t, float>> expected = {
        {kLayoutAlignLeft, kLayoutFraction, 0.25f},
        {kLayoutAlignTop, kLayoutPixels, 10.0f},
        {kLayoutAutoSizeWidth, 0, 0.25f},
        {kLayoutUseAspectWidth, 0, 0.0f},
        {kLayoutAttachRight, 0, 0.0f},
    };
    EXPECT_EQ(rules, expected);
    // The layout keeps its own copy of the area as its starting point, since solving the rules may
    // change m_Area.
    EXPECT_EQ(layout->m_Base, Rect(5, 6, 100, 50));  // the script's area

    // An unrecognised type still gives the view its layout object, with no rule.
    ASSERT_NE(Find("UnknownOnly")->Layout(), nullptr);
    // So a non-null layout does not mean that there are rules to solve.
    EXPECT_TRUE(Find("UnknownOnly")->Layout()->Rules().empty());
}

TEST_F(ScriptTest, LayoutsAreSolvedByTheLoadsInputPass) {
    ScriptNode right = ScriptView("VIEW", "Right", "0,0,100,50");
    right.Layout("ALIGN_RIGHT", "ABSOLUTE", "10").Layout("ALIGN_TOP", "PERSENTAGE", "0.5");
    LoadUnderRoot({right});
    // Left is 800 - 100 - 10 = 690, measured from the root's right edge. Top is 0.5 * 600 = 300.
    // The size stays as written, and the position 0,0 from the script is replaced.
    EXPECT_EQ(Find("Right")->m_Area, Rect(800 - 100 - 10, 300, 100, 50));
}

TEST_F(ScriptTest, TextOptions) {
    // Filled before the load so that GetMsg has an entry to find; the fixture's TearDown frees the
    // table.
    SystemMessages().Set(7, u"From the table");
    ScriptNode both = ScriptView("TEXTVIEW", "Both", "0,0,200,14");
    // The table's message wins even though Text comes later, so a script can carry both and still
    // show the message.
    both.Option("GetMsg", "7").Option("Text", "From the script");  // document order is no matter
    ScriptNode styled = ScriptView("TEXTVIEW", "Styled", "0,0,200,40");
    styled.Option("TextOptionIndex", "0")
        .Option("Text", "Caf\xC3\xA9")
        .Option("TextColor", "10, 20, 30, 40")
        .Option("TextHorizontalAlign", "RIGHT")
        .Option("TextVerticalAlign", "BOTTOM")
        .Option("MultiLine", "TRUE");
    ScriptNode odd = ScriptView("TEXTVIEW", "Odd", "0,0,200,14");
    // Values that are not recognised leave the defaults: left for MIDDLE, centre for the
    // lower-case "bottom", and a single line for "yes".
    odd.Option("Text", "Plain")
        .Option("TextHorizontalAlign", "MIDDLE")
        .Option("TextVerticalAlign", "bottom")
        .Option("MultiLine", "yes");
    ScriptNode input = ScriptView("INPUT_TEXT", "Password", "0,0,200,14");
    input.Option("MaxInput", "12").Option("PasswordText", "TRUE").Option("Text", "secret");
    ScriptNode emptyMax = ScriptView("INPUT_TEXT", "EmptyMax", "0,0,200,14");
    // An empty number must not be read as a limit of 0, which would leave a field that takes no
    // input; the display limit applies, as it does with no option.
    emptyMax.Option("MaxInput", "").Option("PasswordText", "true");
    LoadUnderRoot({both, styled, odd, input, emptyMax, ScriptView("INPUT_TEXT", "NoMax")});

    EXPECT_STREQ(FindAs<CUI_TextView>("Both")->GetText(), "From the table");

    auto* s = FindAs<CUI_TextView>("Styled");
    EXPECT_EQ(s->m_nStyleIndex, 0);
    EXPECT_EQ(s->m_Text, "Caf\xE9");           // in the ANSI code page (1252)
    // All four numbers count here: 10, 20, 30 become 0A, 14, 1E and 40 becomes the alpha 28.
    EXPECT_EQ(s->m_dwTextColor, 0x280A141Eu);  // the alpha kept
    EXPECT_EQ(s->m_nHAlign, kTextAlignRight);
    EXPECT_EQ(s->m_nVAlign, kTextAlignBottom);
    EXPECT_EQ(s->m_bMultiLine, 1);

    auto* o = FindAs<CUI_TextView>("Odd");
    EXPECT_EQ(o->m_Text, "Plain");
    EXPECT_EQ(o->m_nHAlign, kTextAlignLeft);
    EXPECT_EQ(o->m_nVAlign, kTextAlignCenter);
    EXPECT_EQ(o->m_bMultiLine, 0);
    EXPECT_EQ(o->m_nStyleIndex, -1);

    auto* p = FindAs<CUI_InputTextView>("Password");
    EXPECT_EQ(p->m_nMaxLength, 12);
    EXPECT_EQ(p->m_bPassword, 1);
    // The password flag leaves the stored text as it is, so m_Text holds the real characters.
    EXPECT_EQ(p->m_Text, "secret");
    EXPECT_EQ(FindAs<CUI_InputTextView>("EmptyMax")->m_nMaxLength,
              CUI_InputTextView::kDisplayLimit);
    EXPECT_EQ(FindAs<CUI_InputTextView>("EmptyMax")->m_bPassword, 0);
    EXPECT_EQ(FindAs<CUI_InputTextView>("NoMax")->m_nMaxLength, CUI_InputTextView::kDisplayLimit);
}

TEST_F(ScriptTest, OverLongTextsAreCutToWholeCharacters) {
    ScriptNode latin = ScriptView("TEXTVIEW", "Latin");
    // One byte per character, so the limit of 255 bytes shows directly: 300 go in and 255 stay.
    latin.Option("Text", std::string(300, 'x'));
    std::string hangul;
    for (int i = 0; i < 200; ++i) {
        hangul += "\xEA\xB0\x80";  // U+AC00, two bytes in code page 949
    }
    ScriptNode korean = ScriptView("TEXTVIEW", "Korean");
    korean.Option("Text", hangul);

    LoadUnderRoot({latin});
    EXPECT_EQ(FindAs<CUI_TextView>("Latin")->m_Text, std::string(255, 'x'));

    // The code page has to be set before the load, because the text is converted to it while the
    // script is read.
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    LoadUnderRoot({korean});
    const std::string& text = FindAs<CUI_TextView>("Korean")->m_Text;
    // 200 characters need 400 bytes. The limit of 255 would cut the 128th in half, so 127 * 2 =
    // 254 bytes are kept.
    EXPECT_EQ(text.size(), 254u);
    // Converting back shows that no half character is left at the end, which the size alone would
    // not prove.
    EXPECT_EQ(plat::AnsiToUtf16(text), std::u16string(127, u'\uAC00'));
}

TEST_F(ScriptTest, SlotOptions) {
    ScriptNode slot = ScriptView("SLOT", "Slot", "0,0,40,40");
    slot.Option("SlotType", "DYNAMIC")
        .Option("SlotIconMargin", "1,2,3,4")
        .Option("EnableIconType", "[ALL, ITEM BEHAVIOR]")
        .Option("EnableItemType", "[ONEHAND_SWORD, TWOHAND_BOW RING]")
        .Option("EnableItemType", "CASH");      // only the first counts
    // VIEW is a known type, so it is the parent that refuses this child; the slot itself is still
    // built.
    slot.Add(ScriptView("VIEW", "NotAnIcon"));  // a slot holds icons only
    ScriptNode other = ScriptView("SLOT", "Other", "0,0,40,40");
    // The second slot uses the untidy forms: lower-case names, an empty margin, doubled separators
    // and a closing bracket with no opening one.
    other.Option("SlotType", "dynamic")
        .Option("SlotIconMargin", "")
        .Option("EnableIconType", "SKILL")
        .Option("EnableItemType", "ALL_ITEM,ring,,POTION  CASH]");
    LoadUnderRoot({slot, other, ScriptView("SLOT", "Plain")});

    auto* s = FindAs<CUI_Slot>("Slot");
    EXPECT_EQ(s->m_nSlotType, kSlotDynamic);
    EXPECT_EQ(s->m_IconMargin.left, 1.0f);
    EXPECT_EQ(s->m_IconMargin.bottom, 4.0f);
    // Two separate bits, 1 and 4. SKILL gives 2 in the other slot, and that bit is missing here,
    // so ALL in the list does not switch on every icon type.
    EXPECT_EQ(s->m_dwEnabledIconTypes, 5u);
    // Three names give three ids. CASH is in the second option of the same name, which is not
    // read.
    EXPECT_EQ(s->m_EnabledItemTypes, (std::vector<int32_t>{1, 13, 22}));
    EXPECT_TRUE(s->Children().empty());
    EXPECT_EQ(Find("NotAnIcon"), nullptr);

    auto* o = FindAs<CUI_Slot>("Other");
    // "dynamic" in lower case is not recognised, and the slot stays static.
    EXPECT_EQ(o->m_nSlotType, kSlotStatic);
    EXPECT_EQ(o->m_IconMargin.left, 0.0f);
    EXPECT_EQ(o->m_dwEnabledIconTypes, 2u);
    // Four names but two ids: unmatched ones, such as the lower-case ring, are passed over without
    // ending the list, and the empty pieces between separators add nothing.
    EXPECT_EQ(o->m_EnabledItemTypes, (std::vector<int32_t>{25, 100}));

    EXPECT_EQ(FindAs<CUI_Slot>("Plain")->m_dwEnabledIconTypes, 0u);
    EXPECT_TRUE(FindAs<CUI_Slot>("Plain")->m_EnabledItemTypes.empty());
}

// Numbers.

TEST(ScriptNumbersTest, ListsSplitAtBracketsCommasAndBlanks) {
    struct Case {
        const char* text;
        std::vector<float> values;  // the first four
        // Counts every piece in the text, even past the room in the output: six numbers read into
        // four places still report 6, so a caller can notice surplus values.
        size_t pieces;
    };
    // Besides the splitting, the rows fix how values are tamed: nan and both infinities read 0,
    // and 1e30 is held to 1.0e6 with its sign kept, so no area or colour receives a number it
    // cannot use.
    const Case cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}, 4},
        {"[1.5, -2 ,3]", {1.5f, -2, 3, 0}, 3},
        {"  1   2  ", {1, 2, 0, 0}, 2},
        {"1,2,3,4,5,6", {1, 2, 3, 4}, 6},
        {"", {0, 0, 0, 0}, 0},
        {",,[]", {0, 0, 0, 0}, 0},
        {"abc,7", {0, 7, 0, 0}, 2},    // a piece that is no number reads 0
        {"12px,3", {12, 3, 0, 0}, 2},  // as atof reads it
        {"nan,inf,-inf,1e30", {0, 0, 0, 1.0e6f}, 4},
        {"-1e30", {-1.0e6f, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        // The 9s show whether every place is written: missing values must come out as 0, not as
        // what was there before.
        float out[4] = {9, 9, 9, 9};
        EXPECT_EQ(ui_script::ReadNumbers(c.text, out, 4), c.pieces) << c.text;
        EXPECT_EQ(std::vector<float>(out, out + 4), c.values) << c.text;
    }
    float out[4] = {9, 9, 9, 9};
    // A missing text counts as an empty one, and the output is still cleared.
    EXPECT_EQ(ui_script::ReadNumbers(nullptr, out, 4), 0u);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST(ScriptNumbersTest, IntegersReadAsPercentD) {
    EXPECT_EQ(ui_script::ReadInt("42", -1), 42);
    // Leading blanks are skipped and reading stops at the first character that is no digit. With
    // no number at the start, as in "x7", the fallback is returned.
    EXPECT_EQ(ui_script::ReadInt(" -7x", -1), -7);
    EXPECT_EQ(ui_script::ReadInt("x7", -1), -1);
    EXPECT_EQ(ui_script::ReadInt("", -1), -1);
    EXPECT_EQ(ui_script::ReadInt(nullptr, 5), 5);
    // Numbers too big for 32 bits stop at the nearest limit instead of wrapping round or giving
    // the fallback.
    EXPECT_EQ(ui_script::ReadInt("99999999999", 0), INT32_MAX);
    EXPECT_EQ(ui_script::ReadInt("-99999999999", 0), INT32_MIN);
}

}  // namespace
}  // namespace view_test
