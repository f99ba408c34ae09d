/*
 * Encodes short test videos with FFmpeg, plays them through VideoPlayer on a manually advanced
 * stage clock and compares the pictures by colour. Picture number, time and colour are tied
 * together: picture k starts at k/10 s and shows kColours[k] in its top half, so one probed pixel
 * tells which picture is up. The base fixture writes the files once per test suite and records the
 * player's events for each test. The render tests add a headless renderer on top and read back the
 * pixels it drew. Playback moves when advanceFrame is called, so the results do not depend on how
 * fast the machine is.
 */
#include "platform/app/Renderer.h"
#include "platform/app/VideoEvent.h"
#include "platform/app/VideoPlayer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FrameRegistry.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <SDL.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <unistd.h>

namespace vaelgrim {
namespace {

namespace fs = std::filesystem;

// Ten pictures at ten per second make a video of one second, the length that the waits in the
// tests are measured against.
constexpr int kVideoW = 64, kVideoH = 48, kFrames = 10, kFps = 10;
// The stage runs at three steps per picture, so pictures also have to stay up across steps that
// bring no new one.
constexpr double kStep = 1.0 / 30;

// Neighbours differ strongly so a picture one frame off is caught.
constexpr std::array<uint32_t, kFrames> kColours = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020, 0xE020E0,
                                                    0x20E0E0, 0xF08000, 0x202020, 0x8000F0, 0xE0E0E0};

// Top half the frame's colour, bottom half black: shows orientation and that the
// picture fills the whole area.
uint32_t testPixel(int frame, int /*x*/, int y) { return y < kVideoH / 2 ? kColours[size_t(frame)] : 0x000000; }

// Writes an MP4 with FFmpeg's encoders; false when the codec is not built in.
bool writeVideo(const fs::path& path, const char* codecName, std::string* error) {
    // Asking by name picks this exact encoder. An FFmpeg build may lack one, and that is reported
    // as an error text instead of a crash.
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec) {
        *error = std::string("no encoder ") + codecName;
        return false;
    }
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0) return *error = "no mp4 muxer", false;
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = kVideoW;
    c->height = kVideoH;
    // One tick of the codec's time base is one picture, so the loop index can serve directly as
    // the timestamp: picture 5 gets pts 5, which is 0.5 s.
    c->time_base = {1, kFps};
    c->framerate = {kFps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 4;
    c->max_b_frames = 2;  // pictures come out of the decoder reordered
    c->bit_rate = 2'000'000;
    // MP4 keeps the codec's setup data in the file header, not in the stream. The flag has to be
    // set before avcodec_open2, which is where the encoder produces that data.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(codecName) == "libx264") {
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "crf", "10", 0);
    }
    // The parameters are copied after opening because only then do they include the setup data the
    // muxer needs.
    bool ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, c) >= 0;
    stream->time_base = c->time_base;
    // From here on a failure just clears ok. The later steps are skipped through short-circuiting,
    // and control still reaches the single clean-up block at the end.
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = c->pix_fmt;
    frame->width = kVideoW;
    frame->height = kVideoH;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    // RGB32 is FFmpeg's name for a native-endian 0xAARRGGBB word, which matches how the uint32_t
    // pixels are composed below.
    SwsContext* sws = sws_getContext(kVideoW, kVideoH, AV_PIX_FMT_RGB32, kVideoW, kVideoH, AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    std::vector<uint32_t> rgb(size_t(kVideoW) * kVideoH);
    // Takes out whatever packets are ready, which may be none: with B-frames the encoder holds
    // pictures back until it has seen later ones.
    auto drain = [&] {
        while (ok && avcodec_receive_packet(c, packet) == 0) {
            packet->duration = 1;  // without it the muxer's edit list leaves the last picture out
            // avformat_write_header may replace the stream's time base with one of its own, so
            // timestamps and duration are converted from codec ticks. The duration has to be set
            // before this call to be converted as well.
            av_packet_rescale_ts(packet, c->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
    };
    for (int i = 0; ok && i < kFrames; ++i) {
        for (int y = 0; y < kVideoH; ++y)
            for (int x = 0; x < kVideoW; ++x) rgb[size_t(y) * kVideoW + x] = 0xFF000000u | testPixel(i, x, y);
        // The encoder may still hold a reference to the buffer of the previous picture; this gives
        // the frame a buffer of its own before it is overwritten.
        ok = av_frame_make_writable(frame) >= 0;
        const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(rgb.data())};
        int srcStride[1] = {kVideoW * 4};
        sws_scale(sws, src, srcStride, 0, kVideoH, frame->data, frame->linesize);
        frame->pts = i;
        ok = ok && avcodec_send_frame(c, frame) >= 0;
        drain();
    }
    // A null frame tells the encoder that the input has ended, so the next drain receives the
    // pictures it was still holding back.
    ok = ok && avcodec_send_frame(c, nullptr) >= 0;
    drain();
    // The trailer writes the MP4 index after the picture data. The truncated and damaged files in
    // the tests below rely on that layout.
    ok = ok && av_write_trailer(out) >= 0;
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    if (!ok) *error = std::string("encoding with ") + codecName + " failed";
    return ok;
}

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// player opens it.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives the largest difference among red, green and blue and ignores alpha. For 0xE02020 against
// 0x20E020 it is 0xE0 - 0x20 = 192, and no two neighbours in kColours are closer than that, well
// above the tolerance.
int channelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// Lossy coding moves colours a little; a wrong picture is off by far more.
constexpr int kTolerance = 48;

// A macro, so that a failure names the line of the test and the caller can stream more text onto
// it. The first argument is evaluated again for the message and should have no side effects.
#define EXPECT_COLOUR(actual, expected)                                                                      \
    EXPECT_LE(channelDistance((actual), (expected)), kTolerance)                                             \
        << std::hex << "got 0x" << ((actual) & 0xFFFFFF) << ", want 0x" << (expected)

class VideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run side by side from sharing, and then
        // deleting, the same folder.
        dir = fs::temp_directory_path() / ("vaelgrim-video-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const char* codec : {"mpeg4", "libx264"}) {
            std::string error;
            // A failed encoding can leave a partial file behind. Removing it lets the existence of
            // the file mean that the codec is available.
            if (!writeVideo(dir / (std::string(codec) + ".mp4"), codec, &error)) fs::remove(dir / (std::string(codec) + ".mp4"));
        }
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    void SetUp() override {
        stage = std::make_shared<Stage>(200, 150);
        player = stage->addChild(std::make_shared<VideoPlayer>(160, 120));
        // The events are stored as copies, so tests can look at them after dispatch has ended.
        for (const char* type : {VideoEvent::METADATA, VideoEvent::COMPLETE, VideoEvent::ERROR})
            player->on(type, [this](Event& e) { events.push_back(static_cast<VideoEvent&>(e)); });
    }

    fs::path video(const std::string& codec) {
        fs::path p = dir / (codec + ".mp4");
        return p;
    }
    // Advances the clock until `seconds` have passed since now.
    void advance(double seconds) {
        // Rounds to whole steps, so the time passed can be off by half a step: 0.25 s is 7.5 steps
        // and becomes 7 or 8, that is 0.233 or 0.267 s. Both lie within picture 2, and this is why
        // tests aim at the middle of a picture.
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) stage->advanceFrame(kStep);
    }
    uint32_t probe(int x, int y) const {
        auto pic = player->picture();
        // Without a picture the result is 0, which a colour comparison takes for black. Tests that
        // care whether a picture exists ask for picture() itself.
        return pic ? pic->getPixel32(x, y) : 0;
    }
    // The middle of the coloured half in the default 160 by 120 area, where the halves meet at y =
    // 60. Another area size needs other coordinates.
    uint32_t top() const { return probe(80, 30); }
    uint32_t bottom() const { return probe(80, 90); }
    int count(const char* type) const {
        return int(std::count_if(events.begin(), events.end(), [&](const VideoEvent& e) { return e.type() == type; }));
    }

    // Static because the suite's set-up runs before any fixture object exists. Suites derived from
    // this class run that set-up again and encode their own files.
    static inline fs::path dir;
    std::shared_ptr<Stage> stage;
    std::shared_ptr<VideoPlayer> player;
    std::vector<VideoEvent> events;
};

