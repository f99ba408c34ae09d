#include "shell/TextureLoader.h"

#include "platform/core/Log.h"

#include "platform/core/FileSystem.h"

#include <filesystem>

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
    return std::shared_ptr<TextureLoader>(
        new TextureLoader(std::move(texturesPath), std::move(groupNames), into, std::move(decode)));
}

TextureLoader::TextureLoader(std::string texturesPath, std::vector<std::string> groupNames, TextureGroup& into,
                             Decode decode)
    : texturesPath_(std::move(texturesPath)), groupNames_(std::move(groupNames)), into_(into),
      decode_(std::move(decode)) {
    for (const std::string& g : groupNames_) into_.groupOrCreate(g);
}

const std::string& TextureLoader::currentGroup() const {
    static const std::string none;
    return curIndex < groupNames_.size() ? groupNames_[curIndex] : none;
}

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
    walking_ = true;
    loadTexturesByDir(groupNames_[curIndex]);
    walking_ = false;
    checkGroupDone();
}

void TextureLoader::loadTexturesByDir(const std::string& path) {
    const FileSystem& files = FileSystem::instance();
    // A missing folder lists as nothing: the group simply ends.
    const std::filesystem::path dir = std::filesystem::path(texturesPath_) / path;
    std::vector<std::string> skipped;
    Result<std::vector<DirEntry>> listing = files.list(dir, &skipped);
    if (!listing && files.exists(dir)) skipped.push_back(listing.error);
    for (const std::string& why : skipped) Log::warning("Pictures skipped: {}", why);
    for (const DirEntry& e : listing.value) {
        const std::string& name = e.name;
        if (e.isDirectory) {
            loadTexturesByDir(path + "/" + name);
            continue;
        }
        std::string key = pictureKey(name);
        if (key.empty()) {
            if (!pictureKey(lowerCase(name)).empty())
                Log::warning("{}", "Picture skipped: " + e.path.string() + ": picture names end in lower-case .png or .jpg");
            continue;
        }
        if (!e.isRegular) {
            Log::warning("{}", "Picture skipped: " + e.path.string() + ": not a regular file");
            continue;
        }
        ++totalTextures;
        std::weak_ptr<TextureLoader> self = weak_from_this();
        const std::string file = e.path.string();
        decode_(
            file,
            [self, path, key, name](Picture p) {
                if (auto me = self.lock()) me->finished(path, key, name, std::move(p));
            },
            [self, file](const std::string& error) {
                if (auto me = self.lock()) {
                    const std::string text = error.empty() ? "cannot decode " + file : error;
                    Log::error("onTextureloadError :{}", text);
                    if (me->onError) me->onError(text);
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
        while (from <= path.size()) {
            size_t slash = path.find('/', from);
            g = &g->groupOrCreate(std::string_view(path).substr(from, slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        std::string& source = sourceOf_[path + "/" + key];
        if (source.empty() || source < fileName) {
            source = fileName;
            g->set(key, std::move(picture));
        }
    }
    ++totalTexturesLoaded;
    checkGroupDone();
}

void TextureLoader::checkGroupDone() {
    if (walking_ || !isBusy || totalTexturesLoaded < totalTextures) return;
    ++curIndex;
    isBusy = false;
}

} // namespace vaelgrim
