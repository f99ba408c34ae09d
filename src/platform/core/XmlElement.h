#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vaelgrim {

// A handle to one element of an XmlDocument (valid while the document lives). Only
// elements count as children: comments and text never do. A missing element is an
// invalid handle that reads as empty and can be chained safely:
//
//   doc.root().child("Titles").child("Title44").text()   // "" when any step is missing
//   doc.root().path({"Objects", "ID12", "Title"}).text()
//   doc.root().child(0).child("Language").text()          // first child by position
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(pugi::xml_node node)
        : node_(node.type() == pugi::node_element ? node : pugi::xml_node()) {}

    bool valid() const { return !node_.empty(); }
    explicit operator bool() const { return valid(); }
    std::string name() const { return node_.name(); }

    // The element's own text (its direct text and CDATA, comments skipped), with leading
    // and trailing white space removed.
    std::string text() const;
    // The same text as the file holds it, white space included.
    std::string heldText() const;

    XmlElement child(std::string_view name) const;
    XmlElement child(std::size_t index) const;
    XmlElement path(std::initializer_list<std::string_view> names) const;
    std::size_t childCount() const;
    std::size_t childCount(std::string_view name) const;
    std::vector<XmlElement> children() const;

    std::string attribute(std::string_view name) const;

    // Building. On an invalid handle these do nothing and return an invalid handle.
    XmlElement appendChild(std::string_view name);
    XmlElement appendChild(std::string_view name, std::string_view text);
    XmlElement& setText(std::string_view text);
    XmlElement& setAttribute(std::string_view name, std::string_view value);
    bool removeChild(const XmlElement& child);

    bool operator==(const XmlElement& other) const { return node_ == other.node_; }

private:
    pugi::xml_node node_;
};

} // namespace vaelgrim
