/*
 * Keeps scores as a numbered XML list in the storage directory. append() loads the list, adds one
 * entry and writes the whole document back, using entries() to turn the XML into plain records;
 * best() ranks such records without touching the file. A list that cannot be read is moved aside
 * before a new one is started. A failed append still hands back entries, so the caller has
 * something to show.
 */
#include "lifecycle/ScoreList.h"

#include "kit/Tools.h"
#include "lifecycle/SaveFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace fs = std::filesystem;

namespace vaelgrim {
namespace {

// The whole text must be a number in range: "120" gives 120, while "", "12x" or an overflowing
// value gives 0.
std::int64_t number(const std::string& text) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

// A free name beside the list for a file that could not be read.
fs::path asideName() {
    const std::string stamp = SaveFiles::sortKeyOf(Tools::getConvertedDate(std::chrono::system_clock::now()));
    FileSystem& files = FileSystem::instance();
    // The first try has no counter; if that name is taken the next ends in -2, then -3, so a file
    // kept earlier is not overwritten.
    for (int i = 1;; ++i) {
        std::string name = "scores.unreadable-" + stamp + (i > 1 ? "-" + std::to_string(i) : "") + ".xml";
        fs::path p = files.storage(name);
        if (!files.exists(p)) return p;
    }
}

} // namespace

// Entries are looked up by name, ID1 to IDn with n the number of children, so the numbering must
// run without gaps.
std::vector<ScoreEntry> ScoreList::entries(const XmlDocument& doc) {
    std::vector<ScoreEntry> out;
    const XmlElement root = doc.root();
    const std::size_t n = root.childCount();
    for (std::size_t i = 1; i <= n; ++i) {
        const XmlElement e = root.child("ID" + std::to_string(i));
        if (!e) continue;
        out.push_back({e.child("date").text(), number(e.child("score").text())});
    }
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
        // A failed read and a failed parse end in the same Status, so both lead to the file being
        // moved aside.
        Status parsed = text ? doc.parse(text.value) : Status::failure(text.error);
        if (parsed && doc.root().name() != "scores") parsed = Status::failure("the root is not <scores>");
        if (!parsed) {
            // Someone's list is in there: keep it for them rather than write over it.
            const fs::path aside = asideName();
            if (Status s = files.move(file, aside); !s) {
                Log::line("Error: " + file.string() + " cannot be read (" + parsed.error + ") nor moved aside: " +
                          s.error);
                // Nothing is written in this case; the result carries just the new score.
                R r = R::failure(s.error);
                r.value.entries.push_back({date, score});
                return r;
            }
            Log::line("Error: " + file.string() + " cannot be read (" + parsed.error + "); kept as " +
                      aside.string());
            out.keptAside = aside.string();
            doc = XmlDocument::create("scores");
        }
    } else {
        doc = XmlDocument::create("scores");
    }
    // The count is taken before the child is added: after three entries the new one becomes ID4,
    // the name entries() looks for.
    XmlElement entry = doc.root().appendChild("ID" + std::to_string(doc.root().childCount() + 1));
    entry.appendChild("date", date);
    entry.appendChild("score", std::to_string(score));
    out.entries = entries(doc);
    if (Status s = files.writeText(file, doc.toString()); !s) {
        Log::line("Error: " + s.error);
        R r = R::failure(s.error);
        r.value = std::move(out);
        return r;
    }
    return R::success(std::move(out));
}

// The stable sort keeps equal scores in list order, so the one appended earlier ranks first.
std::vector<ScoreEntry> ScoreList::best(std::vector<ScoreEntry> all, std::size_t n) {
    std::stable_sort(all.begin(), all.end(), [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    if (all.size() > n) all.resize(n);
    return all;
}

} // namespace vaelgrim
