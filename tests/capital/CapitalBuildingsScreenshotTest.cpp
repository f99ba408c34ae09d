// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the buildings screen, the market
// and the altar's modes with the shipped pictures and texts, at 1280x720 and 1920x1080
// in English and Russian, into DIR. Skipped otherwise.
#include "CapitalScreenWorld.h"
#include "capital/TAltarOfDarkness.h"
#include "capital/TCapitalBuildings.h"
#include "capital/TMarketplace.h"
#include "kit/Card.h"
#include "kit/TUpDown.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/display/FontLibrary.h"

#include <SDL.h>

#include <filesystem>

using namespace vaelgrim;
using namespace vaelgrim::test;
namespace fs = std::filesystem;

namespace {

class CapitalBuildingsScreenshots : public CapitalScreenWorld {
protected:
    void SetUp() override {
        const char* dir = std::getenv("VAELGRIM_SHOTS");
        if (!dir || !*dir) GTEST_SKIP() << "set VAELGRIM_SHOTS=DIR to draw the screens";
        out = dir;
        fs::create_directories(out);
        CapitalScreenWorld::SetUp();
        FontLibrary::initialize((dataDir() / "fonts").string());
        for (const char* group : {"Buildings", "Capital", "Icons", "Objects"})
            for (const auto& f : fs::directory_iterator(dataDir() / "Textures" / group))
                if (f.is_regular_file())
                    if (auto p = ImageLoader::loadNow(f.path().string()))
                        mainRoot::Textures.groupOrCreate(group).set(f.path().stem().string(), p);
    }
    void TearDown() override {
        mainRoot::Textures.clear();
        if (!out.empty()) CapitalScreenWorld::TearDown();
    }

    // A stage of that size with the hub's stacked card in its corner.
    void screen(int w, int h, const std::string& language) {
        stage->removeChildren();
        stage = std::make_shared<Stage>(w, h);
        mainRoot::_stage = stage.get();
        driver = std::make_unique<DisplayDriver>(stage);
        mainRoot::gScale = h / 720.0;
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
        mainRoot::LanguageSettings = LanguageTexts();
        std::string error;
        ASSERT_TRUE(LanguageTexts::parse(readFile(dataDir() / "Languages" / (language + ".xml")),
                                         mainRoot::LanguageSettings, &error))
            << error;
        hub = std::make_shared<Sprite>();
        stage->addChild(hub);
        const double cardH = 0.25 * h, cardW = 1.2 * cardH;
        tab_ = 10 * mainRoot::gScale;
        corner_ = {tab_ + cardW, tab_ + cardH};
        renderer = Renderer::createHeadless(w, h);
    }
    void card(const char* picture) {
        auto c = std::make_shared<Card>();
        c->setWidth(corner_.x - tab_);
        c->setHeight(corner_.y - tab_);
        c->setMainIconRadius(0);
        c->setStretchMode("FullStretch");
        c->setBackgroundImage(mainRoot::Textures.find("Capital", picture));
        c->setX(tab_);
        c->setY(tab_);
        hub->addChild(c);
    }
    template <class T, class... Args> std::shared_ptr<T> show(const char* picture, Args&&... args) {
        hub->removeChildren();
        card(picture);
        auto s = std::make_shared<T>(tab_, corner_, std::forward<Args>(args)...);
        hub->addChild(s);
        return s;
    }
    void shot(const std::string& name) {
        driver->frames(15);
        renderer->render(*stage, 0x000000);
        EXPECT_TRUE(renderer->screenshot((out / (name + "-" + tag + ".png")).string()));
    }
    int rowOf(TAltarOfDarkness& a, int kind) {
        for (std::size_t i = 0; i < a.available.size(); ++i)
            if (a.available[i].ObjectID == kind) return static_cast<int>(i);
        return -1;
    }

    fs::path out;
    std::string tag;
    double tab_ = 10;
    Point corner_;
    std::unique_ptr<Renderer> renderer;
};

} // namespace

TEST_F(CapitalBuildingsScreenshots, AllScreens) {
    SDL_Init(SDL_INIT_VIDEO);
    storeSkeleton();
    storeSkeleton(false);
    store(3, 2, 4);
    store(55, 2, 1);
    store(37, 2);
    store(39);
    run("update Buildings set DaysLeft = 4 where ID = 2");
    loadBuilt();
    map->built[7] = 2;
    map->built[6] = 2;
    for (const Record& q : rows("select ID, Color from Ref_Qualities"))
        map->qualities[static_cast<int>(q["ID"].asInt())].Color = static_cast<int>(q["Color"].asInt());
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    for (const char* language : {"English", "Russian"})
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(h));
            screen(w, h, language);
            tag = std::string(language) + "-" + std::to_string(h);

            auto b = show<TCapitalBuildings>("Buildings");
            b->select(2);
            shot("buildings");
            b->free();

            auto m = show<TMarketplace>("Market");
            m->chooseSell(1);
            m->chooseBuy(2);
            m->stepper->setValue(21);
            m->onStep();
            shot("market");

            auto c = show<TAltarOfDarkness>("Altar");
            shot("altar-choice");
            c->free();
            c = show<TAltarOfDarkness>("Altar");
            driver->frames(10);
            c->selectMenu(TAltarOfDarkness::Create);
            for (int i = 0; i < 5; ++i)
                c->pick(rowOf(*c, 3));
            c->pick(rowOf(*c, 55));
            c->onSelectFilter(2);
            c->pick(rowOf(*c, 3));
            shot("altar-create");
            c->free();

            c = show<TAltarOfDarkness>("Altar");
            c->selectMenu(TAltarOfDarkness::Upgrade);
            c->onSelectUnit(0);
            c->pick(rowOf(*c, 54));
            shot("altar-upgrade");
            c->free();

            c = show<TAltarOfDarkness>("Infirmary", 1);
            c->onSelectUnit(0);
            c->pick(rowOf(*c, 3));
            c->pick(rowOf(*c, 11));
            shot("infirmary");
            c->OnCreate();
            driver->wait(0.5);
            shot("infirmary-done");
            c->free();
            run("update City_Units set ReadyAfter = null where ID = 1");
        }
    // The warning without a vitae.
    run("update City_Objects set CityID = null where ObjectID = 12");
    screen(1280, 720, "English");
    tag = "English-720";
    show<TAltarOfDarkness>("Altar")->selectMenu(TAltarOfDarkness::Create);
    shot("altar-novitae");
}
