/*
 * Checks that pictures are decoded correctly and that their results reach the caller at the right
 * time. A load started with ImageLoader::load works in the background and posts its outcome to the
 * main thread queue; the tests wait with waitIdle and then drain the queue to run the callbacks.
 * loadNow returns the picture directly and reports failure through an error string. The fixture
 * writes the sample files into a directory of its own for each test and removes them after the
 * loader has gone idle.
 */
#include "platform/app/ImageLoader.h"
#include "platform/core/FifoGuard.h"
#include "platform/core/MainThreadQueue.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vaelgrim {
namespace {

namespace fs = std::filesystem;

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side from sharing, and deleting, each
        // other's files.
        dir = fs::temp_directory_path() / ("vaelgrim-images-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<uint32_t*>(s->pixels);
        for (int i = 0; i < 12; ++i)
            px[i] = 0xFF00FF00;
        px[0] = 0x80FF0000; // half-transparent red
        IMG_SavePNG(s, (dir / "pic.png").c_str());
        IMG_SaveJPG(s, (dir / "pic.jpg").c_str(), 95);
        SDL_FreeSurface(s);
        // The name promises a picture but the content is plain text, so the failure comes from
        // decoding, not from opening the file.
        std::ofstream(dir / "notes.png") << "not a picture";
    }
    void TearDown() override {
        // The order matters: waiting first lets the last loads post their results, draining then
        // empties the queue for the next test, and only after that can the files go.
        ImageLoader::waitIdle();
        MainThreadQueue::instance().drain();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ImageLoaderTest, CompletionArrivesThroughTheMainThreadQueue) {
    std::shared_ptr<BitmapData> png, jpg;
    std::string error;
    // The callbacks write to local variables by reference, so the queue has to be drained before
    // this test returns.
    ImageLoader::load((dir / "pic.png").string(), [&](auto b) { png = b; }, [&](auto e) { error = e; });
    ImageLoader::load((dir / "pic.jpg").string(), [&](auto b) { jpg = b; }, [&](auto e) { error = e; });
    ImageLoader::waitIdle();
    // A load stops being pending once its result is queued, not once its callback has run.
    EXPECT_EQ(ImageLoader::pending(), 0u);
    EXPECT_FALSE(png); // nothing runs before the loop drains the queue
    MainThreadQueue::instance().drain();
    ASSERT_TRUE(png);
    ASSERT_TRUE(jpg);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(png->width(), 4);
    EXPECT_EQ(png->height(), 3);
    EXPECT_EQ(png->getPixel32(1, 1), 0xFF00FF00u);
    // Pixels are stored premultiplied but read back straight. Red 255 at alpha 128 is stored as
    // 128, and 128 * 255 / 128 gives 255 again; the tolerance of 2 covers rounding.
    uint32_t half = png->getPixel32(0, 0);
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 255, 2);
    // The threshold is inclusive: the pixel's alpha of 128 misses at 129 and hits at 128.
    EXPECT_FALSE(png->hitTest({0, 0}, 129));
    EXPECT_TRUE(png->hitTest({0, 0}, 128));
    // JPEG is lossy, so the green is only close to 255.
    EXPECT_NEAR(int((jpg->getPixel32(3, 2) >> 8) & 0xFF), 255, 8);
}

