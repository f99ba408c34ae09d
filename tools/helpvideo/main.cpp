// vaelgrim-helpvideo: films one help video from the game itself.
//
//   vaelgrim-helpvideo --script SCRIPT --out FILE.mp4 [--size WxH] [--window WxH]
//                      [--language English|Russian] [--data-dir DIR]
//
// The demo world is loaded headless at 1280x720 with a hero of level 5; then the script
// runs. Its lines are the driver's commands (click, drag, wait, frames...) and these:
//   open hero | open help | open grail COL,ROW | hint N | camera COL,ROW | hud on|off
//   hints off
//   crop X,Y WxH    (anywhere in the script: film only that part of the screen)
// Every frame from the first script line on is encoded. The help screen shows a video
// in a quarter of the screen, so a video filmed whole would shrink the game's text to
// half its size: a script crops the part it teaches, and the video keeps the game's
// own pixels (--size scales it to another size).
#include "game/installGame.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/installMapScreens.h"
#include "mapscreen/TFindingGrail.h"
#include "mapscreen/THelp.h"
#include "mapscreen/TZhulgar.h"
#include "mapview/DemoWorld.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/Renderer.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Field.h"
#include "world/Map.h"
#include "world/rules/WorldRules.h"

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vaelgrim;
namespace fs = std::filesystem;

namespace {

constexpr int kFps = 30;

// The demo world with a hero who has points to spend, and no tutorial unless a script
// asks for a step.
bool writeDemo(const fs::path& dataDir, const fs::path& out) {
    if (!demoworld::write(dataDir, VAELGRIM_HELPVIDEO_DEMO, out)) return false;
    SQLConnection db;
    if (!db.open(out, SQLConnection::Mode::ReadWrite)) return false;
    db.execute("update Hero set Level = 5, Exp = 12");
    db.execute("update Hero_Skills set Level = null");
    // The capital's land was Blackwood and ashen plains before it was claimed; the grail
    // lies two cells east of the capital.
    db.execute("update Cells set PrevSurfaceMainID = case (Col + Row) % 2 when 0 then 2 else 1 end "
               "where SurfaceMainID = 4 and ID <> 1");
    db.execute("delete from Map_Treasures where ObjectID is null");
    db.execute("insert into Map_Treasures (CellID, ObjectID) select ID, null from Cells where Col = 9 and Row = 7");
    db.execute("update SysData set Value = '1' where ID = 9");
    // A squad of one undead that can scout waits in the capital, for the films of orders.
    db.execute("insert into City_UnitSquads (ID, Title, CityID, CellID) values (2, 'Bone guard', 1, 1)");
    db.execute("insert into City_Units (ID, UnitID, CityID, UnitSquadID) values (1001, 1, 1, 2)");
    db.execute("insert into City_Objects (ID, ObjectID, StatsGroupID) values (10200, 12, 5002)");
    db.execute("insert into Undead_Composition (CityObjectID, CityUnitID) values (10200, 1001)");
    db.execute("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (5002, 1, 20), "
               "(5002, 3, 4), (5002, 8, 3)");
    for (int b = 1; b <= 8; ++b) {
        db.execute("insert into City_Objects (ID, ObjectID) values (" + std::to_string(10200 + b) + ", 3)");
        db.execute("insert into Undead_Composition (CityObjectID, CityUnitID) values (" + std::to_string(10200 + b) +
                   ", 1001)");
    }
    return true;
}

// Frames in, an MP4 out.
class Encoder {
public:
    bool open(const std::string& path, int srcW, int srcH, int w, int h) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        const bool h264 = codec != nullptr;
        if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec || avformat_alloc_output_context2(&out_, nullptr, "mp4", path.c_str()) < 0) return false;
        stream_ = avformat_new_stream(out_, nullptr);
        c_ = avcodec_alloc_context3(codec);
        c_->width = w;
        c_->height = h;
        c_->time_base = {1, kFps};
        c_->framerate = {kFps, 1};
        c_->pix_fmt = AV_PIX_FMT_YUV420P;
        c_->gop_size = 10 * kFps; // mostly still pictures: few key frames
        if (out_->oformat->flags & AVFMT_GLOBALHEADER) c_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (h264) {
            av_opt_set(c_->priv_data, "preset", "slow", 0);
            av_opt_set(c_->priv_data, "crf", "28", 0);
            av_opt_set(c_->priv_data, "tune", "animation", 0);
        } else {
            c_->bit_rate = 600'000;
        }
        if (avcodec_open2(c_, codec, nullptr) < 0 || avcodec_parameters_from_context(stream_->codecpar, c_) < 0)
            return false;
        stream_->time_base = c_->time_base;
        if (avio_open(&out_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out_, nullptr) < 0)
            return false;
        frame_ = av_frame_alloc();
        frame_->format = c_->pix_fmt;
        frame_->width = w;
        frame_->height = h;
        packet_ = av_packet_alloc();
        sws_ = sws_getContext(srcW, srcH, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr,
                              nullptr);
        std::printf("%s: %s %dx%d\n", path.c_str(), codec->name, w, h);
        return av_frame_get_buffer(frame_, 0) >= 0 && sws_;
    }
    // 32-bit pixels, B G R A in memory.
    bool add(const uint8_t* pixels, int stride) {
        if (av_frame_make_writable(frame_) < 0) return false;
        const uint8_t* src[] = {pixels};
        const int strides[] = {stride};
        sws_scale(sws_, src, strides, 0, srcH(), frame_->data, frame_->linesize);
        frame_->pts = count_++;
        return send(frame_);
    }
    bool close() {
        bool ok = send(nullptr) && av_write_trailer(out_) >= 0;
        avio_closep(&out_->pb);
        sws_freeContext(sws_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&c_);
        avformat_free_context(out_);
        return ok;
    }
    int frames() const { return int(count_); }

