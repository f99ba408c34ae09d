// vaelgrim-gallery: renders every registered page headless into DIR/<page>.png.
#include "GalleryPage.h"

#include "platform/app/Renderer.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/display/FontLibrary.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace vaelgrim;

int main(int argc, char** argv) {
    std::string out, only;
    std::string dataDir = VAELGRIM_GALLERY_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--page" && i + 1 < argc) only = argv[++i];
        else if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--list") {
            for (auto& p : GalleryPage::all()) std::printf("%s\n", p.name.c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: %s --out DIR [--page NAME] [--data DIR] [--list]\n", argv[0]);
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s --out DIR [--page NAME] [--data DIR] [--list]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    FontLibrary::initialize(dataDir + "/fonts");
    auto renderer = Renderer::createHeadless(1024, 720);
    int failures = 0, written = 0;
    for (auto& page : GalleryPage::all()) {
        if (!only.empty() && page.name != only) continue;
        auto stage = std::make_shared<Stage>(1024, 720);
        page.build(*stage);
        // A few frames let tweens, enter-frame work and queued tasks settle.
        for (int f = 0; f < 3; ++f) {
            stage->advanceFrame(1.0 / 30);
            MainThreadQueue::instance().drain();
        }
        renderer->render(*stage, 0x202428);
        std::string path = out + "/" + page.name + ".png";
        if (renderer->screenshot(path)) {
            std::printf("%s\n", path.c_str());
            ++written;
        } else {
            ++failures;
        }
    }
    if (!only.empty() && written == 0 && failures == 0) {
        std::fprintf(stderr, "no page named %s\n", only.c_str());
        return 2;
    }
    return failures ? 1 : 0;
}
