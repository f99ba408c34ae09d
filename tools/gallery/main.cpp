// vaelgrim-gallery: renders every registered page headless into DIR/<page>.png.
#include "GalleryPage.h"

#include "platform/app/Renderer.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/display/FontLibrary.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vaelgrim;

// Parses the options, then builds, steps, renders and saves each registered page in turn,
// optionally comparing chosen pixels with expected colours. The pages register themselves from
// static objects in their own files, so the list is complete before this function starts. One
// renderer serves the whole run, but each page gets a new stage and leaves nothing behind for the
// next. The exit code is 0 on success, 1 when a folder, probe or picture fails, and 2 for wrong
// usage or an unknown page.
int main(int argc, char** argv) {
    std::string out, only;
    bool check = false;
    std::string dataDir = VAELGRIM_GALLERY_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its value fails this test and ends in the usage message.
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--page" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--data" && i + 1 < argc)
            dataDir = argv[++i];
        else if (a == "--check")
            check = true;
        else if (a == "--list") {
            // Acts as soon as it is met, so it needs no --out and later arguments are not looked
            // at.
            for (auto& p : GalleryPage::all())
                std::printf("%s\n", p.name.c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: %s --out DIR [--page NAME] [--data DIR] [--check] [--list]\n",
                         argv[0]);
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s --out DIR [--page NAME] [--data DIR] [--check] [--list]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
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
        if (check) {
            for (auto& p : page.probes) {
                // Reads one pixel of the frame just rendered, as a 32-bit value with red, green
                // and blue at shifts 16, 8 and 0.
                SDL_Rect r{p.x, p.y, 1, 1};
                uint32_t got = 0;
                SDL_RenderReadPixels(renderer->sdlRenderer(), &r, SDL_PIXELFORMAT_ARGB8888, &got, 4);
                bool ok = true;
                // Channels are compared one by one and alpha is ignored. The casts to int matter,
                // as an unsigned difference would wrap below zero. With tolerance 12, an expected
                // 33 accepts 27 to 3F in hex.
                for (int shift : {16, 8, 0})
                    ok = ok &&
                         std::abs(int((got >> shift) & 0xFF) - int((p.rgb >> shift) & 0xFF)) <= p.tolerance;
                if (!ok) {
                    std::fprintf(stderr, "%s: pixel (%d, %d) is %06X, expected %06X\n", page.name.c_str(),
                                 p.x, p.y, got & 0xFFFFFF, p.rgb);
                    ++failures;
                }
            }
        }
        // The picture is saved even when a probe failed, so the result can be looked at.
        std::string path = out + "/" + page.name + ".png";
        if (renderer->screenshot(path)) {
            std::printf("%s\n", path.c_str());
            ++written;
        } else {
            ++failures;
        }
    }
    // A page that was found either wrote a file or counted a failure, so both at zero means that
    // no name matched.
    if (!only.empty() && written == 0 && failures == 0) {
        std::fprintf(stderr, "no page named %s\n", only.c_str());
        return 2;
    }
    return failures ? 1 : 0;
}
