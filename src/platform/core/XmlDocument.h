#pragma once

#include "platform/core/Status.h"
#include "platform/core/XmlElement.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vaelgrim {

// An XML document read from or written to UTF-8 text. Comments are dropped on parsing;
// the text is written indented by two spaces, without an XML declaration. Elements
// nested deeper than kMaxDepth are refused, so no reader walking the tree can run out
// of stack on a hostile file.
//
//   XmlDocument doc;
//   if (Status s = doc.parse(text); !s) Log::trace("bad file: {}", s.error);
//   XmlDocument scores = XmlDocument::create("scores");
//   scores.root().appendChild("ID1").appendChild("date", "05.03.2026 09:04:07");
//   files.writeText(path, scores.toString());
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // A new document holding only its root element.
    static XmlDocument create(std::string_view rootName);

    static constexpr std::size_t kMaxDepth = 64;
    // Deeper documents are written one element per line without indentation, so the
    // text stays within a fixed multiple of the document's size.
    static constexpr std::size_t kIndentedDepth = 8;

    // Replaces the content; on failure the document is left empty and the error names
    // the line and column.
    Status parse(std::string_view text);
    std::string toString() const;
    // Levels of elements (the root alone is 1, an empty document 0).
    std::size_t depth() const;

    // The document element (invalid when the document is empty).
    XmlElement root() const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

} // namespace vaelgrim
