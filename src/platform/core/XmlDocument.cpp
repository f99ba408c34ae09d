/*
 * Loads, builds and writes an XML tree owned through doc_. parse() accepts a text only if it has a
 * root element and stays within kMaxDepth; otherwise it empties the tree and returns the reason.
 * The depth walk also decides how toString() indents. A moved-from document has no tree, so the
 * readers test doc_ and parse() makes a new one.
 */
#include "platform/core/XmlDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <sstream>

namespace vaelgrim {

namespace {

// Walks the tree without recursion; stops as soon as an element lies deeper than
// `limit` and returns that element's depth.
std::size_t elementDepth(const pugi::xml_node& doc, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            // Top-level nodes are at depth 0, so the root element counts as 1.
            deepest = std::max(deepest, depth + 1);
            if (deepest > limit) return deepest;
        }
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a next sibling; arriving at
        // the document itself means every node was visited.
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (depth > 0) --depth;
            if (n == doc) return deepest;
        }
        if (n) n = n.next_sibling();
    }
    return deepest;
}

} // namespace

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::create(std::string_view rootName) {
    XmlDocument d;
    d.doc_->append_child(pugi::node_element).set_name(std::string(rootName).c_str());
    return d;
}

Status XmlDocument::parse(std::string_view text) {
    if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result r =
        doc_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    // Marked as a failure here so that it takes the error path below.
    if (r && !doc_->document_element()) r.status = pugi::status_no_document_element;
    if (r && elementDepth(*doc_, kMaxDepth) > kMaxDepth) {
        doc_->reset();
        return Status::failure(fmt::format("XML error: elements are nested more than {} levels deep", kMaxDepth));
    }
    if (r) return {};
    // A failed load can leave a partly built tree, which root() would otherwise return.
    doc_->reset();
    std::size_t line = 1, column = 1;
    auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(r.offset, 0));
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return Status::failure(
        fmt::format("XML error at line {}, column {}: {}", line, column,
                    r.status == pugi::status_no_document_element ? "no root element" : r.description()));
}

std::string XmlDocument::toString() const {
    std::ostringstream out;
    if (doc_)
        doc_->save(out, depth() <= kIndentedDepth ? "  " : "", pugi::format_indent | pugi::format_no_declaration,
                   pugi::encoding_utf8);
    return out.str();
}

std::size_t XmlDocument::depth() const {
    // The largest possible limit keeps the walk from stopping early, so this is the full depth.
    return doc_ ? elementDepth(*doc_, std::numeric_limits<std::size_t>::max()) : 0;
}

XmlElement XmlDocument::root() const {
    return doc_ ? XmlElement(doc_->document_element()) : XmlElement();
}

} // namespace vaelgrim
