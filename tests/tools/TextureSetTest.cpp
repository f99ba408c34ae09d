// The shipped pictures against the generator's manifest, the names the game's screens
// ask for and the rows of data.db.
#include <SDL_image.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return dir ? fs::path(dir) : fs::path("data");
}

fs::path texturesDir() { return dataDir() / "Textures"; }

// The checkout, for the generator's files beside the shipped ones.
fs::path sourceDir() {
    const char* dir = std::getenv("VAELGRIM_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

struct Picture {
    std::string file;  // relative to Textures, e.g. "Icons/Wear/1.png"
    int width = 0;
    int height = 0;
    int line = 0;
};

// "group/key" -> picture, read from the generator's manifest.
std::map<std::string, Picture> readManifest() {
    std::map<std::string, Picture> pictures;
    std::ifstream in(sourceDir() / "tools" / "texgen" / "manifest");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string group, key, format, size;
        if (!(fields >> group >> key >> format >> size)) {
            continue;
        }
        Picture p;
        p.file = group + "/" + key + "." + format;
        p.line = number;
        const auto x = size.find('x');
        p.width = std::stoi(size.substr(0, x));
        p.height = std::stoi(size.substr(x + 1));
        pictures[group + "/" + key] = p;
    }
    return pictures;
}

const std::map<std::string, Picture>& manifest() {
    static const std::map<std::string, Picture> pictures = readManifest();
    return pictures;
}

std::vector<std::string> ids(const std::string& sql) {
    SQLite::Database db((dataDir() / "data.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sql);
    std::vector<std::string> out;
    while (query.executeStep()) {
        out.push_back(query.getColumn(0).getString());
    }
    return out;
}

::testing::AssertionResult listed(const std::string& name) {
    if (manifest().count(name)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no picture " << name << " in tools/texgen/manifest";
}

TEST(TextureSet, ManifestIsReadable) {
    ASSERT_GT(manifest().size(), 200u) << "tools/texgen/manifest missing or cut short";
}

TEST(TextureSet, EveryManifestPictureDecodesAtItsListedSize) {
    for (const auto& [name, picture] : manifest()) {
        SCOPED_TRACE(picture.file + " (manifest line " + std::to_string(picture.line) + ")");
        const fs::path file = texturesDir() / picture.file;
        ASSERT_TRUE(fs::exists(file)) << "not generated; run tools/texgen/regenerate.sh";
        SDL_Surface* image = IMG_Load(file.string().c_str());
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, picture.width);
        EXPECT_EQ(image->h, picture.height);
        SDL_FreeSurface(image);
    }
}

TEST(TextureSet, FolderHoldsOnlyLoadablePicturesOfTheManifest) {
    // The loader takes exactly ".png" and ".jpg" in lower case; anything else would be
    // skipped silently and a screen would lack its picture.
    std::set<std::string> listed;
    for (const auto& [name, picture] : manifest()) {
        listed.insert(picture.file);
    }
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(texturesDir())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string rel = fs::relative(entry.path(), texturesDir()).generic_string();
        SCOPED_TRACE(rel);
        const std::string ext = entry.path().extension().string();
        EXPECT_TRUE(ext == ".png" || ext == ".jpg");
        EXPECT_TRUE(listed.count(rel)) << "a picture the manifest does not list";
        const std::string key = rel.substr(0, rel.size() - ext.size());
        EXPECT_TRUE(keys.insert(key).second) << "two files give the same key";
        EXPECT_EQ(key.find('.'), std::string::npos) << "a dot in the key";
    }
}

TEST(TextureSet, ThirteenGroupsAndNoOther) {
    const std::set<std::string> groups = {"Surface", "Objects", "Icons", "Buildings", "Leaders",
                                          "MapObjects", "Other", "Capital", "Cards", "Background",
                                          "SkillCards", "Units", "Help"};
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(texturesDir())) {
        if (entry.is_directory()) {
            found.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(found, groups);
}

TEST(TextureSet, EveryPictureTheScreensNameIsListed) {
    const std::map<std::string, std::vector<std::string>> named = {
        {"Surface", {"0", "1", "2", "3", "4", "5", "6"}},
        {"MapObjects", {"4", "5"}},
        {"MapObjects/MiniMap", {"Mountains"}},
        {"MapObjects/Cities/4", {"1"}},
        {"MapObjects/Cities/5", {"2"}},
        {"Objects", {"1", "2", "7", "8", "12", "3", "11", "53", "54", "55", "56", "73", "110", "122",
                     "126", "127", "128", "129", "130", "131", "BuildingsArtifact", "StuffArtifact",
                     "UnitArtifact"}},
        {"Units", {"1", "21"}},
        {"Icons", {"Sun", "Menu", "Squad", "CellMap", "Skull", "Move", "Exploration", "Fight",
                   "Return", "Report", "Excavations", "Treasure", "Teleport", "MapTeleport", "Spell",
                   "Cursed", "Watch", "Cancel", "Up", "Down", "Destroy", "Adviser", "Map", "Quest",
                   "Attention", "Buildings", "Done", "Finished", "LevelUp", "Robbery", "Seized",
                   "Defended", "Rats", "BrokenBone", "Daemon", "Save", "Load", "Help", "Home", "Exit",
                   "Exp", "Hammer", "Potion"}},
        {"Icons/Wear", {"1", "2", "3", "4", "5", "6"}},
        {"Other", {"Table", "Compass", "Spyglass", "Spot", "Blood", "UndeadBlood", "Splash", "Summon",
                   "bBG", "rBG", "gBG", "MessBG", "Pillar", "Header"}},
        {"Capital", {"Market", "Units", "Altar", "Buildings", "Workshop", "Infirmary", "Alchemy", "Map",
                     "Skeleton", "Upgrade", "Create", "InProgress", "CreateNew"}},
        {"Cards", {"Scouting", "Attack"}},
        {"SkillCards", {"1", "2", "3", "4"}},
        {"Leaders", {"1"}},
        {"Background", {"Background", "Logo", "Fog", "Victory", "Defeat"}},
    };
    for (const auto& [group, keys] : named) {
        for (const auto& key : keys) {
            EXPECT_TRUE(listed(group + "/" + key));
        }
    }
    const bool anyHelp = std::any_of(manifest().begin(), manifest().end(),
                                     [](const auto& p) { return p.first.rfind("Help/", 0) == 0; });
    EXPECT_TRUE(anyHelp) << "the help chapters have no pictures";
}

TEST(TextureSet, EveryDataRowHasItsPicture) {
    for (const auto& id : ids("select ID from Ref_Objects")) {
        EXPECT_TRUE(listed("Objects/" + id));
    }
    for (const auto& key : ids("select distinct Texture from Ref_Objects where Texture is not null")) {
        EXPECT_TRUE(listed("Objects/" + key));
    }
    for (const auto& id : ids("select ID from Ref_Units")) {
        EXPECT_TRUE(listed("Units/" + id));
    }
    for (const auto& id : ids("select ID from Buildings")) {
        EXPECT_TRUE(listed("Buildings/" + id));
    }
    for (const auto& id : ids("select ID from Ref_Surfaces")) {
        EXPECT_TRUE(listed("Surface/" + id));
    }
    // Sites show their own picture; settlements and features one per land they stand on.
    for (const auto& id : ids("select ID from Ref_MapObjects where OnCell = 1 and Type = 3")) {
        EXPECT_TRUE(listed("MapObjects/" + id));
    }
    const auto lands = ids("select ID from Ref_Surfaces where ID not in (3, 4)");
    for (const auto& id : ids("select ID from Ref_MapObjects where OnCell = 1 and Type <> 3")) {
        for (const auto& land : lands) {
            EXPECT_TRUE(listed("MapObjects/Cities/" + land + "/" + id));
        }
    }
    // Annexed land keeps its trees, and demon land carries object 1 on every cell.
    for (const auto& id : ids("select ID from Ref_MapObjects where OnCell = 1 and Type = 1")) {
        EXPECT_TRUE(listed("MapObjects/Cities/4/" + id));
    }
    EXPECT_TRUE(listed("MapObjects/Cities/3/1"));
}

TEST(TextureSet, EquipmentIsDrawnAtItsStorageFootprint) {
    // The storage and the doll stretch an item over its footprint; another shape would
    // show it squashed.
    const std::map<std::string, std::pair<int, int>> footprint = {
        {"1", {2, 2}}, {"2", {3, 4}}, {"3", {2, 3}}, {"4", {2, 2}}, {"5", {3, 3}}, {"6", {3, 3}}};
    SQLite::Database db((dataDir() / "data.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "select ID, EquipmentTypeID from Ref_Objects where EquipmentTypeID is not null");
    while (q.executeStep()) {
        const std::string id = q.getColumn(0).getString();
        const auto [cw, ch] = footprint.at(q.getColumn(1).getString());
        ASSERT_TRUE(listed("Objects/" + id));
        const Picture& p = manifest().at("Objects/" + id);
        EXPECT_EQ(p.width * ch, p.height * cw) << "Objects/" << id;
    }
}

TEST(TextureSet, StretchedPicturesHaveTheShapeTheyAreShownIn) {
    // Width over height of the place each picture is stretched to; 3 % slack.
    const std::vector<std::pair<std::string, double>> shape = {
        {"Surface/", 1.0},          {"MapObjects/", 1.0},       {"Icons/", 1.0},
        {"Capital/Market", 1.2},    {"Capital/Units", 1.2},     {"Capital/Altar", 1.2},
        {"Capital/Buildings", 1.2}, {"Capital/Workshop", 1.2},  {"Capital/Infirmary", 1.2},
        {"Capital/Alchemy", 1.2},   {"Capital/Map", 1.2},       {"Capital/Upgrade", 1.2},
        {"Capital/Create", 1.2},    {"Capital/InProgress", 1.2}, {"Capital/CreateNew", 1.2},
        {"Capital/Skeleton", 0.81}, {"SkillCards/", 0.83},      {"Other/bBG", 0.8},
        {"Other/rBG", 0.8},         {"Other/gBG", 0.8},         {"Leaders/", 1.0},
        {"Background/Background", 16.0 / 9}, {"Background/Victory", 16.0 / 9},
        {"Background/Defeat", 16.0 / 9},
    };
    for (const auto& [prefix, ratio] : shape) {
        bool seen = false;
        for (const auto& [name, p] : manifest()) {
            if (name.rfind(prefix, 0) == 0) {
                seen = true;
                const double actual = static_cast<double>(p.width) / p.height;
                EXPECT_NEAR(actual, ratio, ratio * 0.03) << name;
            }
        }
        EXPECT_TRUE(seen) << prefix;
    }
}

TEST(TextureSet, PicturesStaySharpOnA1080LineScreen) {
    // Smallest short side per group: 1.5 times the largest design size a 720-line screen
    // shows the group at.
    const std::vector<std::pair<std::string, int>> minimum = {
        {"Surface/", 192},  {"MapObjects/", 192}, {"Icons/", 216},   {"Buildings/", 192},
        {"Units/", 45},     {"Capital/", 270},    {"Cards/", 240},   {"SkillCards/", 240},
        {"Leaders/", 240},  {"Objects/", 108},    {"Help/", 360},
    };
    for (const auto& [name, p] : manifest()) {
        for (const auto& [prefix, side] : minimum) {
            if (name.rfind(prefix, 0) == 0) {
                EXPECT_GE(std::min(p.width, p.height), side) << name;
            }
        }
    }
    const Picture& menu = manifest().at("Background/Background");
    EXPECT_GE(menu.width, 1920);
    EXPECT_GE(menu.height, 1080);
}

}  // namespace

namespace {

// A decoded picture as 8-bit RGBA rows.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Pixels decode(const fs::path& file) {
    Pixels p;
    SDL_Surface* image = IMG_Load(file.string().c_str());
    if (!image) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(image);
    if (!rgba) return p;
    p.w = rgba->w;
    p.h = rgba->h;
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * p.w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

// Mean difference (0..255 per channel) between the picture at (x, y) and at (x + dx, y + dy),
// over the points where both lie inside it.
double meanDifference(const Pixels& p, double dx, double dy) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            const int x2 = static_cast<int>(std::lround(x + dx)), y2 = static_cast<int>(std::lround(y + dy));
            if (x2 < 0 || y2 < 0 || x2 >= p.w || y2 >= p.h) continue;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(p.at(x, y)[c]) - int(p.at(x2, y2)[c]));
            n += 3;
        }
    }
    return n ? sum / n : 255;
}

}  // namespace

