#pragma once

#include "platform/display/Event.h"

namespace vaelgrim {

// Event of the table widget; no payload, listeners take the table from the target.
class GridEvents : public Event {
public:
    static constexpr const char* ONCLICK = "OnClick";
    static constexpr const char* ONNEEDCELLREPAINT = "OnNeedCellRepaint";

    explicit GridEvents(std::string type);

    std::string toString() const override;
};

} // namespace vaelgrim