class VideoCodecTest : public VideoPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoCodecTest, PicturesFollowTheFrameClockAndPlaybackCompletesOnce) {
    fs::path file = video(GetParam());
    if (!fs::exists(file)) GTEST_SKIP() << GetParam() << " encoder not available";
    ASSERT_TRUE(player->play(file));
    ASSERT_EQ(count(VideoEvent::METADATA), 1);
    // The container may round the length or count the last picture differently, hence a margin of
    // one and a half pictures.
    EXPECT_NEAR(events[0].duration, 1.0, 0.15);
    EXPECT_EQ(events[0].videoWidth, kVideoW);
    EXPECT_EQ(events[0].videoHeight, kVideoH);
    EXPECT_NEAR(player->duration(), 1.0, 0.15);

    // Scaled to the area, opaque, the right way up.
    ASSERT_TRUE(player->picture());
    EXPECT_EQ(player->picture()->width(), 160);
    EXPECT_EQ(player->picture()->height(), 120);
    EXPECT_EQ(player->width(), 160);
    EXPECT_EQ(probe(5, 5) >> 24, 0xFFu);
    EXPECT_COLOUR(top(), kColours[0]);
    // Points near opposite corners would show a border if the picture did not fill the area.
    EXPECT_COLOUR(probe(3, 3), kColours[0]);
    EXPECT_COLOUR(bottom(), 0x000000u);
    EXPECT_COLOUR(probe(156, 116), 0x000000u);

