#pragma once

#include "platform/core/Value.h"

#include <string>
#include <string_view>

namespace vaelgrim {

// Pieces of statement text that the rules splice together.
class SqlText {
public:
    // A value as an SQL literal: null, a number, or a quoted text with its quotes doubled.
    static std::string literal(const Value& v);
    // Whether a name may be spliced in as a table or column name (letters, digits and
    // underscores, not starting with a digit). Names never come from the player, but
    // a typo must not turn into different SQL.
    static bool isIdentifier(std::string_view name);
};

} // namespace vaelgrim
