/*
 * Turns a language file's XML into a tree of named nodes and looks texts up in it by path.
 * loadFile() reads the file and passes it to parse(), which builds a whole new tree before putting
 * it in place, so other copies sharing the old tree are not disturbed. The get() overloads walk
 * down through child(), line() adds line breaks to what they return, and fill() puts values into a
 * text already fetched. For these readers a missing path gives an empty text and is reported
 * through onMissing when that is set.
 */
#include "shell/LanguageTexts.h"

#include <fmt/format.h>

#include "platform/core/FileSystem.h"
#include "platform/core/Text.h"

#include "platform/core/XmlDocument.h"

namespace vaelgrim {

namespace {

const std::string& emptyText() {
    static const std::string e;
    return e;
}

} // namespace

const LanguageTexts::Node* LanguageTexts::Node::child(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &children_[it->second];
}

// An empty root node instead of a null pointer lets lookups on a fresh object run without a check.
LanguageTexts::LanguageTexts() : root_(std::make_shared<Node>()) {}

std::string LanguageTexts::valueOf(std::string_view held) {
    // A run of white space at either end goes when it holds a line break.
    auto breaks = [](std::string_view run) { return run.find_first_of("\r\n") != std::string_view::npos; };
    std::size_t lead = 0;
    while (lead < held.size() && isBlank(held[lead])) ++lead;
    // "\n  Gold\n" becomes "Gold", while " days" keeps its blank because that run holds no line
    // break.
    if (breaks(held.substr(0, lead))) held.remove_prefix(lead);
    std::size_t trail = 0;
    while (trail < held.size() && isBlank(held[held.size() - 1 - trail])) ++trail;
    // The trailing run is counted after the leading one has been cut, so a text of nothing but
    // blanks is not cut twice.
    if (breaks(held.substr(held.size() - trail))) held.remove_suffix(trail);
    return std::string(held);
}

void LanguageTexts::build(Node& into, const XmlElement& from) {
    into.text_ = valueOf(from.heldText());
    for (const XmlElement& c : from.children()) {
        into.children_.emplace_back();
        into.children_.back().name_ = c.name();
        build(into.children_.back(), c); // as deep as XmlDocument allows, no deeper
    }
    // try_emplace keeps the first of several children with the same name; the later ones can still
    // be reached by position. The index stores positions, not pointers, because growing the vector
    // moves the nodes.
    for (size_t i = 0; i < into.children_.size(); ++i) into.index_.try_emplace(into.children_[i].name_, i);
}

bool LanguageTexts::parse(std::string_view xml, LanguageTexts& out, std::string* error) {
    XmlDocument doc;
    if (Status s = doc.parse(xml); !s) {
        if (error) *error = s.error;
        return false;
    }
    // The new tree is filled while it is still private to this function and becomes shared and
    // const only when assigned to out.
    auto root = std::make_shared<Node>();
    root->name_ = doc.root().name();
    build(*root, doc.root());
    out.root_ = std::move(root);
    return true;
}

bool LanguageTexts::loadFile(const std::string& path, LanguageTexts& out, std::string* error) {
    Result<std::string> text = FileSystem::instance().readText(path);
    if (!text) {
        if (error) *error = text.error;
        return false;
    }
    return parse(text.value, out, error);
}

const LanguageTexts::Node* LanguageTexts::node(std::initializer_list<std::string_view> path) const {
    const Node* n = root_.get();
    for (std::string_view step : path) {
        n = n->child(step);
        if (!n) return nullptr;
    }
    return n;
}

std::string LanguageTexts::get(std::string_view group, std::string_view key) const {
    const Node* n = node({group, key});
    if (!n && onMissing) onMissing(fmt::format("{}.{}", group, key));
    return n ? n->text() : emptyText();
}

std::string LanguageTexts::get(std::string_view group, std::string_view key, std::string_view sub) const {
    const Node* n = node({group, key, sub});
    if (!n && onMissing) onMissing(fmt::format("{}.{}.{}", group, key, sub));
    return n ? n->text() : emptyText();
}

std::string LanguageTexts::get(std::string_view dottedPath) const {
    // The loop below eats dottedPath step by step, so the full path is kept for the report.
    const std::string_view whole = dottedPath;
    const Node* n = root_.get();
    while (n) {
        size_t dot = dottedPath.find('.');
        // With no dot left, substr takes the whole remainder as the last step.
        // "Objects.ID12.Title" is walked as Objects, ID12, Title.
        n = n->child(dottedPath.substr(0, dot));
        if (dot == std::string_view::npos) break;
        dottedPath.remove_prefix(dot + 1);
    }
    if (!n && onMissing) onMissing(std::string(whole));
    return n ? n->text() : emptyText();
}

std::string LanguageTexts::line(std::string_view group, std::string_view key) const {
    return lineBreaks(get(group, key));
}

std::string LanguageTexts::line(std::string_view group, std::string_view key, std::string_view sub) const {
    return lineBreaks(get(group, key, sub));
}

std::string LanguageTexts::lineBreaks(std::string text) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // In "One%nTwo" the mark is found at 3, "One" and a line break are copied, and the search
    // resumes at 5. Copying to a second string avoids shifting the tail at each mark.
    for (size_t pos = text.find("%n"); pos != std::string::npos; pos = text.find("%n", from)) {
        out.append(text, from, pos - from);
        out.push_back('\n');
        from = pos + 2;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string LanguageTexts::fill(std::string text,
                                std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // Values already put in are never searched again: a squad name the player typed
    // as "%Days" must not take the place of the real "%Days".
    std::vector<std::pair<size_t, size_t>> filled; // start and length, in text order
    for (const auto& [placeholder, value] : values) {
        if (placeholder.empty()) continue;
        // With "%Name has %Days", where %Name is "%Days" and %Days is "3", the first value fills
        // positions 0 to 4. The second search hits 0, lies inside that range, restarts at 5 and
        // finds 10, giving "%Days has 3".
        size_t pos = text.find(placeholder);
        for (const auto& [start, length] : filled) {
            if (pos == std::string::npos) break;
            // The match ends before this filled range begins, and the ranges are in text order, so
            // none of the later ones can overlap it.
            if (pos + placeholder.size() <= start) break;
            if (pos < start + length) pos = text.find(placeholder, start + length);
        }
        if (pos == std::string::npos) continue;
        text.replace(pos, placeholder.size(), value);
        auto at = filled.begin();
        while (at != filled.end() && at->first < pos) ++at;
        // The difference is unsigned and wraps when the value is shorter than the placeholder; the
        // addition wraps back, so the start still moves left by the right amount.
        for (auto later = at; later != filled.end(); ++later) later->first += value.size() - placeholder.size();
        filled.insert(at, {pos, value.size()});
    }
    return text;
}

} // namespace vaelgrim
