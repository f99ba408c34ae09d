#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

// One gallery page: a builder that fills a fresh stage, rendered to <name>.png.
// Pages register themselves with a static GalleryPage::Registration in their own file.
class GalleryPage {
public:
    using Builder = std::function<void(Stage& stage)>;

    // A pixel the page must show, checked by `vaelgrim-gallery --check`.
    struct Probe {
        int x = 0, y = 0;
        uint32_t rgb = 0;
        int tolerance = 8; // per channel
    };

    struct Registration {
        Registration(std::string name, Builder build, std::vector<Probe> probes = {});
    };

    std::string name;
    Builder build;
    std::vector<Probe> probes;

    static std::vector<GalleryPage>& all();

    // Shared helpers for pages: a generated picture (no files needed) and a caption.
    static std::shared_ptr<BitmapData> samplePicture(int width = 64, int height = 64);
    static void caption(DisplayObjectContainer& parent, const std::string& text, double x, double y,
                        double size = 14, uint32_t color = 0xFFFFFF);
};

} // namespace vaelgrim