private:
    int srcH() const { return srcH_; }
    bool send(AVFrame* f) {
        if (avcodec_send_frame(c_, f) < 0) return false;
        while (avcodec_receive_packet(c_, packet_) == 0) {
            av_packet_rescale_ts(packet_, c_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (av_interleaved_write_frame(out_, packet_) < 0) return false;
        }
        return true;
    }

public:
    int srcH_ = 720;

private:
    AVFormatContext* out_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* c_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int64_t count_ = 0;
};

std::shared_ptr<Cell> cellOf(const std::string& colRow) {
    int c = 0, r = 0;
    if (!mainRoot::map || !mainRoot::map->field || std::sscanf(colRow.c_str(), "%d,%d", &c, &r) != 2) return nullptr;
    return mainRoot::map->field->cellAt(c, r);
}

// The tool's own commands; false when the line is not one of them.
bool runOwn(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string word, what;
    in >> word >> what;
    Stage* stage = mainRoot::_stage;
    if (word == "open" && what == "hero") {
        TZhulgar::open();
    } else if (word == "open" && what == "help") {
        stage->addChild(std::make_shared<THelp>());
    } else if (word == "open" && what == "grail") {
        std::string at;
        in >> at;
        auto cell = cellOf(at);
        if (!cell) return error = "no cell " + at, true;
        TFindingGrail::open(cell);
    } else if (word == "camera") {
        auto cell = cellOf(what);
        if (!cell) return error = "no cell " + what, true;
        mainRoot::map->setCamera(cell);
    } else if (word == "hint") {
        mainRoot::map->showHelp(std::atoi(what.c_str()));
    } else if (word == "hints" && what == "off") { // no adviser at all for this film
        mainRoot::map->help.clear();
    } else if (word == "hud") { // the heads-up display, as the game hides it behind full views
        if (auto panel = stage->getChildByName("mainPanels")) panel->setVisible(what != "off");
    } else if (word == "crop") {
        // Read before filming starts (cropOf).
    } else {
        return false;
    }
    return true;
}

