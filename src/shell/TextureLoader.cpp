/*
 * Loads texture groups one after another into a tree of pictures. step() walks the current group's
 * folder and asks the decoder for each picture; every answer, good or failed, ends in finished(),
 * which counts it and lets checkGroupDone() move on to the next group. Results may come at once or
 * later, so the counters and walking_ decide when a group is over. workingAhead() wraps a decoder
 * so that files start decoding before their group asks for them.
 */
#include "shell/TextureLoader.h"

#include "platform/core/Log.h"

#include "platform/core/FileSystem.h"

#include <filesystem>
#include <optional>

namespace vaelgrim {

namespace {

std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

std::shared_ptr<TextureLoader> TextureLoader::create(std::string texturesPath, std::vector<std::string> groupNames,
                                                     TextureGroup& into, Decode decode) {
    // The loader must be owned by a shared_ptr, because loadTexturesByDir() hands out weak
    // references to it.
    return std::shared_ptr<TextureLoader>(
        new TextureLoader(std::move(texturesPath), std::move(groupNames), into, std::move(decode)));
}

TextureLoader::TextureLoader(std::string texturesPath, std::vector<std::string> groupNames, TextureGroup& into,
                             Decode decode)
    : texturesPath_(std::move(texturesPath)), groupNames_(std::move(groupNames)), into_(into),
      decode_(std::move(decode)) {
    // Every group exists from the start, even if its folder turns out to be missing or empty.
    for (const std::string& g : groupNames_) into_.groupOrCreate(g);
}

const std::string& TextureLoader::currentGroup() const {
    static const std::string none;
    return curIndex < groupNames_.size() ? groupNames_[curIndex] : none;
}

// Returns "" for a name that is no picture. The match is case-sensitive and needs something before
// the extension: "12.png" gives "12", while ".png" and "12.PNG" give "".
std::string TextureLoader::pictureKey(const std::string& fileName) {
    for (const char* ext : {".png", ".jpg"}) {
        const size_t n = std::char_traits<char>::length(ext);
        if (fileName.size() > n && fileName.compare(fileName.size() - n, n, ext) == 0) {
            std::string key = fileName;
            key.erase(key.find(ext), n);
            return key;
        }
    }
    return {};
}

void TextureLoader::step() {
    if (isBusy || curIndex >= groupNames_.size()) return;
    started_ = true;
    isBusy = true;
    // A decoder may answer inside the call. Without this flag the first such picture would make
    // the counts 1 of 1 and end the group while others are still to be asked for.
    walking_ = true;
    loadTexturesByDir(groupNames_[curIndex]);
    walking_ = false;
    // Ends a group whose pictures all arrived during the walk, and one that had none.
    checkGroupDone();
}

void TextureLoader::walk(const std::string& texturesPath, const std::string& path, bool report,
                         std::vector<FileEntry>& out) {
    const FileSystem& files = FileSystem::instance();
    // A missing folder lists as nothing: the group simply ends.
    const std::filesystem::path dir = std::filesystem::path(texturesPath) / path;
    std::vector<std::string> skipped;
    Result<std::vector<DirEntry>> listing = files.list(dir, &skipped);
    // Only a folder that exists but cannot be listed is worth a warning.
    if (!listing && files.exists(dir)) skipped.push_back(listing.error);
    if (report)
        for (const std::string& why : skipped) Log::warning("Pictures skipped: {}", why);
    for (const DirEntry& e : listing.value) {
        const std::string& name = e.name;
        if (e.isDirectory) {
            // The path grows with each folder, as in "MapObjects/Cities", and later names the
            // nested group.
            walk(texturesPath, path + "/" + name, report, out);
            continue;
        }
        std::string key = pictureKey(name);
        if (key.empty()) {
            // "12.PNG" gets a warning because it would be a picture in lower case; "notes.txt" is
            // passed over silently.
            if (report && !pictureKey(lowerCase(name)).empty())
                Log::warning("{}", "Picture skipped: " + e.path.string() + ": picture names end in lower-case .png or .jpg");
            continue;
        }
        if (!e.isRegular) {
            if (report) Log::warning("{}", "Picture skipped: " + e.path.string() + ": not a regular file");
            continue;
        }
        out.push_back({path, std::move(key), name, e.path.string()});
    }
}

std::vector<std::string> TextureLoader::pictureFiles(const std::string& texturesPath,
                                                     const std::vector<std::string>& groupNames) {
    std::vector<FileEntry> entries;
    // Walks without reporting, since loadTexturesByDir() walks the same folders again and gives
    // the warnings then.
    for (const std::string& group : groupNames) walk(texturesPath, group, false, entries);
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (FileEntry& e : entries) out.push_back(std::move(e.file));
    return out;
}

// Starts decoding every listed file now, in list order. The returned decoder pairs each result
// with its request, whichever comes first.
TextureLoader::Decode TextureLoader::workingAhead(Decode decode, const std::vector<std::string>& files) {
    // One file's result until its group asks for it, or the group's callbacks until the
    // result arrives. Touched only on the game thread, where both arrive.
    struct Slot {
        bool arrived = false;
        Picture picture;
        std::optional<std::string> error;
        std::function<void(Picture)> done;
        std::function<void(const std::string&)> failed;
    };
    struct Ahead {
        std::map<std::string, Slot> slots;
        void hand(std::map<std::string, Slot>::iterator it) {
            // The slot is moved out and erased before the callback runs, so the callback may ask
            // for more files, and a second request for this one is decoded afresh.
            Slot slot = std::move(it->second);
            slots.erase(it);
            if (slot.error) slot.failed(*slot.error);
            else slot.done(std::move(slot.picture));
        }
        void arrive(const std::string& file, Picture picture, std::optional<std::string> error) {
            auto it = slots.find(file);
            // No slot means that the result has already been handed over.
            if (it == slots.end()) return;
            it->second.arrived = true;
            it->second.picture = std::move(picture);
            it->second.error = std::move(error);
            // A group is already waiting; otherwise the result stays in the slot until one asks.
            if (it->second.done) hand(it);
        }
    };
    auto ahead = std::make_shared<Ahead>();
    for (const std::string& file : files) {
        // A file listed twice is decoded once.
        if (!ahead->slots.try_emplace(file).second) continue;
        // Weak, so dropping the returned decoder frees the slots, and results that arrive
        // afterwards are ignored.
        std::weak_ptr<Ahead> weak = ahead;
        decode(
            file,
            [weak, file](Picture p) {
                if (auto a = weak.lock()) a->arrive(file, std::move(p), std::nullopt);
            },
            [weak, file](const std::string& error) {
                if (auto a = weak.lock()) a->arrive(file, nullptr, error);
            });
    }
    return [ahead, decode](const std::string& file, std::function<void(Picture)> done,
                           std::function<void(const std::string&)> failed) {
        auto it = ahead->slots.find(file);
        // A file that was not listed, or that another request is already waiting for, goes
        // straight to the wrapped decoder.
        if (it == ahead->slots.end() || it->second.done) return decode(file, std::move(done), std::move(failed));
        it->second.done = std::move(done);
        it->second.failed = std::move(failed);
        if (it->second.arrived) ahead->hand(it);
    };
}

void TextureLoader::loadTexturesByDir(const std::string& path) {
    std::vector<FileEntry> entries;
    walk(texturesPath_, path, true, entries);
    for (FileEntry& e : entries) {
        // Counted before the decoder is called, because the answer may come inside that call.
        ++totalTextures;
        // Lets the loader be destroyed while pictures are still being decoded; late answers then
        // do nothing.
        std::weak_ptr<TextureLoader> self = weak_from_this();
        decode_(
            e.file,
            [self, path = e.path, key = e.key, name = e.name](Picture p) {
                if (auto me = self.lock()) me->finished(path, key, name, std::move(p));
            },
            [self, file = e.file](const std::string& error) {
                if (auto me = self.lock()) {
                    const std::string text = error.empty() ? "cannot decode " + file : error;
                    Log::error("onTextureloadError :{}", text);
                    if (me->onError) me->onError(text);
                    // The null picture stores nothing but still counts, so a failed file cannot
                    // hold up its group.
                    me->finished({}, {}, {}, nullptr);
                }
            });
    }
}

void TextureLoader::finished(const std::string& path, const std::string& key, const std::string& fileName,
                             Picture picture) {
    if (picture) {
        TextureGroup* g = &into_;
        size_t from = 0;
        // For "MapObjects/Cities/3" from goes 0, 11, 18; the last part has no slash, so substr()
        // runs to the end and the loop stops.
        while (from <= path.size()) {
            size_t slash = path.find('/', from);
            g = &g->groupOrCreate(std::string_view(path).substr(from, slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        std::string& source = sourceOf_[path + "/" + key];
        // Two files can share a key. "3.jpg" sorts before "3.png", so the .png is kept whichever
        // is decoded first.
        if (source.empty() || source < fileName) {
            source = fileName;
            g->set(key, std::move(picture));
        }
    }
    ++totalTexturesLoaded;
    checkGroupDone();
}

void TextureLoader::checkGroupDone() {
    // Both totals run on across groups, and they meet again at each group's end because a new
    // group starts only after the previous one is complete.
    if (walking_ || !isBusy || totalTexturesLoaded < totalTextures) return;
    ++curIndex;
    isBusy = false;
}

} // namespace vaelgrim
