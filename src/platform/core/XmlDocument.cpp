#include "platform/core/XmlDocument.h"

#include <fmt/format.h>

#include <sstream>

namespace vaelgrim {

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
    if (r && !doc_->document_element()) r.status = pugi::status_no_document_element;
    if (r) return {};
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
    if (doc_) doc_->save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

XmlElement XmlDocument::root() const {
    return doc_ ? XmlElement(doc_->document_element()) : XmlElement();
}

} // namespace vaelgrim
