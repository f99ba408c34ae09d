#pragma once

#include "kit/CardA.h"
#include "kit/asButton.h"
#include "saves/GameOnStageFixture.h"
#include "mapscreen/HelpScreens.h"
#include "platform/display/Sprite.h"
#include "world/NullPanel.h"
#include "world/rules/WorldRules.h"

#include <functional>
#include <memory>

namespace herotest {

using namespace vaelgrim;
namespace fs = std::filesystem;

// The heads-up display as far as these screens use it: a named panel with a hero card
// and a capital card, counting its refreshes.
class FakePanel : public Sprite, public test::NullPanel {
public:
    FakePanel() {
        setName("mainPanels");
        hero = std::make_shared<CardA>();
        hero->setName("Zhulgar");
        capital = std::make_shared<CardA>();
        capital->setName("Capital");
        capital->setWidth(120);
        capital->setHeight(100);
        capital->setX(300);
        capital->setY(20);
        addChild(hero);
        addChild(capital);
    }
    void updateTitles() override { ++titleUpdates; }
    std::shared_ptr<DisplayObject> heroCard() override { return hero; }

    std::shared_ptr<CardA> hero, capital;
    int titleUpdates = 0;
};

// A running small game with the world rules, the fake heads-up display and the hint
// and help makers installed.
class HeroScreenTest : public lifecycletest::GameOnStage {
protected:
    void SetUp() override {
        appDir = test::dataDir().string(); // the shipped texts, pictures and videos
        GameOnStage::SetUp();
        WorldRules::install();
        HelpScreens::install();
        MapScreens::mainPanel = [this](Map&) {
            panel = std::make_shared<FakePanel>();
            return panel;
        };
    }

    // The game, changed by `prepare` on its file before it is loaded; the tutorial is
    // switched off unless `hints`.
    std::shared_ptr<Map> play(const std::function<void(SQLConnection&)>& prepare = {}, bool hints = false) {
        root->clearScreen();
        const fs::path file = makeGame("NewGame_Start.sav");
        {
            SQLConnection db;
            EXPECT_TRUE(db.open(file, SQLConnection::Mode::ReadWrite).ok);
            db.execute(std::string("update SysData set Value = '") + (hints ? "1" : "0") + "' where ID = 9");
            if (prepare) prepare(db);
        }
        EXPECT_TRUE(mainRoot::DBConnection.open(file).ok);
        auto game = std::make_shared<Map>();
        game->filename = file.string();
        mainRoot::map = game;
        EXPECT_TRUE(game->loadGame());
        driver->frames(1);
        return game;
    }
    Value scalar(const std::string& sql) { return mainRoot::DBConnection.scalar(sql); }

    std::shared_ptr<FakePanel> panel;
};

} // namespace herotest
