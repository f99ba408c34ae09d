#pragma once

// Drawing capital screens with the shipped fonts, pictures and texts, for looking at:
// a fixture of screens turned into one that skips unless VAELGRIM_SHOTS names a folder.
#include "data/TestDatabase.h"
#include "kit/Card.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/app/ShotFolder.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/Stage.h"
#include "shell/TextureLoader.h"
#include "shell/mainRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace vaelgrim::test {

template <class World> class CapitalShots : public World {
protected:
    void SetUp() override {
        out = shotFolder();
        if (out.empty()) GTEST_SKIP() << "set VAELGRIM_SHOTS=DIR to draw the screens";
        World::SetUp();
        FontLibrary::initialize((dataDir() / "fonts").string());
    }
    void TearDown() override {
        if (out.empty()) return;
        mainRoot::Textures.clear();
        World::TearDown();
    }

    // The shipped pictures of these folders of Textures, keyed as start-up keys them;
    // sub-folders become nested groups.
    static void loadPictures(std::initializer_list<const char*> folders) {
        namespace fs = std::filesystem;
        const fs::path textures = dataDir() / "Textures";
        for (const char* folder : folders)
            for (const auto& e : fs::recursive_directory_iterator(textures / folder)) {
                const std::string key = TextureLoader::pictureKey(e.path().filename().string());
                if (key.empty() || !e.is_regular_file()) continue;
                TextureGroup* into = &mainRoot::Textures;
                for (const auto& part : fs::relative(e.path().parent_path(), textures))
                    into = &into->groupOrCreate(part.string());
                if (auto picture = ImageLoader::loadNow(e.path().string())) into->set(key, picture);
            }
    }

    // The qualities' colours as the data ships them.
    void useShippedColours() {
        for (const Record& q : this->rows("select ID, Color from Ref_Qualities"))
            this->map->qualities[q["ID"].asInt32()].Color = q["Color"].asInt32();
    }

    // A fresh stage of w x h in `language`, scaled as the game scales it, and its renderer.
    void useScreen(int w, int h, const std::string& language) {
        this->stage->removeChildren();
        this->makeStage(w, h).setScreenResolution(w, h);
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
        this->map->borderWidth = 4 * mainRoot::gScale;
        this->driver = std::make_unique<DisplayDriver>(this->stage);
        mainRoot::LanguageSettings = LanguageTexts();
        std::string error;
        ASSERT_TRUE(LanguageTexts::parse(readFile(dataDir() / "Languages" / (language + ".xml")),
                                         mainRoot::LanguageSettings, &error))
            << error;
        tag = language + "-" + std::to_string(h);
        renderer = Renderer::createHeadless(w, h);
    }

    // The hub's margin and the corner of its stacked card on this stage.
    double tab() const { return 10 * mainRoot::gScale; }
    Point corner() const {
        const double cardH = 0.25 * this->stage->stageHeight();
        return {tab() + 1.2 * cardH, tab() + cardH};
    }
    // The hub's chosen card in the top-left corner, as the hub stacks it.
    std::shared_ptr<Card> stackedCard(const char* picture) const {
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setWidth(corner().x - tab());
        card->setHeight(corner().y - tab());
        card->setX(tab());
        card->setY(tab());
        card->setMainIconRadius(0);
        card->setStretchMode("FullStretch");
        card->setBackgroundImage(mainRoot::Textures.find("Capital", picture));
        return card;
    }

    // A fresh hub on the stage with the card of `picture` stacked and the screen opened.
    template <class T, class... Args> std::shared_ptr<T> openStacked(const char* picture, Args&&... args) {
        this->hub->removeChildren();
        this->hub->addChild(stackedCard(picture));
        auto screen = std::make_shared<T>(tab(), corner(), std::forward<Args>(args)...);
        this->hub->addChild(screen);
        return screen;
    }
    // A plain sprite standing in for the hub on a new stage.
    void newHub() {
        this->hub = std::make_shared<Sprite>();
        this->hub->setName("Capital");
        this->stage->addChild(this->hub);
    }

    // The stage as it stands, into out / name-tag.png.
    void picture(const std::string& name, std::uint32_t background) {
        renderer->render(*this->stage, background);
        EXPECT_TRUE(renderer->screenshot((out / (name + "-" + tag + ".png")).string()));
    }

    std::filesystem::path out;
    std::string tag;
    std::unique_ptr<Renderer> renderer;
};

} // namespace vaelgrim::test