// The part of the screen a script films: its "crop X,Y WxH" line, else the whole
// screen; false when the part does not lie inside the screen.
bool cropOf(const std::string& script, SDL_Rect& crop) {
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        SDL_Rect r{};
        if (std::sscanf(line.c_str(), " crop %d,%d %dx%d", &r.x, &r.y, &r.w, &r.h) != 4) continue;
        // Even sizes: the encoder halves the colour planes.
        if (r.x < 0 || r.y < 0 || r.w < 16 || r.h < 16 || r.w % 2 || r.h % 2 || r.x + r.w > crop.w ||
            r.y + r.h > crop.h)
            return false;
        crop = r;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string script, outFile, language;
    int outW = 0, outH = 0;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--script" && i + 1 < argc) script = argv[++i];
        else if (a == "--out" && i + 1 < argc) outFile = argv[++i];
        else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &outW, &outH);
        else if (a == "--language" && i + 1 < argc) language = argv[++i];
        else rest.push_back(a);
    }
    CommandLine options;
    options.dataDir = VAELGRIM_HELPVIDEO_DATA_DIR;
    options.storageDir = (fs::temp_directory_path() / "vaelgrim-helpvideo").string();
    if (!options.parse(rest).empty() || script.empty() || outFile.empty()) {
        std::fprintf(stderr, "usage: %s --script SCRIPT --out FILE.mp4 [--size WxH] [--data-dir DIR]\n", argv[0]);
        return 2;
    }
    options.headless = true;
    std::error_code ec;
    const fs::path saves = fs::path(options.storageDir) / "Saves";
    fs::create_directories(saves, ec);
    FileSystem::instance().setRoots(options.dataDir, options.storageDir);
    Log::openFile(options.storageDir + "/helpvideo.log");
    if (!language.empty()) { // the settings file of this run only
        std::ofstream settings(fs::path(options.storageDir) / "Settings.xml");
        settings << "<Settings><mainRoot.mainSettings><Language>" << language
                 << "</Language></mainRoot.mainSettings></Settings>";
    }
    const fs::path copy = saves / "HelpVideo_Current.sav";
    if (!writeDemo(options.dataDir, copy)) {
        std::fprintf(stderr, "The demo world could not be written\n");
        return 1;
    }
    WorldRules::install();
    installMapScreens();
    HelpScreens::install();
    installScreenLinks();
    Application app(options, "Vaelgrim help video");
    if (!demoworld::startUp(app)) {
        std::fprintf(stderr, "Start-up did not finish\n");
        return 1;
    }
    bool loaded = false;
    auto map = demoworld::openOnMap(app, copy, loaded);
    if (!loaded) return 1;
    // The tutorial's first window would hide the scene; scripts ask for their steps.
    if (auto hint = app.stage().getChildByName("HelpMessage")) app.stage().removeChild(hint.get());

    Renderer* renderer = app.renderer();
    if (!renderer) return 1;
    const std::string scriptText = demoworld::readText(script);
    SDL_Rect crop{0, 0, renderer->width(), renderer->height()};
    if (!cropOf(scriptText, crop)) {
        std::fprintf(stderr, "%s: the crop lies outside the %dx%d screen\n", script.c_str(), renderer->width(),
                     renderer->height());
        return 2;
    }
    const int w = crop.w, h = crop.h;
    if (outW <= 0 || outH <= 0) outW = w, outH = h;
    Encoder encoder;
    encoder.srcH_ = h;
    if (!encoder.open(outFile, w, h, outW, outH)) {
        std::fprintf(stderr, "Cannot encode %s\n", outFile.c_str());
        return 1;
    }
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    app.setRenderEveryFrame(true);
    DisplayDriver::Hooks hooks;
    hooks.frame = [&] {
        app.step();
        SDL_RenderReadPixels(renderer->sdlRenderer(), &crop, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
        encoder.add(pixels.data(), w * 4);
    };
    hooks.screenshot = [&](const std::string& file) { return app.screenshot(file); };
    DisplayDriver driver(app.stagePtr(), hooks);
    ScriptRunner runner(driver);
    std::istringstream lines(scriptText);
    std::string line;
    int number = 0, status = 0;
    while (status == 0 && std::getline(lines, line)) {
        ++number;
        std::string error;
        if (runOwn(line, error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), number, error.c_str());
                status = 2;
            }
            driver.frames(1);
            continue;
        }
        std::istringstream one(line);
        ScriptRunner::Result r = runner.run(one, script + ":" + std::to_string(number));
        if (r.exitCode != 0) {
            std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), number, r.message.c_str());
            status = r.exitCode;
        }
    }
    const bool ok = encoder.close();
    std::printf("%d frames, %.1f s\n", encoder.frames(), encoder.frames() / double(kFps));
    map->free();
    mainRoot::map.reset();
    app.stage().removeChildren();
    return status ? status : ok ? 0 : 1;
}
