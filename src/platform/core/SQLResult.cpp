/*
 * Hands out a statement's rows: calls on a kept result return references into data or to a shared
 * empty object, calls on a temporary move them out.
 */
#include "platform/core/SQLResult.h"

namespace vaelgrim {

const std::vector<Record>& SQLResult::rows() const& {
    static const std::vector<Record> none;
    return data ? *data : none;
}

std::vector<Record> SQLResult::rows() && {
    return data ? std::move(*data) : std::vector<Record>{};
}

const Record& SQLResult::first() const& {
    static const Record none;
    return data && !data->empty() ? data->front() : none;
}

Record SQLResult::first() && {
    return data && !data->empty() ? std::move(data->front()) : Record{};
}

} // namespace vaelgrim
