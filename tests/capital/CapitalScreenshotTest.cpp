// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the capital hub and the army
// screen with the shipped pictures at 1280x720 and 1920x1080 in English and Russian,
// into DIR. Skipped otherwise.
#include "capital/CapitalWorld.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/display/FontLibrary.h"

#include <SDL.h>

#include <filesystem>

namespace vaelgrim::test {
namespace {

namespace fs = std::filesystem;

class CapitalScreenshots : public CapitalWorld {
protected:
    void SetUp() override {
        const char* dir = std::getenv("VAELGRIM_SHOTS");
        if (!dir || !*dir) GTEST_SKIP() << "set VAELGRIM_SHOTS=DIR to draw the screens";
        out = dir;
        fs::create_directories(out);
        CapitalWorld::SetUp();
        FontLibrary::initialize((dataDir() / "fonts").string());
        for (const char* group : {"Capital", "Icons", "Objects", "Units"})
            for (const auto& e : fs::recursive_directory_iterator(dataDir() / "Textures" / group)) {
                if (!e.is_regular_file()) continue;
                const fs::path rel = fs::relative(e.path().parent_path(), dataDir() / "Textures");
                TextureGroup* g = &mainRoot::Textures;
                for (const auto& part : rel)
                    g = &g->groupOrCreate(part.string());
                g->set(e.path().stem().string(), ImageLoader::loadNow(e.path().string()));
            }
        map->qualities[2].Color = 0x33AA33;
        map->qualities[3].Color = 0x3366CC;
        map->qualities[4].Color = 0xAA33CC;
        map->built = {{5, 1}, {6, 1}, {7, 1}, {13, 1}};
        for (int o : {14, 17, 21, 25, 31, 35, 45, 51, 20, 13})
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (" + std::to_string(o) +
                ", 1, " + std::to_string(1 + o % 4) + ")");
        for (int i = 0; i < 3; ++i)
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (73, 1, 1)");
        run("insert into City_UnitSquads (Title, CityID, CellID, Goal, TargetCellID, InWay) values"
            " ('Night Watch', 1, 1, 0, 6, 2)");
        run("insert into City_Units (UnitID, CityID, QualityID) values (1, 1, 1)");
        run("update Hero_Skills set Level = 1 where ID = 5");
        map->hero->fillData();
        run("update City_Resources set Quantity = 80 where ObjectID = 7");
        panel->updateTitles();
        panel->Day = 95;
    }
    void TearDown() override {
        mainRoot::Textures.clear();
        if (!out.empty()) CapitalWorld::TearDown();
    }
    void shot(Renderer& r, const std::string& name) {
        driver->wait(0.7);
        r.render(*stage, 0x202020);
        EXPECT_TRUE(r.screenshot((out / (name + ".png")).string()));
    }
    fs::path out;
};

TEST_F(CapitalScreenshots, HubAndArmy) {
    SDL_Init(SDL_INIT_VIDEO);
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    for (const char* language : {"English", "Russian"}) {
        std::string error;
        ASSERT_TRUE(LanguageTexts::parse(readFile(dataDir() / "Languages" / (std::string(language) + ".xml")),
                                         mainRoot::LanguageSettings, &error))
            << error;
        for (auto [w, h] : sizes) {
            const std::string tag = std::string(language) + "-" + std::to_string(h);
            stage->removeChildren();
            stage = std::make_shared<Stage>(w, h);
            mainRoot::_stage = stage.get();
            mainRoot::gScale = h / 720.0;
            mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
            map->borderWidth = 4 * mainRoot::gScale;
            driver = std::make_unique<DisplayDriver>(stage);
            auto r = Renderer::createHeadless(w, h);
            mainRoot::DBVersion = 900300;
            openHub();
            shot(*r, "capital-hub-" + tag);
            clickOn("Type1");
            army = std::dynamic_pointer_cast<TCapitalUnits>(hub->cData);
            ASSERT_TRUE(army);
            shot(*r, "capital-army-" + tag);
            clickOn(squadCard("Grave Guard"));
            clickOn(unitCard(1));
            shot(*r, "capital-army-undead-" + tag);
            driver->press(centre(army->storage->buttonOf(army->storage->storage[0].front()->ID)));
            driver->move({w * 0.6, h * 0.7});
            shot(*r, "capital-army-drag-" + tag);
            driver->release({w * 0.6, h * 0.7});
            clickOn("sqButton1");
            shot(*r, "capital-army-potions-" + tag);
            clickOn("sqButton2");
            shot(*r, "capital-army-spell-" + tag);
            clickOn(squadCard("Night Watch"));
            clickOn("sqButton0");
            clickOn("ObjectType1");
            shot(*r, "capital-army-artifacts-" + tag);
            hub->onSelectMenu(1);
            stage->removeChild(hub.get());
            hub.reset();
        }
    }
}

} // namespace
} // namespace vaelgrim::test