// The decoded pixels are SDL's own conversion to ARGB, premultiplied, whatever layout
// the decoder hands over: every shipped picture, and the kinds of PNG they do not use.
TEST_F(ImageLoaderTest, PixelsAreThoseOfSDLsConversionPremultiplied) {
    std::vector<fs::path> files;
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 8, SDL_PIXELFORMAT_INDEX8);
    const SDL_Color colours[] = {{10, 200, 30, 255}, {250, 5, 99, 255}};
    SDL_SetPaletteColors(palette->format->palette, colours, 0, 2);
    // Only the second pixel uses the second colour, so a decoder that ignored the palette or mixed
    // up its entries would be noticed.
    static_cast<Uint8*>(palette->pixels)[1] = 1;
    IMG_SavePNG(palette, (dir / "palette.png").c_str());
    SDL_FreeSurface(palette);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 5, 2, 24, SDL_PIXELFORMAT_RGB24);
    // The loop runs over whole rows, padding included. Multiples of 37 wrap at 256, for instance 7
    // * 37 = 259 becomes 3, so neighbouring bytes and thus the three channels differ.
    for (int i = 0; i < rgb->pitch * 2; ++i) static_cast<Uint8*>(rgb->pixels)[i] = Uint8(i * 37);
    IMG_SavePNG(rgb, (dir / "rgb.png").c_str());
    SDL_FreeSurface(rgb);
    for (const char* name : {"pic.png", "pic.jpg", "palette.png", "rgb.png"}) files.push_back(dir / name);
    // The shipped pictures are added only if the data directory is known; the four generated ones
    // are compared in any case.
    if (const char* data = std::getenv("VAELGRIM_DATA_DIR"))
        for (const auto& e : fs::recursive_directory_iterator(fs::path(data) / "Textures"))
            if (e.is_regular_file() && (e.path().extension() == ".png" || e.path().extension() == ".jpg"))
                files.push_back(e.path());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        auto bmp = ImageLoader::loadNow(file.string());
        ASSERT_TRUE(bmp);
        // The same file is decoded a second time by SDL_image alone, as the reference to compare
        // with.
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_TRUE(loaded);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(argb);
        ASSERT_EQ(bmp->width(), argb->w);
        ASSERT_EQ(bmp->height(), argb->h);
        cairo_surface_t* surface = bmp->surface();
        // Cairo requires a flush before the pixels of a surface are read directly, or drawing
        // still under way could be missed.
        cairo_surface_flush(surface);
        const unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int wrong = 0;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                // Rows are found by the pitch in bytes, which may exceed width times 4; only then
                // is the address read as 32-bit pixels.
                const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(argb->pixels) +
                                                                     y * argb->pitch)[x];
                const uint32_t a = p >> 24;
                // Division by 255 with rounding to the nearest: colour 255 at alpha 128 gives
                // (32640 + 127) / 255 = 128.
                auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
                // Opaque pixels are taken as they are; the formula would give the same, as (c *
                // 255 + 127) / 255 is c.
                const uint32_t want = a == 255 ? p
                                               : (a << 24) | (mul((p >> 16) & 0xFF) << 16) |
                                                     (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
                // Differences are counted rather than checked one by one, so a bad picture gives
                // one failure instead of thousands.
                wrong += reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] != want;
            }
        SDL_FreeSurface(argb);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ImageLoaderTest, FailuresReportAnErrorInstead) {
    int completed = 0;
    std::vector<std::string> errors;
    // One file cannot be opened and the other cannot be decoded; both must end in the error
    // callback and neither in the completion.
    for (const char* name : {"missing.png", "notes.png"})
        ImageLoader::load((dir / name).string(), [&](auto) { ++completed; },
                          [&](auto e) { errors.push_back(e); });
    ImageLoader::waitIdle();
    MainThreadQueue::instance().drain();
    EXPECT_EQ(completed, 0);
    ASSERT_EQ(errors.size(), 2u);
    for (auto& e : errors)
        EXPECT_FALSE(e.empty());
    std::string error;
    EXPECT_FALSE(ImageLoader::loadNow((dir / "missing.png").string(), &error));
    // The message has to name the file, or a failure among many loads could not be traced.
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST_F(ImageLoaderTest, RefusesPicturesTooLargeToDrawBeforeDecodingThem) {
    // Wider than cairo allows, yet only 160 KB of pixels: decodable, never drawable.
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 40000, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(wide);
    IMG_SavePNG(wide, (dir / "wide.png").c_str());
    SDL_FreeSurface(wide);
    // A bare header claiming 20000x20000: the decoder would take 1.6 GB before failing.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
    // The header string is built with an explicit length of 29, since it contains zero bytes that
    // would otherwise end it early. With the 206 bytes of filler the file has 235 bytes, far too
    // few for the size it claims.
    std::ofstream(dir / "claims.png", std::ios::binary) << header << std::string(206, '\0');
    // The two cases are refused for different reasons: one for its dimensions, the other because
    // the file is too short for them.
    struct {
        const char* file;
        const char* error;
    } cases[] = {{"wide.png", "the picture is 40000x1 pixels; at most 32767x32767 can be drawn"},
                 {"claims.png", "too short for a 20000x20000 picture"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ImageLoader::loadNow((dir / c.file).string(), &error)) << c.file;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
}

TEST_F(ImageLoaderTest, AFifoInAPicturesPlaceIsRefusedWithoutWaiting) {
    std::string error;
    std::shared_ptr<BitmapData> bmp;
    // Opening a FIFO for reading normally waits for a writer. The call therefore runs under a
    // helper that tells whether it came back promptly, and the test fails instead of hanging.
    EXPECT_TRUE(test::returnsPromptlyOnAFifo(dir / "fifo.png",
                                             [&] { bmp = ImageLoader::loadNow((dir / "fifo.png").string(), &error); }))
        << "decoding a FIFO blocked";
    EXPECT_FALSE(bmp);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

} // namespace
} // namespace vaelgrim
