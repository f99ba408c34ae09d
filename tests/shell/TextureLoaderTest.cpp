/*
 * Exercises TextureLoader without decoding real images: QueuedDecoder records each requested file
 * and holds its result until the test calls deliver(). A test therefore alternates step(), which
 * starts a group's files, with deliver(), which lets them finish, and can look at the loader in
 * between. Group order, nested groups, failures, skipped files, a loader destroyed early and
 * decoding ahead are covered this way. File roots and log settings are global, so tests set the
 * roots they need and put the log back afterwards.
 */
#include "platform/core/Log.h"
#include "platform/display/BitmapData.h"
#include "shell/TextureLoader.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <sys/stat.h>

using namespace vaelgrim;

namespace {

// Decodes between frames, as the real decoder's completions arrive: a file named
// Bad.png fails, every other file gives a 1×1 picture.
struct QueuedDecoder {
    // Finished results not yet handed over; they run in the order of the requests.
    std::deque<std::function<void()>> pending;
    // Every file asked for, in order, including those that will fail; it is not emptied by
    // deliver().
    std::vector<std::string> files;
    TextureLoader::Decode decode() {
        // The returned function keeps a pointer to this decoder, so the decoder must still exist
        // whenever a loader calls it.
        return [this](const std::string& file, auto done, auto failed) {
            files.push_back(file);
            const bool bad = file.ends_with("Bad.png");
            // Captures by copy, because the file name and both callbacks are used long after this
            // call has returned.
            pending.push_back([=] { bad ? failed("corrupt data in " + file) : done(BitmapData::create(1, 1)); });
        };
    }
    void deliver() {
        // The queue is taken out before any callback runs. A callback that requests another file
        // then adds to the fresh queue, to be served by the next deliver(), and does not change
        // the container being looped over.
        auto now = std::move(pending);
        pending.clear();
        for (auto& f : now) f();
    }
};

std::string texturesDir() { return shelltest::fixtures() + "/Textures"; }

} // namespace

TEST(TextureLoader, PictureKeysTakeOnlyLowerCasePngAndJpg) {
    // An empty key means the file is no picture. Just the last extension is cut, so "a.png.png"
    // gives "a.png", while ".png" leaves no name and is refused.
    struct {
        const char* file;
        const char* key;
    } cases[] = {{"Fog.png", "Fog"}, {"3.jpg", "3"}, {"a.png.png", "a.png"}, {"Fog.PNG", ""},
                 {"Notes.txt", ""}, {".png", ""},     {"x.jpeg", ""}};
    for (auto& c : cases) EXPECT_EQ(TextureLoader::pictureKey(c.file), c.key) << c.file;
}

TEST(TextureLoader, LoadsOneGroupAtATimeIntoNestedGroups) {
    shelltest::useRoots(shelltest::fixtures(), "/nonexistent-storage");
    TextureGroup tree;
    QueuedDecoder dec;
    auto loader = TextureLoader::create(texturesDir(), {"Background", "Icons"}, tree, dec.decode());
    EXPECT_FALSE(loader->done());
    loader->step();
    EXPECT_EQ(dec.files.size(), 3u); // only the first group's files are in flight
    loader->step();                  // busy: nothing new starts
    EXPECT_EQ(dec.files.size(), 3u);
    dec.deliver();
    // The index moves on as soon as the group's last result arrives, but the next group's files
    // wait for the next step().
    EXPECT_EQ(loader->curIndex, 1u);
    EXPECT_FALSE(loader->done()) << "never done between groups";
    loader->step();
    dec.deliver();
    EXPECT_TRUE(loader->done());
    // Three files from Background and two from Icons, where the one in the nested Wear folder
    // counts too.
    EXPECT_EQ(loader->totalTextures, 5);
    EXPECT_EQ(loader->totalTexturesLoaded, 5);

    EXPECT_NE(tree["Background"].picture("Fog"), nullptr);
    EXPECT_NE(tree["Icons"]["Wear"].picture("3"), nullptr);
    EXPECT_NE(tree.find("Icons/Wear", "3"), nullptr);
    EXPECT_NE(tree["Icons"].picture("Move"), nullptr);
    EXPECT_EQ(tree["Icons"].picture("Fog"), nullptr);   // Fog.PNG is not loaded
    EXPECT_EQ(tree["Icons"].picture("Notes"), nullptr); // nor is Notes.txt
    // Asking for groups that do not exist is allowed and ends in a null picture.
    EXPECT_EQ(tree["Nope"]["Deeper"].picture("x"), nullptr);
}

