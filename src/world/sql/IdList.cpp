/*
 * Reads, holds and writes lists of row ids, and runs statements of the form "... in (ids)" over
 * them.
 */
#include "world/sql/IdList.h"

#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"

#include <charconv>

namespace vaelgrim {

IdList IdList::parse(std::string_view text) {
    IdList list;
    std::size_t start = 0;
    // The end position is allowed so that the loop also ends cleanly after a trailing comma; start
    // = end + 1 then steps past the text. ",4,9" yields an empty part, 4 and 9.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) {
            std::int64_t id = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
            // The number must use up the whole part: "12a" parses as 12 but stops at the letter,
            // so it is dropped.
            if (ec == std::errc() && ptr == part.data() + part.size())
                list.add(id);
            else
                Log::trace("IdList: ignored '{}' in an id list", part);
        }
        start = end + 1;
    }
    return list;
}

std::string IdList::text() const {
    std::string out;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(ids_[i]);
    }
    return out;
}

SQLResult IdList::execute(SQLConnection& db, std::string_view before, std::string_view after) const {
    if (ids_.empty()) return {};
    std::string sql;
    sql.reserve(before.size() + after.size() + ids_.size() * 6 + 2);
    sql.append(before).append("(").append(text()).append(")").append(after);
    return db.execute(sql);
}

} // namespace vaelgrim
