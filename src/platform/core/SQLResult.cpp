#include "platform/core/SQLResult.h"

namespace vaelgrim {

const std::vector<Record>& SQLResult::rows() const& {
    static const std::vector<Record> none;
    return data ? *data : none;
}

const Record& SQLResult::first() const& {
    static const Record none;
    return data && !data->empty() ? data->front() : none;
}

std::vector<Record> SQLResult::rows() && {
    return data ? std::move(*data) : std::vector<Record>{};
}

Record SQLResult::first() && {
    return data && !data->empty() ? std::move(data->front()) : Record{};
}

} // namespace vaelgrim