TEST(TextureSet, LandsJoinTheirNeighboursOnTheHexLattice) {
    // A cell shows its land's whole picture in its square; the neighbour to the right
    // starts one square on, the one below half a square on and 0.775 of a square down.
    // Where two squares overlap they show the same ground, so the picture must repeat
    // on that lattice: a point and the same point seen from the neighbour below match.
    // (The lattice neighbours are found at whole pixels, so fine strokes may differ a
    // little.)
    for (const char* key : {"0", "1", "2", "3", "4", "5", "6"}) {
        SCOPED_TRACE(std::string("Surface/") + key);
        const Pixels p = decode(texturesDir() / "Surface" / (std::string(key) + ".jpg"));
        ASSERT_GT(p.w, 0);
        const double across = meanDifference(p, p.w - 1, 0);  // the left and right columns meet
        const double downRight = meanDifference(p, -p.w * 0.5, -p.h * 0.775);
        const double downLeft = meanDifference(p, p.w * 0.5, -p.h * 0.775);
        // The battlefield tiles the picture as a rectangle: its bottom row meets its top.
        const double rows = meanDifference(p, 0, -(p.h - 1));
        EXPECT_LT(rows, 14);
        // Unrelated parts of one land differ by far more (checked against a plain shift).
        const double unrelated = meanDifference(p, p.w * 0.31, p.h * 0.17);
        EXPECT_LT(across, 10);
        EXPECT_LT(downRight, 10);
        EXPECT_LT(downLeft, 10);
        EXPECT_GT(unrelated, std::max({across, downRight, downLeft}));
    }
}

