#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include "platform/core/XmlElement.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>


namespace vaelgrim {

// The texts of one language file: groups of keys below the root, a key holding a text
// or further keys. Parsed once into a tree with hashed child lookup, so screens can
// read texts on every redraw. A path that does not exist reads as "". A text keeps the
// blanks it starts or ends with on its own line (" days" follows a number); the line
// breaks and indentation that only lay the file out are dropped.
class LanguageTexts {
public:
    class Node {
    public:
        const std::string& name() const { return name_; }
        const std::string& text() const { return text_; }
        // First child of that name, or nullptr.
        const Node* child(std::string_view name) const;
        // Children by position, for the groups that are read child by child.
        size_t size() const { return children_.size(); }
        const Node& at(size_t i) const { return children_[i]; }
        auto begin() const { return children_.begin(); }
        auto end() const { return children_.end(); }

    private:
        friend class LanguageTexts;
        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        };
        std::string name_;
        std::string text_;
        std::vector<Node> children_;
        std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
    };

    LanguageTexts();

    // Replaces nothing on failure; the error names the parser's complaint.
    static bool parse(std::string_view xml, LanguageTexts& out, std::string* error = nullptr);
    static bool loadFile(const std::string& path, LanguageTexts& out, std::string* error = nullptr);

    // group.key[.sub...]; "" when any step is missing.
    std::string get(std::string_view group, std::string_view key) const;
    std::string get(std::string_view group, std::string_view key, std::string_view sub) const;
    // A dotted path such as "Objects.ID12.Title".
    std::string get(std::string_view dottedPath) const;
    // The same with "%n" turned into line breaks, as every text shown on screen wants.
    std::string line(std::string_view group, std::string_view key) const;
    std::string line(std::string_view group, std::string_view key, std::string_view sub) const;

    const Node* node(std::initializer_list<std::string_view> path) const;
    const Node& root() const { return *root_; }
    bool empty() const { return root_->size() == 0; }

    // "%n" → "\n".
    static std::string lineBreaks(std::string text);
    // Each placeholder replaced at its first occurrence only, in the order given.
    static std::string fill(std::string text,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> values);

    // Told the path of every text read with get() or line() that does not exist, so the
    // play-through tests can fail on a text the language files lack. Unset in the game.
    static inline std::function<void(const std::string& path)> onMissing;

private:
    static void build(Node& into, const XmlElement& from);
    static std::string valueOf(std::string_view held);
    std::shared_ptr<const Node> root_; // shared: copies of the texts are cheap
};

} // namespace vaelgrim
