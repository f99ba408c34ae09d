// vaelgrim-battleview: the battle screen on a small world, headless, written as PNGs.
//   vaelgrim-battleview --out DIR [--window WxH] [--lang English] [--seed N] [--world FILE]
// Four pictures: placement (hero skill 1, one skull placed), fight, victory, defeat.
#include "BattleViewWorld.h"

#include "battle/b_Battle.h"
#include "battle/b_FieldView.h"
#include "kit/asButton.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/Stage.h"
#include "shell/TextureLoader.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace vaelgrim;

namespace {

// Plays four short battles without a window and saves a picture of each. The pictures, fonts and
// texts are loaded once; after that every scene reseeds the random numbers and opens a fresh copy
// of the world, so no scene depends on the one before. A scene then drives the battle by pointer
// events, by letting frames pass or by changing health, and is photographed at the end. A scene
// that fails is counted and the others still run.
struct Options {
    std::string out, lang = "English", data = VAELGRIM_BATTLEVIEW_DATA_DIR, world = VAELGRIM_BATTLEVIEW_WORLD;
    int width = 1280, height = 720;
    std::uint64_t seed = 3;
};

// Lets the battle run for a number of frames at 30 a second, so 75 frames are 2.5 seconds of play.
// The queue is drained after each frame because no application loop is running here to do it.
void settle(Stage& stage, int frames) {
    for (int f = 0; f < frames; ++f) {
        stage.advanceFrame(1.0 / 30);
        MainThreadQueue::instance().drain();
    }
}

// Prints the path only after the file is written, so the output lists just the pictures that
// exist.
bool shoot(Renderer& renderer, Stage& stage, const Options& o, const std::string& name) {
    renderer.render(stage, 0x000000);
    const std::string path = o.out + "/" + name + ".png";
    if (!renderer.screenshot(path)) return false;
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

// Returns 2 for bad arguments, 1 if the texts cannot be loaded or a scene failed, and 0 when all
// four pictures were written.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") o.out = next();
        else if (a == "--lang") o.lang = next();
        else if (a == "--data") o.data = next();
        else if (a == "--world") o.world = next();
        else if (a == "--seed") o.seed = std::stoull(next());
        else if (a == "--window") std::sscanf(next().c_str(), "%dx%d", &o.width, &o.height);
        else o.out.clear(), i = argc;
    }
    // An unknown option clears the output directory and ends the loop, so it arrives here together
    // with a missing --out and a window that is too small.
    if (o.out.empty() || o.width < 320 || o.height < 240) {
        std::fprintf(stderr, "usage: %s --out DIR [--window WxH] [--lang NAME] [--seed N] [--world FILE]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    // The process ID in the name keeps two runs at the same time from sharing one world file.
    const auto dir = std::filesystem::temp_directory_path() / ("vaelgrim-battleview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    Log::setQuiet(true);

    FileSystem::instance().setRoots(o.data, dir.string());
    FontLibrary::initialize(o.data + "/fonts");
    auto renderer = Renderer::createHeadless(o.width, o.height);
    auto stage = std::make_shared<Stage>(o.width, o.height);
    mainRoot::_stage = stage.get();
    // Sizes are relative to a height of 720: a window 1080 high gives a scale of 1.5 and a font of
    // 39.
    mainRoot::gScale = o.height / 720.0;
    mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
    std::string error;
    if (!LanguageTexts::loadFile(FileSystem::instance().application("Languages/" + o.lang + ".xml"), mainRoot::LanguageSettings, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    battleview::loadPictures(o.data);

    int failures = 0;
    auto scene = [&](const std::string& name, const std::string& extra, auto&& play) {
        Random::instance().seed(o.seed);
        if (!battleview::openWorld(o.data, o.world, dir, extra)) {
            ++failures;
            return;
        }
        auto battle = std::make_shared<b_Battle>(b_Battle::Target{1, 1, 0, false});
        // A battle may ask to be closed as soon as it is made. That is checked before it goes on
        // the stage, so no picture of an unopened battle is saved.
        if (battle->close) {
            std::fprintf(stderr, "%s: the battle did not open (%s)\n", name.c_str(), battle->closeReason.c_str());
            ++failures;
            return;
        }
        stage->addChild(battle);
        play(*battle);
        if (!shoot(*renderer, *stage, o, name)) ++failures;
        // Taken off before the next scene, which would otherwise draw over this battle and replace
        // the map beneath it.
        stage->removeChild(battle.get());
    };
    // A larger guard for the pictures: four more guards share the first guard's stats.
    const std::string moreGuards =
        "insert into City_Units (ID, UnitID, CityID, UnitSquadID, StatsGroupID, QualityID) "
        "select 40 + n, 18 + n % 3, null, 10, 2031, 1 + n % 2 from (select 1 n union all select 2 union all select 3 "
        "union all select 4);\n";
    scene("placement", "update Hero_Skills set Level = 2 where ID = 1;\n", [&](b_Battle& b) {
        mainRoot::map->hero->fillSkills();
        // The first skull dragged onto the field, the second still in the strip.
        const Rect from = b.forSelection.front()->getBounds(stage.get());
        // The drop point is 60 % across and 30 % down the field, turned into stage coordinates
        // because the pointer calls, like the bounds above, work in those.
        const Point to = b.fieldView->localToGlobal({b.fieldView->width() * 0.6, b.fieldView->height() * 0.3});
        stage->pointerMove(from.x + from.width / 2, from.y + from.height / 2);
        stage->pointerDown(from.x + from.width / 2, from.y + from.height / 2);
        stage->pointerMove(to.x, to.y);
        stage->pointerUp(to.x, to.y);
        settle(*stage, 10);
    });
    scene("fight", moreGuards, [&](b_Battle&) { settle(*stage, 75); });
    scene("victory", "", [&](b_Battle& b) {
        // Stops after 6000 frames, 200 seconds of play, so a battle that does not end cannot hang
        // the tool.
        for (int f = 0; f < 6000 && !b.isOver(); ++f) settle(*stage, 1);
        settle(*stage, 30);
    });
    scene("defeat", moreGuards, [&](b_Battle& b) {
        settle(*stage, 40);
        // Taking the last health from everyone still standing on side 0 forces the defeat; the
        // frames that follow give the battle time to notice and show it.
        for (auto& u : b.units()[0])
            if (u->HealthPoints() > 0) u->HealthPoints(0);
        settle(*stage, 30);
    });
    // The map and the connection go first, since the directory removed below holds the database
    // file they use.
    mainRoot::map.reset();
    mainRoot::DBConnection.close();
    mainRoot::Textures.clear();
    std::filesystem::remove_all(dir, ec);
    return failures ? 1 : 0;
}
