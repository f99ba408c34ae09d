#pragma once

#include "platform/core/Record.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"

#include <memory>
#include <optional>

namespace vaelgrim {

// The program's own event with a payload: the close-window protocol, the caption
// ticker's pacing and the value picker's and stepper's changes. Neither bubbling
// nor cancelable.
class Events : public Event {
public:
    static constexpr const char* CLOSEWINDOW = "closewindow";
    static constexpr const char* ONCOMLETE = "oncomplete";
    static constexpr const char* ONCOMBOBOXCHANGE = "oncomboboxchange";
    static constexpr const char* ONCHANGE = "onchange";

    explicit Events(std::string type);

    // The object the event concerns; unset unless the sender sets it.
    std::shared_ptr<DisplayObject> targetObject;
    // Unset unless the sender sets it; the only key in use is "param".
    std::optional<Record> UserData;

    std::string toString() const override;
};

} // namespace vaelgrim
