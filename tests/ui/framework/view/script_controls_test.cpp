// Controls and menus built from UI scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/framework/view/script_fixture.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_check_box.h"
#include "ui/framework/view/ui_combo_box.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/view/ui_scroll_bar.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view_container.h"

namespace view_test {
namespace {

std::vector<float> Uv(const UI_UV& uv) {
    return {uv.uLeft, uv.vTop, uv.uRight, uv.vBottom};
}

ScriptNode State(const char* element, const char* type, const char* text) {
    ScriptNode node(element, text);
    node.Attr("Type", type);
    return node;
}

using ScriptControlsTest = ScriptTest;

TEST_F(ScriptControlsTest, ButtonStatesMapToTheirRectanglesAndImages) {
    ScriptNode button = ScriptView("BUTTON", "Ok", "0,0,64,16");
    button
        .Option("PresentUV", "0,0,0.25,1")  // every state's rectangle first
        .Option("ButtonSelectedState", "TRUE")
        .Add(State("ButtonState", "OVER", "0.25,0,0.5,1"))
        .Add(State("ButtonState", "CLICK", "0.5,0,0.75,1"))
        .Add(State("ButtonState", "CLICKED", "0.75,0,1,1"))
        .Add(State("ButtonState", "ONPRESS", "0,0.5,0.25,1"))
        .Add(State("ButtonState", "ENABLE", "0,0,0.1,0.1"))
        .Add(State("ButtonState", "SELECTED", "0.2,0.2,0.3,0.3"))
        .Add(State("ButtonState", "over", "9,9,9,9"))
        .Add(State("ButtonViewState", "ONPRESS", "a.tga").Attr("path", "data/interface"))
        .Add(State("ButtonViewState", "CLICK", "a.tga").Attr("path", "data/interface"));
    ScriptNode plain = ScriptView("BUTTON", "Plain", "0,0,64,16");
    plain.Option("ButtonSelectedState", "true");
    LoadUnderRoot({button, plain});

    auto* b = FindAs<CUI_Button>("Ok");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nViewType, kViewButton);
    EXPECT_EQ(Uv(b->m_StateRects[kMouseIdle]), (std::vector<float>{0, 0, 0.25f, 1}));
    EXPECT_EQ(Uv(b->m_StateRects[kMouseOver]), (std::vector<float>{0.25f, 0, 0.5f, 1}));
    EXPECT_EQ(Uv(b->m_StateRects[kMouseLeftDown]), (std::vector<float>{0.5f, 0, 0.75f, 1}));
    EXPECT_EQ(Uv(b->m_StateRects[kMouseClicked]), (std::vector<float>{0.75f, 0, 1, 1}));
    EXPECT_EQ(Uv(b->m_StateRects[kMouseHeld]), (std::vector<float>{0, 0.5f, 0.25f, 1}));
    EXPECT_EQ(Uv(b->m_DisabledRect), (std::vector<float>{0, 0, 0.1f, 0.1f}));
    EXPECT_EQ(Uv(b->m_SelectedRect), (std::vector<float>{0.2f, 0.2f, 0.3f, 0.3f}));
    EXPECT_EQ(b->m_bShowSelected, 1);
    EXPECT_EQ(b->m_bClearClickEachFrame, 0);
    EXPECT_EQ(b->m_bHasStateImages, 1);
    EXPECT_TRUE(b->StateImage(ButtonImage::Held).texture);
    EXPECT_EQ(b->StateImage(ButtonImage::Held).width, 16);
    EXPECT_FALSE(b->StateImage(ButtonImage::Over).texture);  // "CLICK" has no image of its own

