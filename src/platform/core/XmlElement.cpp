/*
 * Reads and edits a pugixml tree through small node handles. The lookups scan the direct children
 * in document order and skip whatever is not an element, so comments and text never shift an index
 * or a count. A failed lookup gives a default handle, whose scans find nothing, and this lets
 * calls be chained without checks. The editing methods test valid() first and change the shared
 * tree in place, so other handles to the same node see the result.
 */
#include "platform/core/XmlElement.h"
#include "platform/core/Text.h"

namespace vaelgrim {

// Pieces are joined in order with child elements skipped: <a>x<b/>y</a> gives "xy".
std::string XmlElement::heldText() const {
    std::string out;
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    return out;
}

std::string XmlElement::text() const {
    return std::string(trimBlank(heldText()));
}

XmlElement XmlElement::child(std::string_view name) const {
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && name == n.name()) return XmlElement(n);
    return {};
}

// The index counts elements only: in <a>text<b/><c/></a>, index 1 is c. An index past the end
// gives an invalid handle.
XmlElement XmlElement::child(std::size_t index) const {
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (index == 0) return XmlElement(n);
        --index;
    }
    return {};
}

// Each step takes the first child of that name, without going back to try a later namesake. An
// empty list gives this element itself.
XmlElement XmlElement::path(std::initializer_list<std::string_view> names) const {
    XmlElement e = *this;
    for (auto name : names)
        e = e.child(name);
    return e;
}

std::size_t XmlElement::childCount() const {
    std::size_t count = 0;
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) ++count;
    return count;
}

std::size_t XmlElement::childCount(std::string_view name) const {
    std::size_t count = 0;
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && name == n.name()) ++count;
    return count;
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) out.emplace_back(n);
    return out;
}

std::string XmlElement::attribute(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a.value();
    return {};
}

XmlElement XmlElement::appendChild(std::string_view name) {
    if (!valid()) return {};
    pugi::xml_node n = node_.append_child(pugi::node_element);
    n.set_name(std::string(name).c_str());
    return XmlElement(n);
}

XmlElement XmlElement::appendChild(std::string_view name, std::string_view text) {
    XmlElement e = appendChild(name);
    e.setText(text);
    return e;
}

XmlElement& XmlElement::setText(std::string_view text) {
    if (!valid()) return *this;
    // Replace the element's own text, keep its child elements.
    for (pugi::xml_node n = node_.first_child(); n;) {
        // Fetched before the removal, which destroys n and its link to the next sibling.
        pugi::xml_node next = n.next_sibling();
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) node_.remove_child(n);
        n = next;
    }
    // The new text goes in front of the remaining children: setting "z" on <a>x<b/>y</a> gives
    // <a>z<b/></a>. Empty text leaves no text node.
    if (!text.empty()) node_.prepend_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return *this;
}

XmlElement& XmlElement::setAttribute(std::string_view name, std::string_view value) {
    if (!valid()) return *this;
    std::string n(name);
    // An existing attribute is overwritten, so setting a name twice does not add a second one.
    pugi::xml_attribute a = node_.attribute(n.c_str());
    if (!a) a = node_.append_attribute(n.c_str());
    a.set_value(std::string(value).c_str());
    return *this;
}

// Removes direct children only, and returns false for a deeper descendant or an invalid handle.
// Afterwards handles to the removed element or anything below it must not be used.
bool XmlElement::removeChild(const XmlElement& child) {
    return valid() && child.valid() && child.node_.parent() == node_ && node_.remove_child(child.node_);
}

} // namespace vaelgrim
