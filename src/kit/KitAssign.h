#pragma once

#include <utility>

namespace vaelgrim::kit {

// Widget setters ignore a value equal to the current one: stores v and returns true
// only when it differs.
template <class T, class V> bool assign(T& field, V&& v) {
    if (field == v) return false;
    field = std::forward<V>(v);
    return true;
}

} // namespace vaelgrim::kit