    auto* p = FindAs<CUI_Button>("Plain");
    EXPECT_EQ(p->m_bClearClickEachFrame, 1);
    EXPECT_EQ(p->m_bShowSelected, 0);
    EXPECT_EQ(p->m_bHasStateImages, 0);
}

TEST_F(ScriptControlsTest, FreeSizeButtonsTakeTheirTextOrMessage) {
    auto freeSize = [](const char* id, ScriptNode font, const char* centre) {
        ScriptNode option("ButtonTextFreeSizeOption");
        option.Add(ScriptNode("Image", "a.tga").Attr("path", "data/interface"));
        option.Add(std::move(font));
        option.Option("FreeSizeCenter", centre);
        ScriptNode button = ScriptView("BUTTON", id, "0,0,100,24");
        button.Add(std::move(option));
        return button;
    };
    ScriptNode text("FontOption");
    text.Attr("fontIndex", "2").Attr("text", "Caf\xC3\xA9").Attr("message", "5000");
    ScriptNode message("FontOption");
    message.Attr("message", "5001");
    ScriptNode longText("FontOption");
    longText.Attr("text", std::string(100, 'w'));
    LoadUnderRoot({freeSize("Text", text, "0.1, 0.2, 0.3, 0.4"), freeSize("Message", message, ""),
                   freeSize("Long", longText, "")});

    auto* t = FindAs<CUI_Button>("Text");
    ASSERT_NE(t->Caption(), nullptr);
    EXPECT_EQ(*t->Caption(), "Caf\xE9");  // the text wins over the message, in ANSI
    EXPECT_EQ(t->m_nTextStyleKind, 2);
    EXPECT_EQ(t->m_bHasText, 1);
    EXPECT_EQ(t->m_Image.width, 16.0f);
    EXPECT_EQ(Uv(t->m_NineSliceCentre), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    auto* m = FindAs<CUI_Button>("Message");
    EXPECT_EQ(m->Caption(), nullptr);
    EXPECT_EQ(m->m_nMessageId, 5001);
    EXPECT_EQ(m->m_nTextStyleKind, -1);
    EXPECT_EQ(Uv(m->m_NineSliceCentre),  // an empty centre keeps the sheet's preset
              (std::vector<float>{kButtonSheetBorderU, kButtonSheetBorderTop,
                                  1.0f - kButtonSheetBorderU, kButtonSheetBorderBottom}));

    ASSERT_NE(FindAs<CUI_Button>("Long")->Caption(), nullptr);
    EXPECT_EQ(*FindAs<CUI_Button>("Long")->Caption(), std::string(63, 'w'));
}

TEST_F(ScriptControlsTest, ScrollBarsTakeTheirPartsAndValue) {
    ScriptNode thumb("ButtonOption");
    thumb.Attr("area", "0,0,20.7,20").Option("Tag", "7");
    ScriptNode fill("ProgressViewOption");
    fill.Option("Tag", "8");
    ScriptNode bar = ScriptView("SCROLLBAR", "Bar", "0,0,200,20");
    bar.Add(thumb).Add(fill).Option("MaxValuePresentUV", "0,0,0.5,1").Option("ScrollValue", "0.5");
    ScriptNode vertical = ScriptView("SCROLLBAR", "Vertical", "0,0,20,100");
    vertical.Attr("scrollType", "VERTICAL")
        .Option("MaxValuePresentUV", "0,0,0.5,0.5")  // no fill: not read
        .Option("ScrollValue", "7");
    ScriptNode other = ScriptView("SCROLLBAR", "Other", "0,0,20,100");
    other.Attr("scrollType", "vertical");
    LoadUnderRoot({bar, vertical, other});

    auto* b = FindAs<CUI_ScrollBar>("Bar");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nOrientation, kScrollHorizontal);
    ASSERT_NE(b->Thumb(), nullptr);
    ASSERT_NE(b->FillView(), nullptr);
    EXPECT_EQ(b->Thumb()->m_nTag, 7);
    EXPECT_EQ(b->FillView()->m_nTag, 8);
    EXPECT_EQ(b->Thumb()->m_Area, Rect(90, 0, 20, 20));  // whole pixels, at value 0.5
    EXPECT_FLOAT_EQ(b->Value(), 0.5f);
    EXPECT_EQ(Uv(b->m_FillRect), (std::vector<float>{0, 0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(b->FillView()->m_Present.uRight, 0.25f);
    EXPECT_EQ(b->FillView()->m_Area.width, 100.0f);

    auto* v = FindAs<CUI_ScrollBar>("Vertical");
    EXPECT_EQ(v->m_nOrientation, kScrollVertical);
    EXPECT_EQ(v->Thumb(), nullptr);
    EXPECT_EQ(Uv(v->m_FillRect), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(v->Value(), 1.0f);
    EXPECT_EQ(FindAs<CUI_ScrollBar>("Other")->m_nOrientation, kScrollHorizontal);
}

TEST_F(ScriptControlsTest, ListBoxesTakeTheirPartsSideAndItems) {
    ScriptNode list = ScriptView("LISTBOX", "List", "0,0,200,100");
    ScriptNode up("UpButtonOption");
    up.Attr("area", "0,0,15,15").Add(State("ButtonState", "OVER", "0,0,1,0.5"));
    ScriptNode bar("ScrollBarOption");
    bar.Option("Tag", "3").Add(ScriptNode("ButtonOption").Option("Tag", "4"));
    ScriptNode items("ItemList");
    items.TextItem("First", 0).TextItem("Second");
    items.Add(ScriptNode("Item").Add(ScriptView("TEXTVIEW", "RowView", "0,0,50,30")));
    items.TextItem("Third");
    list.Add(ScriptNode("ListBoxBackgroundOption").Option("Tag", "1"))
        .Add(ScriptNode("SelectViewOption").Option("Tag", "2"))
        .Add(ScriptNode("OverViewOption").Option("Color", "1,2,3,255"))
        .Add(up)
        .Add(ScriptNode("DownButtonOption").Attr("area", "0,0,15,16"))
        .Add(bar)
        .Option("ATTACH_LEFT", "TRUE")
        .Add(items);
    ScriptNode right = ScriptView("LISTBOX", "Right", "0,0,200,100");
    right.Option("ATTACH_LEFT", "left");
    LoadUnderRoot({list, right});

    auto* l = FindAs<CUI_ListBox>("List");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Background()->m_nTag, 1);
    EXPECT_EQ(l->SelectionView()->m_nTag, 2);
    EXPECT_EQ(l->HoverView()->m_dwColor, 0xFF010203u);
    EXPECT_EQ(l->ScrollBar()->m_nTag, 3);
    EXPECT_EQ(l->ScrollBar()->Thumb()->m_nTag, 4);
    EXPECT_EQ(l->UpButton()->m_Area.width, 15.0f);
    EXPECT_EQ(Uv(l->UpButton()->m_StateRects[kMouseOver]), (std::vector<float>{0, 0, 1, 0.5f}));
    EXPECT_EQ(l->DownButton()->m_Area.height, 16.0f);
    // Placed for the left side by the box's transform update.
    EXPECT_EQ(l->m_nScrollBarSide, kListBarLeft);
    EXPECT_EQ(l->Content()->m_Area.x, l->m_fButtonWidth);

    ASSERT_EQ(l->ItemCount(), 4);
    EXPECT_EQ(*l->GetItem(0)->Name(), "Item_0");
    EXPECT_EQ(*l->GetItem(1)->Name(), "Item_1");
    EXPECT_EQ(*l->GetItem(2)->Name(), "RowView");
    EXPECT_EQ(*l->GetItem(3)->Name(), "Item_3");
    EXPECT_STREQ(dynamic_cast<CUI_TextView*>(l->GetItem(0))->GetText(), "First");
    EXPECT_EQ(dynamic_cast<CUI_TextView*>(l->GetItem(0))->m_nStyleIndex, 0);
    EXPECT_EQ(dynamic_cast<CUI_TextView*>(l->GetItem(1))->m_nStyleIndex, -1);
    EXPECT_EQ(l->GetItem(2)->m_Area.height, 30.0f);

    auto* r = FindAs<CUI_ListBox>("Right");
    EXPECT_EQ(r->m_nScrollBarSide, kListBarRight);
    EXPECT_EQ(r->Content()->m_Area.x, 0.0f);
    EXPECT_EQ(r->ItemCount(), 0);
}

TEST_F(ScriptControlsTest, ComboBoxesShowTheirFirstItem) {
    ScriptNode combo = ScriptView("COMBOBOX", "Combo", "0,0,120,20");
    combo.Add(ScriptNode("ButtonOption").Attr("area", "-2,1,18,18").Option("Tag", "5"))
        .Add(ScriptNode("SelectViewOption").Option("TextColor", "255,0,0,128"))
        .Add(ScriptNode("ListBoxOption").Option("Tag", "6").Option("ATTACH_LEFT", "TRUE"))
        .Add(ScriptNode("ItemList").TextItem("Alpha", 0).TextItem("Beta"));
    LoadUnderRoot({combo, ScriptView("COMBOBOX", "Empty", "0,0,120,20")});

    auto* c = FindAs<CUI_ComboBox>("Combo");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Button()->m_nTag, 5);
    EXPECT_EQ(c->Button()->m_Area, Rect(120 - 18 - 2, 1, 18, 18));
    EXPECT_EQ(c->SelectedText()->m_dwTextColor, 0x80FF0000u);
    EXPECT_EQ(c->ListBox()->m_nTag, 6);
    EXPECT_EQ(c->ListBox()->m_nScrollBarSide, kListBarLeft);
    ASSERT_EQ(c->ListBox()->ItemCount(), 2);
    EXPECT_STREQ(c->SelectedText()->GetText(), "Alpha");
    EXPECT_STREQ(FindAs<CUI_ComboBox>("Empty")->SelectedText()->GetText(), "");
}

TEST_F(ScriptControlsTest, CheckOptionsDressTheMark) {
    ScriptNode check = ScriptView("CHECKBOX", "Check", "0,0,20,20");
    check.Add(ScriptNode("CheckOption")
                  .Attr("size", "12, 10")
                  .Add(ScriptNode("Image", "a.tga").Attr("path", "data/interface"))
                  .Option("Tag", "9"));
    ScriptNode emptySize = ScriptView("CHECKBOX", "EmptySize", "0,0,20,20");
    emptySize.Add(ScriptNode("CheckOption").Attr("size", "").Option("Tag", "2"));
    LoadUnderRoot({check, emptySize, ScriptView("CHECKBOX", "Bare", "0,0,20,20")});

    auto* c = FindAs<CUI_CheckBox>("Check");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Mark()->m_Area.width, 12.0f);
    EXPECT_EQ(c->Mark()->m_Area.height, 10.0f);
    EXPECT_EQ(c->Mark()->m_Image.width, 16.0f);
    EXPECT_EQ(c->Mark()->m_nTag, 9);
    EXPECT_EQ(c->Mark()->m_bVisible, 0);  // still off
    EXPECT_EQ(FindAs<CUI_CheckBox>("EmptySize")->Mark()->m_Area.width, 20.0f);
    EXPECT_EQ(FindAs<CUI_CheckBox>("EmptySize")->Mark()->m_nTag, 2);
    EXPECT_EQ(FindAs<CUI_CheckBox>("Bare")->Mark()->m_nTag, -1);
}

TEST_F(ScriptControlsTest, MenusAreBuiltAndReachTheManager) {
    ScriptNode menu("Menu");
    menu.Attr("id", "ItemMenu")
        .Option("MenuMargin", "4,4,4,4")
        .Option("MenuItemMargin", "2.9,1,2,1")  // whole pixels
        .Add(ScriptNode("Item").Add(ScriptView("VIEW", "Use", "0,0,40,14")))
        .Add(ScriptNode("Item").Add(ScriptView("VIEW", "Drop", "0,0,60,14")))
        .Option("Item", "Sell");
    ScriptNode other("Menu");
    other.Attr("id", "Other").Option("Color", "0,0,255,0").Option("Item", "Only");
    UiScript script;
    script.views.push_back(ScriptView("VIEW", "Root"));
    script.menus = {menu, other};
    UI_ScriptRecord& record = Load(script);

    ASSERT_EQ(record.m_Menus.size(), 2u);
    CUI_Menu* items = record.m_Menus[0];
    EXPECT_EQ(*items->Name(), "ItemMenu");
    ASSERT_EQ(items->Items().size(), 3u);
    EXPECT_EQ(items->Items()[0]->m_Area.x, 6.0f);
    EXPECT_EQ(items->Items()[0]->m_Area.y, 5.0f);
    EXPECT_EQ(items->Items()[1]->m_Area.y, 21.0f);
    EXPECT_EQ(*items->Items()[2]->Name(), "Sell");
    EXPECT_STREQ(dynamic_cast<CUI_TextView*>(items->Items()[2])->GetText(), "Sell");
    EXPECT_EQ(record.m_Menus[1]->m_dwColor, 0xFF0000FFu);

    record.HandMenusTo(Manager());
    EXPECT_TRUE(record.m_Menus.empty());
    EXPECT_EQ(Manager().FindPopupMenu("ItemMenu"), items);
    ASSERT_NE(Manager().FindPopupMenu("Other"), nullptr);
    EXPECT_EQ(Manager().FindPopupMenu("Other")->m_bVisible, 0);

    // Menus a load built but nobody took are the record's to delete (the leak checker sees).
    Load(script);
    EXPECT_EQ(record.m_Menus.size(), 2u);
    Load(script);
    ASSERT_EQ(record.m_Menus.size(), 2u);
    CUI_Menu* bound = record.m_Menus[1];

    // A container binding the record hands them over the same way.
    CUI_ViewContainer window;
    window.Bind(record);
    EXPECT_TRUE(record.m_Menus.empty());
    EXPECT_EQ(Manager().PopupMenus().size(), 4u);
    EXPECT_EQ(Manager().PopupMenus().back().get(), bound);
    ASSERT_NE(window.RootView(), nullptr);
    EXPECT_EQ(*window.RootView()->Name(), "Root");
}

}  // namespace
}  // namespace view_test
