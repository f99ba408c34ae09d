#pragma once

#include <memory>
#include <string>

namespace vaelgrim {

class BitmapData;
class DisplayObjectContainer;
class Sprite;
class TextField;
class asButton;

// Pieces the map screen's windows share.
class WindowParts {
public:
    // A clear sheet over the whole stage on the window's own drawing: it takes every
    // pointer event outside the window's controls.
    static void coverStage(Sprite& window, double stageWidth, double stageHeight);
    // One line of text in the global format, centred in `width`, one line high even
    // when the text is empty.
    static std::shared_ptr<TextField> captionLine(const std::string& text, double width);
    // The framed sheet of a cell's window drawn on `window`, w x h with a `border` wide
    // edge, and its title on a caption line across the top (returned).
    static std::shared_ptr<TextField> frame(Sprite& window, double w, double h, double border,
                                            const std::string& title);
    // The red close button (Buttons.Button3), `width` wide and 80 x gScale high.
    static std::shared_ptr<asButton> closeButton(double width);
    // A round badge of radius r centred on its origin with the picture in it.
    static std::shared_ptr<Sprite> badge(const std::shared_ptr<BitmapData>& icon, double r, double border);
};

} // namespace vaelgrim
