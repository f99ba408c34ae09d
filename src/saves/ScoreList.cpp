#include "saves/ScoreList.h"

#include "kit/Tools.h"
#include "saves/SaveFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>

namespace fs = std::filesystem;

namespace vaelgrim {
namespace {

std::int64_t number(const std::string& text) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

// A free name beside the list for a file that could not be read.
fs::path asideName() {
    const std::string stamp = SaveFiles::sortKeyOf(Tools::getConvertedDate(std::chrono::system_clock::now()));
    FileSystem& files = FileSystem::instance();
    for (int i = 1;; ++i) {
        std::string name = "scores.unreadable-" + stamp + (i > 1 ? "-" + std::to_string(i) : "") + ".xml";
        fs::path p = files.storage(name);
        if (!files.exists(p)) return p;
    }
}

} // namespace

namespace {

// n of a child named ID<n>; 0 for any other name.
std::size_t entryIndex(const std::string& name) {
    if (name.size() < 3 || name.size() > 12 || name.compare(0, 2, "ID") != 0) return 0;
    std::size_t n = 0;
    for (std::size_t i = 2; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + std::size_t(name[i] - '0');
    }
    return n;
}

} // namespace

std::vector<ScoreEntry> ScoreList::entries(const XmlDocument& doc) {
    // By their numbers, the first of a number only: a list edited or damaged by hand
    // may have gaps, strays or numbers out of order.
    std::map<std::size_t, ScoreEntry> byIndex;
    for (const XmlElement& e : doc.root().children())
        if (const std::size_t n = entryIndex(e.name()); n > 0 && !byIndex.count(n))
            byIndex[n] = {e.child("date").text(), number(e.child("score").text())};
    std::vector<ScoreEntry> out;
    for (auto& [n, entry] : byIndex) out.push_back(std::move(entry));
    return out;
}

Result<ScoreList::Appended> ScoreList::append(const std::string& date, std::int64_t score) {
    using R = Result<Appended>;
    FileSystem& files = FileSystem::instance();
    const fs::path file = files.storage(kFile);
    Appended out;
    XmlDocument doc;
    if (files.exists(file)) {
        auto text = files.readText(file);
        Status parsed = text ? doc.parse(text.value) : Status::failure(text.error);
        if (parsed && doc.root().name() != "scores") parsed = Status::failure("the root is not <scores>");
        if (!parsed) {
            // Someone's list is in there: keep it for them rather than write over it.
            const fs::path aside = asideName();
            if (Status s = files.move(file, aside); !s) {
                Log::error("{}", "Error: " + file.string() + " cannot be read (" + parsed.error + ") nor moved aside: " +
                          s.error);
                R r = R::failure(s.error);
                r.value.entries.push_back({date, score});
                return r;
            }
            Log::error("{}", "Error: " + file.string() + " cannot be read (" + parsed.error + "); kept as " +
                      aside.string());
            out.keptAside = aside.string();
            doc = XmlDocument::create("scores");
        }
    } else {
        doc = XmlDocument::create("scores");
    }
    // Numbered after every entry there, so it can take no number already used.
    std::size_t last = 0;
    for (const XmlElement& e : doc.root().children()) last = std::max(last, entryIndex(e.name()));
    XmlElement entry = doc.root().appendChild("ID" + std::to_string(last + 1));
    entry.appendChild("date", date);
    entry.appendChild("score", std::to_string(score));
    out.entries = entries(doc);
    if (Status s = files.writeText(file, doc.toString()); !s) {
        Log::error("Error: {}", s.error);
        R r = R::failure(s.error);
        r.value = std::move(out);
        return r;
    }
    return R::success(std::move(out));
}

std::vector<ScoreEntry> ScoreList::best(std::vector<ScoreEntry> all, std::size_t n) {
    std::stable_sort(all.begin(), all.end(), [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    if (all.size() > n) all.resize(n);
    return all;
}

} // namespace vaelgrim