TEST(TextureSet, PicturesLaidOverOthersFadeOutBeforeTheirEdge) {
    // A rim or glow cut by the canvas shows as a straight edge on the map and the
    // battlefield. Only the window trim, stretched edge to edge, is opaque there.
    for (const auto& [name, picture] : manifest()) {
        if (!picture.file.ends_with(".png") || name == "Other/Pillar" || name == "Other/Header") continue;
        const Pixels p = decode(texturesDir() / picture.file);
        ASSERT_GT(p.w, 0) << name;
        int most = 0;
        for (int x = 0; x < p.w; ++x) most = std::max({most, int(p.at(x, 0)[3]), int(p.at(x, p.h - 1)[3])});
        for (int y = 0; y < p.h; ++y) most = std::max({most, int(p.at(0, y)[3]), int(p.at(p.w - 1, y)[3])});
        EXPECT_LE(most, 8) << name << " reaches its edge";
    }
}

TEST(TextureSet, FogIsToldFromThePlayersLandAtAGlance) {
    // Unexplored cells (Surface/0) beside the player's land (Surface/4) and the snow
    // (Surface/6): their average colours lie far apart.
    auto mean = [](const std::string& key) {
        const Pixels p = decode(texturesDir() / "Surface" / (key + ".jpg"));
        std::array<double, 3> sum{};
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += p.at(x, y)[c];
        for (double& s : sum) s /= std::max(1, p.w * p.h);
        return sum;
    };
    auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    const auto fog = mean("0");
    EXPECT_GT(distance(fog, mean("4")), 40);
    EXPECT_GT(distance(fog, mean("6")), 40);
    // And the fog is grey: no channel stands out.
    EXPECT_LT(std::max({fog[0], fog[1], fog[2]}) - std::min({fog[0], fog[1], fog[2]}), 12);
}
