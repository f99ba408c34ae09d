/*
 * Measures how large pictures are drawn, reads such measurements back, and works out from one
 * entry how many pixels of a picture to keep. Recording starts only when the environment variable
 * names a file. One process-wide recorder then takes sizes from a drawing listener and from a walk
 * over the stage at each frame, and holds the largest width and height per picture path. It
 * appends them to the file at exit, and read() merges repeated paths by the same maximum, so the
 * output of several runs can be read as one table.
 */
#include "shell/DrawnSizes.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DrawnPictures.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "shell/TextureGroup.h"
#include "shell/mainRoot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace vaelgrim {

namespace {

// Keeping fewer than this share of a picture's pixels in each direction is worth a copy.
constexpr double kWorthKeeping = 0.85;

class Recorder {
public:
    static Recorder& instance() {
        static Recorder r;
        return r;
    }
    ~Recorder() {
        // This runs when the static instance is destroyed at normal exit, so an aborted process
        // writes nothing. Append mode keeps the lines of earlier runs.
        if (file_.empty() || largest_.empty()) return;
        std::ofstream out(file_, std::ios::app);
        for (const auto& [path, size] : largest_) out << path << '\t' << size.first << '\t' << size.second << '\n';
    }
    void start(std::string file) {
        file_ = std::move(file);
        listenToDrawnPictures([this](const BitmapData& picture, double w, double h) { drawn(picture, w, h); });
    }
    void frame(const Stage& stage) {
        forEachDrawnPicture(stage, [this](const BitmapData& picture, double w, double h) { drawn(picture, w, h); });
    }

private:
    // In the shipped pictures' tree only: a test's own pictures say nothing about them.
    void drawn(const BitmapData& picture, double w, double h) {
        // pathOf_ is keyed by picture address, so it has to be rebuilt whenever the texture tree's
        // revision changes.
        if (indexed_ != TextureGroup::revision) reindex();
        if (!shipped_) return;
        auto it = pathOf_.find(picture.origin());
        if (it == pathOf_.end()) return;
        // By the screen's smaller share of 1280x720, so that no shape of screen gives too
        // small a size.
        double scale = std::min(mainRoot::stageWidth() / 1280, mainRoot::stageHeight() / 720);
        // Written as a negated test so that a NaN is caught along with zero. On a 2560x1440 stage
        // the scale is 2, and a picture drawn 300 pixels wide is recorded as 150.
        if (!(scale > 0)) scale = 1;
        auto& size = largest_[it->second];
        // The two maxima are independent: the width may come from one draw and the height from
        // another.
        size.first = std::max(size.first, w / scale);
        size.second = std::max(size.second, h / scale);
    }

    void reindex() {
        pathOf_.clear();
        index(mainRoot::Textures, "");
        indexed_ = TextureGroup::revision;
        // The application folder's own pictures sit next to its data.db.
        std::error_code ec;
        shipped_ = std::filesystem::exists(
            std::filesystem::path(mainRoot::settingsData.TexturesPath).parent_path() / "data.db", ec);
    }
    void index(const TextureGroup& group, const std::string& path) {
        for (const auto& [key, picture] : group.pictures())
            if (picture) pathOf_[picture.get()] = path + key;
        for (const auto& [name, sub] : group.groups()) index(sub, path + name + "/");
    }

    std::string file_;
    std::uint64_t indexed_ = ~std::uint64_t(0);
    bool shipped_ = false;
    std::unordered_map<const BitmapData*, std::string> pathOf_;
    std::map<std::string, DrawnSizes::Size> largest_;
};

} // namespace

DrawnSizes::Table DrawnSizes::read(const std::string& file) {
    Table table;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        double w = 0, h = 0;
        // A line without a path field, without two numbers, or with a size that is not positive is
        // skipped and reading goes on.
        if (!std::getline(fields, path, '\t') || !(fields >> w >> h) || !(w > 0) || !(h > 0)) continue;
        auto& size = table[path];
        size.first = std::max(size.first, w);
        size.second = std::max(size.second, h);
    }
    return table;
}

std::optional<std::pair<int, int>> DrawnSizes::keep(int naturalWidth, int naturalHeight, Size drawn, double scale) {
    if (naturalWidth <= 0 || naturalHeight <= 0 || !(scale > 0)) return std::nullopt;
    // Evenly, by the direction drawn the largest, so nothing is stretched.
    const double share = std::max(drawn.first * scale / naturalWidth, drawn.second * scale / naturalHeight);
    // A 400x200 picture drawn at 100x80 with scale 1.25 has shares 0.3125 and 0.5; the larger wins
    // and 200x100 pixels are kept. Rounding up and the floor of 1 keep a tiny share from giving an
    // empty picture.
    if (!(share < kWorthKeeping)) return std::nullopt;
    return std::pair{std::max(1, int(std::ceil(naturalWidth * share))), std::max(1, int(std::ceil(naturalHeight * share)))};
}

void DrawnSizes::recordOn(Stage& stage) {
    const char* file = std::getenv("VAELGRIM_DRAWN_SIZES");
    // An empty value counts as unset, so an ordinary run registers no listener at all.
    if (!file || !*file) return;
    Recorder::instance().start(file);
    Stage* on = &stage;
    stage.addEventListener(Event::ENTER_FRAME, [on](Event&) { Recorder::instance().frame(*on); }).detach();
}

} // namespace vaelgrim
