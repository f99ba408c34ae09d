#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <vector>

namespace vaelgrim {

class Event;
class Map;
class TextField;
class asButton;

// The resource window ("Res<n>Window"), opened by a resource card: the lines of the
// view selectResources (none for resource 7) and an explanation. The caller sets
// ObjectID and the name; the window builds itself on the stage and, when closed,
// has the heads-up display refit its captions.
class TResourceInfo : public Sprite {
public:
    explicit TResourceInfo(Map& map);
    ~TResourceInfo() override;
    std::string className() const override { return "TResourceInfo"; }

    int ObjectID = 0;

    const std::vector<std::shared_ptr<TextField>>& lines() const { return lines_; }
    const std::shared_ptr<TextField>& explanation() const { return explanation_; }
    const std::shared_ptr<asButton>& closeButton() const { return close_; }

private:
    void build();
    void onClose(Event& e);

    Map& map_;
    std::shared_ptr<Sprite> window_;
    std::vector<std::shared_ptr<TextField>> lines_;
    std::shared_ptr<TextField> explanation_;
    std::shared_ptr<asButton> close_;
    bool built_ = false;
};

} // namespace vaelgrim
