/*
 * Builds a tree of script elements in memory and prints it as indented XML. The ScriptNode methods
 * append to a node and return that same node, so calls can be chained; ScriptView starts a view
 * element, and UiScript::Xml wraps views and menus in a root. Write then walks the tree depth
 * first. SampleWindowScript uses the same pieces to make a window of a chosen number of views.
 */
#include "tools/writers/ui_script_writer.h"

#include "tools/writers/xml_escape.h"

namespace velmor::test {

namespace {

// Prints one element and calls itself for the children, one level deeper. Each level indents by
// two spaces, and each element ends with a line break. Names and attribute keys go out unescaped,
// so a bad name reaches the output as it is.
void Write(std::string& out, const ScriptNode& node, int depth) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += '<';
    out += node.name;
    for (const auto& [key, value] : node.attributes) {
        out += ' ';
        out += key;
        out += "=\"";
        AppendXmlEscaped(out, value);
        out += '"';
    }
    if (node.text.empty() && node.children.empty()) {
        out += "/>\n";
        return;
    }
    out += '>';
    AppendXmlEscaped(out, node.text);
    // The line break and indent are added only around children. An element with text alone keeps
    // its tags tight against it, so no white space joins the text.
    if (!node.children.empty()) {
        out += '\n';
        for (const ScriptNode& child : node.children) {
            Write(out, child, depth + 1);
        }
        out.append(static_cast<size_t>(depth) * 2, ' ');
    }
    out += "</";
    out += node.name;
    out += ">\n";
}

std::string Area(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
           std::to_string(h);
}

}  // namespace

ScriptNode::ScriptNode(std::string elementName, std::string elementText)
    : name(std::move(elementName)), text(std::move(elementText)) {}

