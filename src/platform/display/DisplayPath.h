#pragma once

#include <memory>
#include <string>

namespace vaelgrim {

class DisplayObject;
class Stage;

// A display object named by its path: "stage" is the stage, every further part of
// "stage.a.b" the child of that name of the object found so far (the stage's overlays
// count as its children). The test driver and the tutorial's arrows share it.
class DisplayPath {
public:
    // Null when the path does not begin with "stage" or a part names nothing.
    static std::shared_ptr<DisplayObject> find(Stage& stage, const std::string& path);
};

} // namespace vaelgrim
