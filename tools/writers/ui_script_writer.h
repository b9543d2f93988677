#pragma once
// Writes XML UI scripts from code: a "CONTENTS" document with one "Container" holding the
// views and any number of "Menu" elements, so that a test states its window in a few lines.
// Texts and attribute values are escaped; everything else is written as given, so a test can
// also write what a broken script holds.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {

// One element: a name, attributes in order, a text and child elements after the text.
struct ScriptNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<ScriptNode> children;

    ScriptNode() = default;
    explicit ScriptNode(std::string elementName, std::string elementText = {});

    ScriptNode& Attr(std::string key, std::string value);
    // A child element holding a text: Option("Visible", "TRUE").
    ScriptNode& Option(std::string elementName, std::string elementText);
    ScriptNode& Add(ScriptNode child);
    // A "LayoutOption" child: Layout("ALIGN_LEFT", "PERSENTAGE", "0.5").
    ScriptNode& Layout(std::string type, std::string option, std::string value);
    // An "Item" child holding a text, with a "TextOptionIndex" attribute when given.
    ScriptNode& TextItem(std::string itemText, std::optional<int> textOption = {});
};

// A "View" element; the area ("x,y,w,h") and the z-order only when given. An empty type
// writes no "type" attribute.
ScriptNode ScriptView(std::string type, std::string id, std::string area = {},
                      std::optional<int> zOrder = {});

struct UiScript {
    bool withContainer = true;
    // Attributes of the Container; an empty value writes no attribute.
    std::string containerId = "TestWindow";
    std::string containerType = "UI";
    std::string keyPress;
    std::vector<ScriptNode> views;  // the Container's "View" children
    std::vector<ScriptNode> menus;  // "Menu" elements after the Container
    std::string rootName = "CONTENTS";

    std::string Xml() const;
};

// The element and its children as XML text.
std::string WriteScriptNode(const ScriptNode& node);

// A window as the game's scripts describe one, for benchmarks and seed corpora: a full-size
// root under which panels of text views, input fields, slots, buttons and plain views with
// images, colours, layouts and alignments add up to `viewCount` views in all.
UiScript SampleWindowScript(int viewCount);

}  // namespace velmor::test