TEST(TextureLoader, MissingOrEmptyGroupEndsAtOnce) {
    shelltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Empty");
    shelltest::writeFile(dir.path() / "Empty" / "readme.txt", "x");
    shelltest::useRoots(dir.str(), "/nonexistent-storage");
    TextureGroup tree;
    QueuedDecoder dec;
    auto loader = TextureLoader::create(dir.str(), {"Empty", "Missing"}, tree, dec.decode());
    // With nothing to decode, the group finishes inside step() itself, so no deliver() is needed
    // here or for the missing folder.
    loader->step();
    EXPECT_EQ(loader->curIndex, 1u);
    loader->step();
    EXPECT_TRUE(loader->done());
    EXPECT_TRUE(tree.hasGroup("Missing")); // every group exists, if only empty
}

TEST(TextureLoader, FailedPictureIsReportedAndCountsAsFinished) {
    shelltest::TempDir dir;
    Log::setQuiet(true);
    Log::openFile((dir.path() / "log.txt").string());
    shelltest::useRoots(shelltest::fixtures(), "/nonexistent-storage");
    TextureGroup tree;
    QueuedDecoder dec;
    std::vector<std::string> errors;
    // The group with the bad file comes first, so the test also shows that a failure does not hold
    // up the group after it.
    auto loader = TextureLoader::create(texturesDir(), {"Broken", "Background"}, tree, dec.decode());
    loader->onError = [&](const std::string& e) { errors.push_back(e); };
    // The limit of ten rounds turns a loader that never finishes into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 10 && !loader->done(); ++frame) {
        loader->step();
        dec.deliver();
    }
    // The log is closed before its file is read, and quiet mode ends before the first ASSERT,
    // which could leave the test early.
    Log::closeFile();
    Log::setQuiet(false);
    EXPECT_TRUE(loader->done());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Bad.png"), std::string::npos);
    EXPECT_NE(tree["Broken"].picture("Good"), nullptr);
    EXPECT_EQ(tree["Broken"].picture("Bad"), nullptr);
    EXPECT_NE(tree["Background"].picture("Logo"), nullptr);
    EXPECT_NE(shelltest::readFile(dir.path() / "log.txt").find("onTextureloadError :corrupt data in"),
              std::string::npos);
}

TEST(TextureLoader, CompletionAfterTheLoaderIsGoneIsIgnored) {
    TextureGroup tree;
    QueuedDecoder dec;
    shelltest::useRoots(shelltest::fixtures(), "/nonexistent-storage");
    {
        // The inner block drops the test's pointer to the loader while its results are still
        // queued; tree and decoder live on, so the late callbacks can run.
        auto loader = TextureLoader::create(texturesDir(), {"Background"}, tree, dec.decode());
        loader->step();
    }
    dec.deliver(); // must not touch the destroyed loader
    SUCCEED();
}

TEST(TextureLoader, FilesThatAreNoPicturesToLoadAreSkippedWithALogLineEach) {
    shelltest::TempDir dir;
    const auto icons = dir.path() / "Textures" / "Icons";
    shelltest::writeFile(icons / "Move.png", "x");
    shelltest::writeFile(icons / "Shout.PNG", "x");
    shelltest::writeFile(icons / "notes.txt", "x");
    // Opening a pipe for reading would block when nobody writes to it, so a name ending in .png is
    // not enough to be loaded.
    ASSERT_EQ(::mkfifo((icons / "Pipe.png").c_str(), 0644), 0);
    // A link to itself can never be resolved, so the system reports an error when the file is
    // examined.
    std::filesystem::create_symlink("Loop.png", icons / "Loop.png");
    shelltest::useRoots(dir.str(), "/nonexistent-storage");
    std::vector<std::string> lines;
    Log::setQuiet(true);
    // The sink refers to the local vector, so it has to be removed before that goes out of scope.
    Log::setSink([&](std::string_view l) { lines.emplace_back(l); });
    TextureGroup tree;
    QueuedDecoder dec;
    auto loader = TextureLoader::create((dir.path() / "Textures").string(), {"Icons"}, tree, dec.decode());
    for (int frame = 0; frame < 10 && !loader->done(); ++frame) {
        loader->step();
        dec.deliver();
    }
    Log::setSink({});
    Log::setQuiet(false);
    EXPECT_TRUE(loader->done());
    ASSERT_EQ(dec.files.size(), 1u) << "only the regular, lower-case picture is decoded";
    EXPECT_TRUE(dec.files[0].ends_with("Move.png"));
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    // One line each for Shout.PNG, Pipe.png and Loop.png.
    EXPECT_EQ(lines.size(), 3u) << all; // nothing about notes.txt
    EXPECT_NE(all.find("Shout.PNG: picture names end in lower-case .png or .jpg"), std::string::npos) << all;
    EXPECT_NE(all.find("Pipe.png: not a regular file"), std::string::npos) << all;
    EXPECT_NE(all.find("Loop.png: Too many levels of symbolic links"), std::string::npos) << all;
}

