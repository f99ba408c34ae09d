// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the grail map, the workshop,
// the alchemy and the reveal with the shipped pictures and fonts, at 1280x720 and
// 1920x1080 in English and Russian, into DIR. Skipped otherwise.
#include "CraftWorld.h"

#include "capital/TCapitalAlchemy.h"
#include "capital/TCapitalWorkshop.h"
#include "capital/TGraal.h"
#include "kit/asButton.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/display/FontLibrary.h"
#include "shell/TextureLoader.h"

#include <SDL.h>

#include <filesystem>

using namespace vaelgrim;
using namespace vaelgrim::test;
namespace fs = std::filesystem;

namespace {

class CraftScreensShots : public CraftWorld {
protected:
    void SetUp() override {
        const char* dir = std::getenv("VAELGRIM_SHOTS");
        if (!dir || !*dir) GTEST_SKIP() << "set VAELGRIM_SHOTS=DIR to draw the screens";
        out = dir;
        fs::create_directories(out);
        CraftWorld::SetUp();
        FontLibrary::initialize((dataDir() / "fonts").string());
        for (const char* group : {"Objects", "Surface", "Other", "Capital", "Icons/Wear"})
            loadGroup(group);
        for (const Record& q : rows("select ID, Color from Ref_Qualities"))
            map->qualities[static_cast<int>(q["ID"].asInt())].Color = static_cast<int>(q["Color"].asInt());
    }
    void TearDown() override {
        if (out.empty()) return;
        mainRoot::Textures.clear();
        CraftWorld::TearDown();
    }
    static void loadGroup(const std::string& group) {
        TextureGroup* into = &mainRoot::Textures;
        std::string rest = group;
        for (auto at = rest.find('/');; at = rest.find('/')) {
            into = &into->groupOrCreate(rest.substr(0, at));
            if (at == std::string::npos) break;
            rest = rest.substr(at + 1);
        }
        for (const auto& e : fs::directory_iterator(dataDir() / "Textures" / group)) {
            const std::string key = TextureLoader::pictureKey(e.path().filename().string());
            if (key.empty() || !e.is_regular_file()) continue;
            if (auto bmp = ImageLoader::loadNow(e.path().string())) into->set(key, bmp);
        }
    }
    void useSize(int w, int h, const std::string& language) {
        stage->removeChildren();
        stage = std::make_shared<Stage>(w, h);
        stage->setScreenResolution(w, h);
        mainRoot::_stage = stage.get();
        mainRoot::gScale = h / 720.0;
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
        map->borderWidth = 4 * mainRoot::gScale;
        driver = std::make_unique<DisplayDriver>(stage);
        hub = std::make_shared<Sprite>();
        hub->setName("Capital");
        stage->addChild(hub);
        std::string error;
        ASSERT_TRUE(LanguageTexts::parse(readFile(dataDir() / "Languages" / (language + ".xml")),
                                         mainRoot::LanguageSettings, &error))
            << error;
        // The field at this screen's cell size.
        const int cs = static_cast<int>(std::round(128 * mainRoot::gScale));
        map->field = std::make_shared<Field>(4, 3, cs, true);
        map->field->create();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) {
                auto cl = map->field->cellAt(c, r);
                cl->ID = r * 4 + c + 1;
                cl->decor = false;
                cl->map = map.get();
            }
        map->userCity->capital = map->field->cellAt(0, 0);
        tag = language + "-" + std::to_string(h);
        renderer = Renderer::createHeadless(w, h);
    }
    // The hub's chosen card in the top-left corner, as the hub stacks it.
    void stackedCard(const char* picture) {
        const double g = mainRoot::gScale, ch = 0.25 * stage->stageHeight();
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setWidth(ch * 1.2);
        card->setHeight(ch);
        card->setX(10 * g);
        card->setY(10 * g);
        card->setMainIconRadius(0);
        card->setStretchMode("FullStretch");
        card->setBackgroundImage(mainRoot::Textures.find("Capital", picture));
        hub->addChild(card);
    }
    template <class T> std::shared_ptr<T> openHere(const char* picture) {
        hub->removeChildren();
        stackedCard(picture);
        const double g = mainRoot::gScale, ch = 0.25 * stage->stageHeight();
        auto screen = std::make_shared<T>(10 * g, Point{10 * g + 1.2 * ch, 10 * g + ch});
        hub->addChild(screen);
        return screen;
    }
    void shot(const std::string& name) {
        driver->frames(2);
        renderer->render(*stage, 0x1A1A1A);
        EXPECT_TRUE(renderer->screenshot((out / (name + "-" + tag + ".png")).string()));
    }
    fs::path out;
    std::string tag;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(CraftScreensShots, AllScreens) {
    SDL_Init(SDL_INIT_VIDEO);
    run("insert into Map_Treasures (CellID, ObjectID) values (6, null)");
    run("update Cells set PrevSurfaceMainID = 5, SurfaceMainID = 4 where ID = 7");
    for (const std::string language : {"English", "Russian"})
        for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}}) {
            SCOPED_TRACE(tag);
            useSize(w, h, language);
            run("delete from City_Objects where ObjectID in (122, 126, 127, 128, 129, 130, 131)");
            map->hero->hasGrailMap = false;
            for (int i = 0; i < 5; ++i)
                store(126 + i, 1, 4);
            setStock(7, 3500);
            openHere<TGraal>("Map");
            shot("grail-5");
            store(131, 1, 4);
            auto g = openHere<TGraal>("Map");
            shot("grail-6");
            clickOn(g->createButton);
            driver->wait(2.0);
            shot("grail-making");
            driver->wait(5.0);
            shot("grail-made");
            openHere<TGraal>("Map");
            shot("grail-reopened");

            setLevel(5, 3);
            setStock(1, 30);
            setStock(8, 60);
            auto ws = openHere<TCapitalWorkshop>("Workshop");
            shot("workshop");
            clickOn(ws->stuffCards[2]);
            driver->wait(0.4);
            clickOn(ws->qualityCards[1]);
            driver->wait(0.4);
            shot("workshop-order");
            clickOn(ws->createButton);
            driver->wait(0.6);
            shot("reveal-growing");
            driver->wait(2.5);
            shot("reveal-equipment");
            driver->click({5, 5});
            clickOn(ws->pageCard);
            driver->wait(0.4);
            if (!ws->inProgressCards.empty()) clickOn(ws->inProgressCards[0]);
            driver->wait(0.4);
            shot("workshop-inprogress");

            setLevel(13, 4);
            store(76, 4);
            store(78, 2);
            setStock(7, 20);
            auto al = openHere<TCapitalAlchemy>("Alchemy");
            clickOn(al->stuffCards[0]);
            driver->wait(0.4);
            clickOn(al->qualityCards[1]);
            driver->wait(0.4);
            shot("alchemy-order");
            clickOn(al->createButton);
            driver->wait(3.0);
            shot("reveal-potion");
            driver->click({5, 5});
            stage->removeChildren();
        }
}

} // namespace