    // Frame k is shown from k/10 s on; probe each one in its middle.
    double now = 0;
    // The first wait of 0.15 s is 4.5 steps and ends at 0.133 or 0.167 s, both within picture 1.
    // Later waits are 3 steps each, so the offset does not grow.
    for (int k = 1; k < kFrames; ++k) {
        double target = (k + 0.5) / kFps;
        advance(target - now);
        now = target;
        EXPECT_COLOUR(top(), kColours[size_t(k)]) << "frame " << k;
        // The player's time is the start of the picture being shown, not the clock: midway through
        // picture 3 it is still 0.3.
        EXPECT_NEAR(player->time(), double(k) / kFps, 1e-6);
        EXPECT_TRUE(player->playing());
    }
    EXPECT_EQ(count(VideoEvent::COMPLETE), 0) << "the last picture has its own tenth of a second";
    // The clock stands near 0.95 s, so this carries it well past the end and leaves room for a
    // second, unwanted completion to show up.
    advance(0.6);
    EXPECT_EQ(count(VideoEvent::COMPLETE), 1);
    EXPECT_EQ(count(VideoEvent::ERROR), 0);
    EXPECT_FALSE(player->playing());
    EXPECT_COLOUR(top(), kColours[kFrames - 1]) << "the last picture stays";
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoCodecTest, ::testing::Values("mpeg4", "libx264"));

TEST_F(VideoPlayerTest, FilesThatCannotBePlayedAreReportedAndLeaveTheAreaEmpty) {
    ASSERT_TRUE(fs::exists(video("mpeg4")));
    std::string whole = readBytes(video("mpeg4"));
    writeBytes(dir / "empty.mp4", "");
    writeBytes(dir / "text.mp4", "this is not a video\n");
    writeBytes(dir / "truncated.mp4", whole.substr(0, whole.size() / 2));  // its index is at the end
    struct Case {
        const char* name;
        fs::path path;
    } cases[] = {{"missing", dir / "none.mp4"},
                 {"directory", dir},
                 {"empty", dir / "empty.mp4"},
                 {"text", dir / "text.mp4"},
                 {"truncated", dir / "truncated.mp4"}};
    // Taken while nothing plays. The same number after a failure shows that the replaced video's
    // frame listener has been released.
    size_t frameListeners = FrameRegistry::instance().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the events of the previous case, so that exactly one error can be expected for
        // this one.
        events.clear();
        ASSERT_TRUE(player->play(video("mpeg4")));  // a running video is replaced by the failure
        EXPECT_FALSE(player->play(c.path));
        EXPECT_FALSE(player->playing());
        EXPECT_FALSE(player->error().empty());
        EXPECT_FALSE(player->picture());
        EXPECT_EQ(player->duration(), 0) << "nothing of the replaced video is left";
        ASSERT_EQ(count(VideoEvent::ERROR), 1);
        EXPECT_EQ(events.back().message, player->error());
        // Twice the length of the replaced video: had it kept running unseen, it would have
        // completed by now.
        advance(2);
        EXPECT_EQ(count(VideoEvent::COMPLETE), 0);
        EXPECT_EQ(FrameRegistry::instance().size(), frameListeners);
    }
}

TEST_F(VideoPlayerTest, DamagedPicturesDoNotStopPlayback) {
    std::string bytes = readBytes(video("mpeg4"));
    // Scribble over the middle of the picture data, keeping the header and the index.
    for (size_t i = bytes.size() / 4; i < bytes.size() / 2; i += 7) bytes[i] = char(i * 31);
    // The index sits at the end of the file, so damage between a quarter and a half of it leaves
    // the video openable and spoils only what the decoder reads.
    writeBytes(dir / "damaged.mp4", bytes);
    ASSERT_TRUE(player->play(dir / "damaged.mp4"));
    advance(2);
    EXPECT_EQ(count(VideoEvent::COMPLETE), 1);
    EXPECT_EQ(count(VideoEvent::ERROR), 0);
    EXPECT_FALSE(player->playing());
}

