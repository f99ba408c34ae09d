/*
 * Fields sit in one vector, searched from the front by exact name. Both the constructor and set()
 * overwrite a name already present, so names stay unique and the first match is the only one.
 */
#include "platform/core/Record.h"

#include <ostream>

namespace vaelgrim {

Record::Record(std::initializer_list<Field> fields) {
    // A repeated name keeps its first place and takes the last value: A=1, B=2, A=3 gives {A: 3,
    // B: 2}.
    for (const auto& [name, value] : fields)
        set(name, value);
}

const Value* Record::find(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.first == name) return &f.second;
    return nullptr;
}

const Value& Record::get(std::string_view name) const {
    // Static, so the returned reference outlives the call; has() tells a missing name from a
    // stored null.
    static const Value null;
    const Value* v = find(name);
    return v ? *v : null;
}

Record& Record::set(std::string_view name, Value value) {
    for (auto& f : fields_) {
        if (f.first == name) {
            f.second = std::move(value);
            return *this;
        }
    }
    // Growth may move the fields, so references from get() may not survive an append.
    fields_.emplace_back(std::string(name), std::move(value));
    return *this;
}

bool Record::erase(std::string_view name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->first == name) {
            fields_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Record::names() const {
    std::vector<std::string> out;
    out.reserve(fields_.size());
    for (const auto& f : fields_)
        out.push_back(f.first);
    return out;
}

std::string Record::debugString() const {
    std::string out = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i) out += ", ";
        out += fields_[i].first;
        out += ": ";
        // The quotes tell the text "7" from the number 7.
        out += fields_[i].second.isText() ? "\"" + fields_[i].second.text() + "\""
                                          : fields_[i].second.debugString();
    }
    return out + "}";
}

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << r.debugString();
}

} // namespace vaelgrim
