#pragma once

// The battle test world as a running game has it, for tools and benchmarks that draw
// the battle screen: the shipped pictures, a fresh copy of data.db with the world's
// statements (and any more) run on it, and a map over it on mainRoot.
#include "platform/app/ImageLoader.h"
#include "shell/TextureLoader.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/City.h"
#include "world/Map.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>

namespace vaelgrim::battleview {

// Runs statements, each ending with ";" at the end of a line; false (logged) on the
// first that fails.
inline bool runStatements(SQLConnection& db, std::istream& in, const std::string& what) {
    std::string line, statement;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
        statement += line + "\n";
        const auto last = line.find_last_not_of(" \t\r");
        if (last != std::string::npos && line[last] == ';') {
            if (!db.execute(statement).ok) {
                std::fprintf(stderr, "%s: cannot run %s\n", what.c_str(), statement.c_str());
                return false;
            }
            statement.clear();
        }
    }
    return true;
}

// Every texture group the battle screen draws from, decoded at once.
inline void loadPictures(const std::string& dataDir) {
    auto loader = TextureLoader::create(
        dataDir + "/Textures", {"Surface", "MapObjects", "Units", "Objects", "Icons", "Other"}, mainRoot::Textures,
        [](const std::string& file, std::function<void(TextureLoader::Picture)> done,
           std::function<void(const std::string&)> failed) {
            std::string why;
            if (auto picture = ImageLoader::loadNow(file, &why))
                done(picture);
            else
                failed(why);
        });
    while (!loader->done()) loader->step();
}

// A fresh copy of data.db in `dir` with the world file and then `more` run on it, open
// on mainRoot's connection, and a map over it as a running game has one.
inline bool openWorld(const std::string& dataDir, const std::string& worldFile, const std::filesystem::path& dir,
                      const std::string& more) {
    mainRoot::map.reset();
    mainRoot::DBConnection.close();
    const auto file = dir / "battle.sav";
    std::filesystem::copy_file(dataDir + "/data.db", file, std::filesystem::copy_options::overwrite_existing);
    if (!mainRoot::DBConnection.open(file, SQLConnection::Mode::ReadWrite).ok) return false;
    SQLConnection& db = mainRoot::DBConnection;
    std::ifstream world(worldFile);
    std::istringstream extra(more);
    if (!world || !runStatements(db, world, worldFile) || !runStatements(db, extra, "more statements")) return false;
    auto map = std::make_shared<Map>();
    for (const Record& q : db.execute("select ID, Chance, StatsCoef, Color from Ref_Qualities").rows())
        map->qualities[q["ID"].asInt32()] = {q["ID"].asInt32(), q["Chance"].asInt32(), q["StatsCoef"].asDouble(),
                                             q["Color"].asInt32()};
    for (const Record& b : db.execute("select ID, StatsGroupID from Ref_Objects where LootGroupID = 3 and QualityID = 1 "
                                      "and Texture is null order by ID")
                               .rows())
        map->bones[1].list.push_back(
            {b["ID"].asInt32(), b["StatsGroupID"].asInt32(), b["ID"].asInt() == 3 ? 8 : (b["ID"].asInt() >= 55 ? 2 : 1)});
    map->userCity = std::make_shared<City>();
    map->userCity->ID = 1;
    map->calc = std::make_shared<Calculations>(map.get());
    map->actions = std::make_shared<TActions>(map.get());
    map->hero = std::make_shared<THero>(map.get());
    mainRoot::map = map;
    map->hero->fillData();
    return true;
}

} // namespace vaelgrim::battleview