ScriptNode& ScriptNode::Attr(std::string key, std::string value) {
    attributes.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Returns this node, not the new child. To give the child an attribute, callers reach it through
// children.back() straight after the call, before another child is added.
ScriptNode& ScriptNode::Option(std::string elementName, std::string elementText) {
    children.emplace_back(std::move(elementName), std::move(elementText));
    return *this;
}

// Takes the child by value, so later changes to the caller's node don't show in the tree; finish a
// child before adding it.
ScriptNode& ScriptNode::Add(ScriptNode child) {
    children.push_back(std::move(child));
    return *this;
}

ScriptNode& ScriptNode::Layout(std::string type, std::string option, std::string value) {
    // The value becomes the element's text, while type and option become attributes.
    ScriptNode layout("LayoutOption", std::move(value));
    layout.Attr("type", std::move(type));
    if (!option.empty()) {
        layout.Attr("option", std::move(option));
    }
    return Add(std::move(layout));
}

ScriptNode& ScriptNode::TextItem(std::string itemText, std::optional<int> textOption) {
    ScriptNode item("Item", std::move(itemText));
    if (textOption) {
        item.Attr("TextOptionIndex", std::to_string(*textOption));
    }
    return Add(std::move(item));
}

ScriptNode ScriptView(std::string type, std::string id, std::string area,
                      std::optional<int> zOrder) {
    ScriptNode view("View");
    if (!type.empty()) {
        view.Attr("type", std::move(type));
    }
    view.Attr("id", std::move(id));
    if (!area.empty()) {
        view.Attr("area", std::move(area));
    }
    // Tests whether an order was given, not whether it is non-zero, so a z-order of 0 is written.
    if (zOrder) {
        view.Attr("Zorder", std::to_string(*zOrder));
    }
    return view;
}

std::string WriteScriptNode(const ScriptNode& node) {
    std::string out;
    Write(out, node, 0);
    return out;
}

std::string UiScript::Xml() const {
    ScriptNode root(rootName);
    if (withContainer) {
        ScriptNode container("Container");
        if (!containerId.empty()) {
            container.Attr("id", containerId);
        }
        if (!keyPress.empty()) {
            container.Attr("keyPressEnalbe", keyPress);
        }
        if (!containerType.empty()) {
            container.Attr("type", containerType);
        }
        // Xml is const, so the views are copied and the script can be changed and printed again.
        container.children = views;
        root.Add(std::move(container));
    }
    // Menus are written even when the container is left out; with neither, the root is a single
    // self-closed element.
    for (const ScriptNode& menu : menus) {
        root.Add(menu);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + WriteScriptNode(root);
}

// The output depends on viewCount alone, so equal counts give equal scripts. The root is always
// made, so a count of 1 or less gives just the root.
UiScript SampleWindowScript(int viewCount) {
    UiScript script;
    script.containerId = "SampleWindow";
    ScriptNode root = ScriptView("VIEW", "Root", "0,0,800,600");
    root.Option("AutoFullScreen", "TRUE").Option("EmptyView", "TRUE");
    // Counts views only, with the root as the first; options and layouts are not counted.
    int made = 1;
    int panel = 0;
    // Each round adds one frame and up to 14 children. For a count of 20: the root makes 1, the
    // first panel brings it to 16, the second frame to 17, and three children to 20.
    while (made < viewCount) {
        // A panel: a framed view with a title, a row of slots, an input field and labels.
        ScriptNode frame =
            ScriptView("VIEW", "Panel" + std::to_string(panel),
                       Area(20 + 30 * (panel % 8), 20 + 40 * (panel / 8), 240, 180), panel % 3);
        // Option returns the frame, whose last child is the Image just added, so the path lands on
        // the image and not on the frame.
        frame.Option("Image", "frame.tga").children.back().Attr("path", "data/interface");
        frame.Option("ScaledCenterUV", "default")
            .Option("Color", "255, 255, 255, 255")
            .Option("Opacity", "0.9")
            .Layout("ALIGN_LEFT", "ABSOLUTE", std::to_string(20 + 30 * (panel % 8)))
            .Layout("ALIGN_TOP", "PERSENTAGE", "0.1");
        ++made;
        // Both limits matter: 14 caps a panel, and the view count can stop it sooner. The two
        // counters advance together, once per child.
        for (int i = 0; made < viewCount && i < 14; ++i, ++made) {
            // Panel and position together make the id unique: the fourth child of the second panel
            // is P1_3.
            const std::string id = "P" + std::to_string(panel) + "_" + std::to_string(i);
            ScriptNode child;
            // A full panel has three text views, three slots, three inputs and three buttons, but
            // two plain views, since 14 is one short of three rounds of five.
            switch (i % 5) {
                case 0:
                    // Text views come at i = 0, 5 and 10, so their tops are 10, 80 and 150.
                    child = ScriptView("TEXTVIEW", id, Area(10, 10 + 14 * i, 200, 14), 1);
                    child.Option("TextOptionIndex", "0")
                        .Option("Text", "Label " + id)
                        .Option("TextColor", "[255, 220, 120, 255]")
                        .Option("TextHorizontalAlign", "CENTER")
                        .Option("TextVerticalAlign", "CENTER");
                    break;
                case 1:
                    child = ScriptView("SLOT", id, Area(10 + 40 * i, 120, 36, 36), 2);
                    child.Option("SlotType", "DYNAMIC")
                        .Option("SlotIconMargin", "2,2,2,2")
                        .Option("EnableIconType", "ITEM SKILL")
                        .Option("EnableItemType", "[ONEHAND_SWORD, TWOHAND_BOW, RING]");
                    break;
                case 2:
                    child = ScriptView("INPUT_TEXT", id, Area(10, 150, 200, 16), 3);
                    child.Option("MaxInput", "32").Option("TextOptionIndex", "0");
                    break;
                case 3: {
                    child = ScriptView("BUTTON", id, Area(10 + 20 * i, 160, 64, 16), 2);
                    child.Option("Image", "icon.tga")
                        .children.back()
                        .Attr("path", "data/interface");
                    const char* states[][2] = {{"OVER", "0.25,0,0.5,1"},
                                               {"CLICK", "0.5,0,0.75,1"},
                                               {"ENABLE", "0.75,0,1,1"}};
                    // Each row gives one ButtonState child: the rectangle is its text and the
                    // state name its Type attribute. The three share an element name and differ
                    // only in these.
                    for (const auto& [type, rect] : states) {
                        child.Option("ButtonState", rect).children.back().Attr("Type", type);
                    }
                    child.Layout("ALIGN_BOTTOM", "ABSOLUTE", "4");
                    break;
                }
                default:
                    child = ScriptView("VIEW", id, Area(200, 10 + 14 * i, 16, 16), 1);
                    child.Option("Image", "icon.tga")
                        .children.back()
                        .Attr("path", "data/interface");
                    child.Option("PresentUV", "0, 0, 0.5, 0.5")
                        .Option("StateEnable", "TRUE")
                        .Option("MenuCall", "SampleMenu")
                        .Layout("ALIGN_RIGHT", "ABSOLUTE", "4")
                        .Layout("AUTOSIZE_WIDTH", "", "0.1");
                    break;
            }
            // The child is moved away here, complete; the next round declares a new one.
            frame.Add(std::move(child));
        }
        // The frame joins the root only after its children are in, because the move ends its use
        // here.
        root.Add(std::move(frame));
        ++panel;
    }
    script.views.push_back(std::move(root));
    return script;
}

}  // namespace velmor::test
