#pragma once

// What the map view and the help-video tool both do to show a world: write the demo
// world, start the game up to its menu, and open a game file on the map as the load
// window does.
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Map.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

namespace vaelgrim::demoworld {

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// data.db copied to `out` with `script` run over it, statement by statement.
inline bool write(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                  const std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::copy_file(dataDir / "data.db", out, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
    SQLConnection db;
    if (!db.open(out, SQLConnection::Mode::ReadWrite)) return false;
    std::istringstream lines(readText(script));
    std::string line, statement;
    while (std::getline(lines, line)) {
        if (line.rfind("--", 0) == 0) continue;
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            if (!db.execute(statement).ok) return false;
            statement.clear();
        }
    }
    return true;
}

// Start-up loads the settings, the language and the pictures first; false when the
// main menu never comes.
inline bool startUp(Application& app) {
    app.stage().addChild(std::make_shared<mainRoot>());
    for (int i = 0; i < 2000 && !app.driver().find("newGameButton"); ++i) {
        ImageLoader::waitIdle();
        app.step();
    }
    return app.driver().find("newGameButton") != nullptr;
}

// As the load window does: the menu goes, the map comes. The map is set as the game's
// map whether it loads or not; `loaded` tells which.
inline std::shared_ptr<Map> openOnMap(Application& app, const std::filesystem::path& file, bool& loaded) {
    if (auto root = app.stage().getChildByName<mainRoot>("root1")) root->clearScreen();
    mainRoot::DBConnection.open(file, SQLConnection::Mode::ReadWrite);
    auto map = std::make_shared<Map>();
    map->filename = file.string();
    mainRoot::map = map;
    loaded = map->loadGame();
    return map;
}

} // namespace vaelgrim::demoworld