TEST_F(VideoPlayerTest, StopClearsThePictureAndPlayStartsAgainFromTheBeginning) {
    ASSERT_TRUE(player->play(video("mpeg4")));
    // 0.55 s is the middle of picture 5, reached from picture 0 in a single step.
    stage->advanceFrame(0.55);  // one long frame skips the pictures it missed
    EXPECT_COLOUR(top(), kColours[5]);
    player->stop();
    EXPECT_FALSE(player->playing());
    EXPECT_FALSE(player->picture());
    // Longer than the whole video, so a stop that merely hid the picture would be caught by a
    // completion event.
    advance(1.5);
    EXPECT_EQ(count(VideoEvent::COMPLETE), 0);

    ASSERT_TRUE(player->play(video("mpeg4")));
    EXPECT_DOUBLE_EQ(player->time(), 0);
    EXPECT_COLOUR(top(), kColours[0]);
    // Resized in mid-play: pictures must come out at the new size, and the probe moves to (40,
    // 15), the middle of the top half of an 80 by 60 area.
    player->setArea(80, 60);
    advance(0.25);
    EXPECT_EQ(player->picture()->width(), 80);
    EXPECT_COLOUR(probe(40, 15), kColours[2]);
    EXPECT_NEAR(player->width(), 80, 1e-9);
}

TEST_F(VideoPlayerTest, APlayerDroppedWhilePlayingOrFromItsOwnEventIsNeverCalledAgain) {
    size_t frameListeners = FrameRegistry::instance().size();
    ASSERT_TRUE(player->play(video("mpeg4")));
    std::weak_ptr<VideoPlayer> weak = player;
    stage->removeChild(player);
    // The stage and the fixture held the owning references. If the weak pointer has expired, the
    // frame registry was not keeping the player alive.
    player.reset();
    EXPECT_TRUE(weak.expired());
    advance(2);
    EXPECT_EQ(FrameRegistry::instance().size(), frameListeners);

    // The last owner lets go from inside the completion event.
    auto owned = stage->addChild(std::make_shared<VideoPlayer>(32, 24));
    weak = owned;
    int completions = 0;
    // The handler captures by reference; a copy of the shared pointer would make the player own
    // itself through its listener. Both owners let go in here, so the player has to survive until
    // its own dispatch returns.
    owned->on(VideoEvent::COMPLETE, [&](Event&) {
        ++completions;
        stage->removeChild(owned);
        owned.reset();
    });
    ASSERT_TRUE(owned->play(video("mpeg4")));
    advance(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(FrameRegistry::instance().size(), frameListeners);
}

class VideoRenderTest : public VideoPlayerTest {
protected:
    void SetUp() override {
        VideoPlayerTest::SetUp();
        // The offset separates stage from player coordinates: the area covers x 20 to 180 and y 10
        // to 130, and stage pixel (100, 40) is the player's (80, 30), the same point that top()
        // probes.
        player->setX(20);
        player->setY(10);
    }
    uint32_t pixel(int x, int y) {
        SDL_Rect r{x, y, 1, 1};
        uint32_t p = 0;
        // Reads from the renderer's current target, so render() has to come first. The pitch of 4
        // is one ARGB pixel.
        SDL_RenderReadPixels(renderer->sdlRenderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p;
    }
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(200, 150);
};

TEST_F(VideoRenderTest, EachNewPictureIsUploadedNotRasterized) {
    ASSERT_TRUE(player->play(video("mpeg4")));
    renderer->render(*stage, 0x0000FF);
    // Counted after the first render, which had to upload picture 0, so the checks below measure
    // later work alone.
    uint64_t rasterized = renderer->stats().rasterizations, uploads = renderer->stats().uploads;
    EXPECT_COLOUR(pixel(100, 40), kColours[0]);
    EXPECT_COLOUR(pixel(100, 100), 0x000000u);
    EXPECT_COLOUR(pixel(10, 40), 0x0000FFu) << "outside the area";
    // Pictures 1 to 3 go by without a render in between, yet one upload is expected, because only
    // the picture that is up when drawing happens needs to reach the texture.
    advance(0.35);
    renderer->render(*stage, 0x0000FF);
    EXPECT_COLOUR(pixel(100, 40), kColours[3]);
    renderer->render(*stage, 0x0000FF);
    EXPECT_EQ(renderer->stats().rasterizations, rasterized);
    EXPECT_EQ(renderer->stats().uploads, uploads + 1) << "one upload per new picture, none for a repeated frame";
}

TEST_F(VideoRenderTest, ACachedParentRedrawsWithEachNewPicture) {
    auto cached = stage->addChild(std::make_shared<Sprite>());
    // Moves the player from the stage into the cached sprite. That sprite stays at the origin, so
    // the pixel coordinates are unchanged.
    cached->addChild(player);
    cached->setCacheAsBitmap(true);
    ASSERT_TRUE(player->play(video("mpeg4")));
    renderer->render(*stage, 0x0000FF);
    EXPECT_COLOUR(pixel(100, 40), kColours[0]);
    // The first render filled the parent's cache with picture 0. If a new picture did not
    // invalidate it, the old colour would still be read here.
    advance(0.25);
    renderer->render(*stage, 0x0000FF);
    EXPECT_COLOUR(pixel(100, 40), kColours[2]);
}

} // namespace
} // namespace vaelgrim