// Decoding every group's files ahead changes nothing the groups show: each still starts
// its own files in its turn and finishes alone, whether a file's result arrived before
// its group asked or after; a failure is reported in its group's turn, once.
TEST(TextureLoader, WorkingAheadStartsEveryFileAtOnceAndGroupsStillFinishInTurn) {
    shelltest::useRoots(shelltest::fixtures(), "/nonexistent-storage");
    const std::vector<std::string> groups{"Broken", "Background", "Icons"};
    {
        TextureGroup tree;
        QueuedDecoder plain;
        auto loader = TextureLoader::create(texturesDir(), groups, tree, plain.decode());
        for (int frame = 0; frame < 10 && !loader->done(); ++frame) {
            loader->step();
            plain.deliver();
        }
        // A plain run supplies the expected order, so the list of files to decode ahead is
        // compared with what the loader really requests.
        EXPECT_EQ(TextureLoader::pictureFiles(texturesDir(), groups), plain.files) << "the loader's own order";
    }
    for (const bool arrivedFirst : {true, false}) {
        SCOPED_TRACE(arrivedFirst ? "results arrive before their group asks" : "groups ask first");
        Log::setQuiet(true);
        TextureGroup tree;
        QueuedDecoder dec;
        const std::vector<std::string> files = TextureLoader::pictureFiles(texturesDir(), groups);
        // workingAhead wraps the decoder: it requests the whole list straight away and later
        // answers the loader's own requests from those results.
        auto loader = TextureLoader::create(texturesDir(), groups, tree, TextureLoader::workingAhead(dec.decode(), files));
        std::vector<std::string> errors;
        loader->onError = [&](const std::string& e) { errors.push_back(e); };
        EXPECT_EQ(dec.files, files) << "every file is started at once";
        if (arrivedFirst) dec.deliver();
        EXPECT_EQ(loader->curIndex, 0u);
        EXPECT_TRUE(errors.empty()) << "a failure waits for its group";
        // Here the first group asks while its results are still outstanding, so it stays busy at
        // index 0 until deliver() completes it.
        if (!arrivedFirst) {
            loader->step();
            EXPECT_TRUE(loader->isBusy);
            EXPECT_EQ(loader->curIndex, 0u);
            dec.deliver(); // every group's results; only the first group's are taken
        }
        // In both orders Background's results have arrived by now, yet its turn has not come, so
        // the tree must not show them.
        EXPECT_EQ(tree["Background"].picture("Fog"), nullptr) << "a picture waits for its group";
        // When the groups asked first, group 0 was already finished by the deliver() above, so the
        // loop begins at 1.
        for (size_t group = arrivedFirst ? 0 : 1; group < groups.size(); ++group) {
            EXPECT_EQ(loader->curIndex, group);
            EXPECT_FALSE(loader->done());
            loader->step();
            EXPECT_EQ(loader->curIndex, group + 1) << "what arrived ahead finishes its group at once";
            // Broken is the first group, so its single error is there after the first turn and the
            // count must stay at one through the later groups.
            EXPECT_EQ(errors.size(), 1u);
        }
        EXPECT_TRUE(loader->done());
        Log::setQuiet(false);
        // The decoder saw no further requests when the groups asked for their files, so the number
        // is still that of the list.
        EXPECT_EQ(dec.files.size(), files.size()) << "nothing is decoded twice";
        EXPECT_EQ(loader->totalTexturesLoaded, int(files.size()));
        EXPECT_NE(tree["Broken"].picture("Good"), nullptr);
        EXPECT_EQ(tree["Broken"].picture("Bad"), nullptr);
        EXPECT_NE(tree["Icons"]["Wear"].picture("3"), nullptr);
    }
}
