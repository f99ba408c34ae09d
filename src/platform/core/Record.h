#pragma once

#include "platform/core/Value.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaelgrim {

// An untyped record: named values in the order they were first set, looked up by the
// exact name (letter case counts). Database rows and the small UserData records of
// widgets and events are Records.
//
//   Record r{{"ID", 7}, {"Title", "Crypt"}};
//   r["ID"].asInt() == 7;   r["id"].isNull();   // names are exact
//   r.set("param", 1);      // replaces in place or appends at the end
//   for (const auto& [name, value] : r) ...
//   r.has("Title"); r.erase("Title");
class Record {
public:
    using Field = std::pair<std::string, Value>;

    Record() = default;
    Record(std::initializer_list<Field> fields);

    // A missing name reads as null.
    const Value& operator[](std::string_view name) const { return get(name); }
    const Value& get(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }

    // Replaces the value of an existing name (keeping its position) or appends a new one.
    Record& set(std::string_view name, Value value);
    // Returns whether the name was there.
    bool erase(std::string_view name);
    void clear() { fields_.clear(); }

    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    // Field by position, in insertion order.
    const Field& at(std::size_t index) const { return fields_.at(index); }
    std::vector<std::string> names() const;

    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    // Same names in the same order with equal values.
    bool operator==(const Record& other) const = default;

    // {ID: 7, Title: "Crypt"} — for logs and test output.
    std::string debugString() const;

private:
    const Value* find(std::string_view name) const;
    std::vector<Field> fields_;
};

std::ostream& operator<<(std::ostream& out, const Record& r);

} // namespace vaelgrim

template <> struct fmt::formatter<vaelgrim::Record> : fmt::formatter<std::string_view> {
    template <typename Ctx> auto format(const vaelgrim::Record& r, Ctx& ctx) const {
        std::string s = r.debugString();
        return fmt::formatter<std::string_view>::format(s, ctx);
    }
};
