#pragma once

#include "shell/TextureGroup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

// Preloads the texture groups one at a time into a TextureGroup tree. Each group's
// folder is walked in name order (sub-folders become nested groups); only files
// ending in exactly ".png" or ".jpg" are decoded. A picture that fails to decode
// still counts as finished, and an empty or missing folder finishes at once, so the
// loading always comes to an end.
class TextureLoader : public std::enable_shared_from_this<TextureLoader> {
public:
    using Picture = TextureGroup::Picture;
    // Starts decoding `file`; exactly one of the callbacks is called later on the game
    // thread (or before the call returns).
    using Decode = std::function<void(const std::string& file, std::function<void(Picture)> done,
                                      std::function<void(const std::string& error)> failed)>;

    static std::shared_ptr<TextureLoader> create(std::string texturesPath, std::vector<std::string> groupNames,
                                                 TextureGroup& into, Decode decode);

    // Called once per frame: starts the next group when none is in flight.
    void step();
    bool done() const { return started_ && curIndex == groupNames_.size() && !isBusy; }

    // Each failed picture, with its error text (already logged).
    std::function<void(const std::string& error)> onError;

    // Counters as the loading panel shows them.
    int totalTextures = 0;
    int totalTexturesLoaded = 0;
    size_t curIndex = 0;
    bool isBusy = false;

    const std::vector<std::string>& groupNames() const { return groupNames_; }
    const std::string& currentGroup() const;

    // Key of a picture file: its name with the first "." + extension removed; "" when
    // the file is not a picture.
    static std::string pictureKey(const std::string& fileName);

    // Every picture file of the groups, in the order the loader starts them.
    static std::vector<std::string> pictureFiles(const std::string& texturesPath,
                                                 const std::vector<std::string>& groupNames);
    // `decode` started at once for every one of `files`; the decoder returned hands each
    // file's result over when its group asks for it (at once when it is already there),
    // so the groups still finish one at a time while the decoding threads never wait
    // for a group to end. Files it was not given are decoded when asked for.
    static Decode workingAhead(Decode decode, const std::vector<std::string>& files);

private:
    struct FileEntry {
        std::string path, key, name, file;
    };
    TextureLoader(std::string texturesPath, std::vector<std::string> groupNames, TextureGroup& into, Decode decode);
    // The picture files below `path` in name order, sub-folders in place; with `report`
    // the files that are skipped are logged.
    static void walk(const std::string& texturesPath, const std::string& path, bool report,
                     std::vector<FileEntry>& out);
    void loadTexturesByDir(const std::string& path);
    void finished(const std::string& path, const std::string& key, const std::string& fileName, Picture picture);
    void checkGroupDone();

    std::string texturesPath_;
    std::vector<std::string> groupNames_;
    TextureGroup& into_;
    Decode decode_;
    bool started_ = false;
    bool walking_ = false;
    // Which file a key was taken from, so two files with one key resolve the same way
    // whatever order their decoding ends in: the later name wins.
    std::map<std::string, std::string> sourceOf_;
};

} // namespace vaelgrim
