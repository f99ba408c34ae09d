/*
 * Runs start-up in a fixed order: panel, settings, language, then textures. Settings come before
 * the language because they name it and set the paths, and errors met before any texts exist are
 * kept in storageError_ and settingsError_ until loadLanguage() can word them. Textures are then
 * loaded by a frame listener that gives the loader one group at a time, while decoding may already
 * run ahead for all groups. The panel counts as done when the loader does.
 */
#include "shell/TInitialization.h"

#include "platform/app/ImageLoader.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/DrawnSizes.h"
#include "shell/LanguageFiles.h"
#include "shell/MessageBox.h"
#include "shell/mainRoot.h"

#include <algorithm>
#include <filesystem>

namespace vaelgrim {

TextureLoader::Decode TInitialization::decoder;

const std::vector<std::string>& TInitialization::groupNames() {
    static const std::vector<std::string> names{"Surface", "Objects",    "Icons", "Buildings", "Leaders",
                                                "MapObjects", "Other",   "Capital", "Cards",   "Background",
                                                "SkillCards", "Units",   "Help"};
    return names;
}

// The work starts here and not in the constructor because loadTextures() calls shared(), which
// needs an object already held by a shared_ptr.
std::shared_ptr<TInitialization> TInitialization::create() {
    auto init = std::make_shared<TInitialization>();
    init->start();
    return init;
}

TInitialization::TInitialization() = default;
TInitialization::~TInitialization() = default;

void TInitialization::buildPanel() {
    const double sw = mainRoot::stageWidth();
    panelWidth_ = 0.2 * sw;
    title_ = std::make_shared<TextField>();
    title_->setName("Title");
    title_->setSelectable(false);
    title_->setAutoSize(TextFieldAutoSize::Left);
    title_->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    title_->setText("Loading...");
    // Taken after the text is set; this height is the unit for the panel and the task lines.
    lineHeight_ = title_->height();
    graphics().beginFill(0x000000, 0.9);
    // Three lines high: the title on the first, a new task at 2 * lineHeight_, the third.
    graphics().drawRect(0, 0, panelWidth_, 3 * lineHeight_);
    graphics().endFill();
    addChild(title_);
}

// A task's name flashes by: it grows in at the bottom line while it fades out moving
// up to the title's line.
void TInitialization::startTask(const std::string& name) {
    auto task = std::make_shared<TextField>();
    task->setName("Task");
    task->setSelectable(false);
    TextFormat f = mainRoot::GlobalTextFormat;
    f.align = TextAlign::Right;
    task->setDefaultTextFormat(f);
    task->setText(name);
    task->setWidth(panelWidth_);
    task->setHeight(lineHeight_);
    task->setY(2 * lineHeight_);
    task->setScaleY(0);
    addChild(task);
    Tween::create(task, "scaleY", Easing::none, 0, 1, 0.5);
    Tween::create(task, "alpha", Easing::none, 1, 0, 1);
    auto fade = Tween::create(task, "y", Easing::none, 2 * lineHeight_, 0, 1);
    // The handler holds the task weakly, so it does not itself keep the field alive, and a task
    // already gone or taken off its parent is skipped.
    std::weak_ptr<DisplayObject> weakTask = task;
    fade->addEventListener(TweenEvent::MOTION_FINISH, task, [weakTask](Event&) {
        if (auto t = weakTask.lock(); t && t->parent()) t->parent()->removeChild(t);
    }).detach();
}

void TInitialization::start() {
    buildPanel();
    startTask("Initialization");
    loadSettings();
    loadTextures();
}

// False until loadTextures() has made the loader, which happens after the settings and language
// steps.
bool TInitialization::done() const { return loader_ && loader_->done(); }

void TInitialization::setSettings() {
    // The renderer always draws at its best quality; nothing to switch.
}

// messages_ holds weak references, so the stage decides how long a box lives; without a stage the
// box is gone when this returns.
void TInitialization::showMessage(const std::string& text) {
    auto box = std::make_shared<MessageBox>(0, text);
    messages_.push_back(box);
    if (mainRoot::_stage) mainRoot::_stage->addChild(box);
}

void TInitialization::loadSettings() {
    const FileSystem& files = FileSystem::instance();
    const std::string file = files.storage("Settings.xml").string();
    // The real reason a storage folder is unusable, not the failed write that follows.
    if (Status s = files.createDirectory(files.storageDirectory()); !s) {
        Log::error("{}", s.error);
        // Kept for loadLanguage(), which shows it once the texts are loaded.
        storageError_ = s.error;
    } else if (!files.exists(file)) {
        // chkSettings: only a missing file is written; a damaged one is left for the player.
        SettingsDocument defaults;
        std::string error;
        if (!defaults.save(file, &error)) {
            Log::error("{}", error);
            showMessage(error);
        }
    }
    std::string error;
    // Runs even when the folder or the default file could not be made: load() then leaves the
    // default document, and the language below still gets a value.
    const SettingsDocument::LoadResult read = mainRoot::mainSettings.load(file, &error);
    if (read != SettingsDocument::LoadResult::Loaded) {
        Log::error("loadSettings.fileStream.open. {}", error);
        // A file that could not be created has been reported already.
        if (read != SettingsDocument::LoadResult::Missing) settingsError_ = error;
    }
    auto& data = mainRoot::settingsData;
    data.Language = mainRoot::mainSettings.language();
    if (data.Language.empty()) data.Language = defaultLanguage;
    // LanguagePath ends in a slash and TexturesPath does not; defaultDecoder() adds its own slash
    // to build the prefix.
    data.LanguagePath = (files.applicationDirectory() / "Languages").string() + "/";
    data.TexturesPath = (files.applicationDirectory() / "Textures").string();
    setSettings();
    loadedQty = 1;
    loadLanguage();
}

void TInitialization::loadLanguage() {
    auto& data = mainRoot::settingsData;
    // Copied, because data.Language is overwritten below while the request is still needed for the
    // comparison at the end.
    const std::string wanted = data.Language;
    LanguageFiles::Choice choice = LanguageFiles::load(data.LanguagePath, wanted, defaultLanguage);
    for (const std::string& e : choice.errors) Log::warning("{}", e);
    mainRoot::LanguageSettings = choice.texts;
    // An empty choice.language means that no file could be loaded. The default name is then set,
    // but loadedQty stays at 1.
    if (!choice.language.empty()) {
        data.Language = choice.language;
        loadedQty = 2;
    } else {
        data.Language = defaultLanguage;
    }
    if (!storageError_.empty()) {
        std::string text = mainRoot::LanguageSettings.line("Shell", "storageUnusable");
        // The built-in English text covers a language file without this line, or no language file
        // at all.
        if (text.empty()) text = "The folder for settings and saves cannot be used; nothing will be saved.\n%Error";
        showMessage(LanguageTexts::fill(text, {{"%Error", storageError_}}));
    }
    if (!settingsError_.empty()) {
        std::string text = mainRoot::LanguageSettings.line("Shell", "settingsUnreadable");
        if (text.empty()) text = "Settings.xml could not be read; the default settings are used.\n%Error";
        showMessage(LanguageTexts::fill(text, {{"%Error", settingsError_}}));
    }
    // With "German" wanted and "Russian" loaded, the player sees the fallback line with both
    // names, followed by each load error.
    if (choice.language != wanted) {
        std::string text;
        if (!choice.language.empty()) {
            text = LanguageTexts::fill(mainRoot::LanguageSettings.line("Shell", "languageFallback"),
                                       {{"%Wanted", shortened(wanted)}, {"%Used", choice.language}});
        }
        // Reached when nothing was loaded, but also when the loaded language has no
        // languageFallback line.
        if (text.empty()) text = "No language file could be loaded from " + data.LanguagePath;
        for (const std::string& e : choice.errors) text += "\n" + e;
        showMessage(text);
    }
}

TextureLoader::Decode TInitialization::defaultDecoder(const std::string& texturesPath) {
    // Each picture the table lists is kept at the largest size it is drawn at on this screen.
    const std::string table = (std::filesystem::path(texturesPath).parent_path() / "DrawnSizes.txt").string();
    auto sizes = std::make_shared<const DrawnSizes::Table>(DrawnSizes::read(table));
    // The table was measured on 16:9 screens; a wider one may draw a picture that spans
    // the width larger than its height alone says.
    const double scale = std::max(mainRoot::gScale, mainRoot::stageWidth() / 1280);
    const std::string prefix = texturesPath + "/";
    return [sizes, scale, prefix](const std::string& file, std::function<void(TextureLoader::Picture)> done,
                                  std::function<void(const std::string&)> failed) {
        // Stays empty for a picture outside the textures folder or not in the table, so no size
        // limit from the table is passed on.
        ImageLoader::KeepAt keepAt;
        if (file.starts_with(prefix)) {
            const std::string inside = file.substr(prefix.size());
            const size_t slash = inside.rfind('/');
            // The table key is the path inside the textures folder without the extension:
            // "Units/5/12.png" becomes "Units/5/12".
            const std::string key = slash == std::string::npos
                                        ? TextureLoader::pictureKey(inside)
                                        : inside.substr(0, slash + 1) + TextureLoader::pictureKey(inside.substr(slash + 1));
            if (auto it = sizes->find(key); it != sizes->end())
                keepAt = [drawn = it->second, scale](int w, int h) { return DrawnSizes::keep(w, h, drawn, scale); };
        }
        ImageLoader::load(
            file, std::move(done),
            [file, failed](const std::string& error) {
                // Adds the file name only when the error does not already contain it, so the
                // message says which picture failed without naming it twice.
                failed(error.find(file) == std::string::npos ? file + ": " + error : error);
            },
            std::move(keepAt));
    };
}

void TInitialization::loadTextures() {
    mainRoot::Textures.clear();
    const std::string& path = mainRoot::settingsData.TexturesPath;
    // The decoding threads work through every group's files from the start, the largest
    // first so that none is left alone at the end; the groups still take their pictures
    // one group at a time.
    TextureLoader::Decode decode = decoder;
    if (!decode) {
        std::vector<std::pair<std::uintmax_t, std::string>> bySize;
        for (std::string& file : TextureLoader::pictureFiles(path, groupNames())) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(file, ec);
            // A file whose size cannot be read counts as 0 and so goes to the end of the queue.
            bySize.emplace_back(ec ? 0 : size, std::move(file));
        }
        // Stable, so files of equal size keep the order in which the groups were walked.
        std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> files;
        for (auto& [size, file] : bySize) files.push_back(std::move(file));
        decode = TextureLoader::workingAhead(defaultDecoder(path), files);
    }
    loader_ = TextureLoader::create(path, groupNames(), mainRoot::Textures, decode);
    // Weak, because the panel owns the loader and a strong reference in the loader's callback
    // would keep both alive for good.
    std::weak_ptr<TInitialization> self = std::static_pointer_cast<TInitialization>(shared());
    loader_->onError = [self](const std::string& error) {
        if (auto me = self.lock()) me->showMessage(error);
    };
    frame_ = addEventListener(Event::ENTER_FRAME, std::static_pointer_cast<TInitialization>(shared()),
                              &TInitialization::OnStartLoad);
}

void TInitialization::OnStartLoad(Event&) {
    // Frames pass without work while a group still waits for pictures; the next group starts on a
    // later frame.
    if (loader_->isBusy) return;
    if (loader_->curIndex >= loader_->groupNames().size()) {
        frame_.cancel();
        return;
    }
    // The name is shown before step(), since a group that finishes inside step() moves curIndex on
    // and currentGroup() would name the next one.
    startTask(loader_->currentGroup());
    loader_->step();
}

} // namespace vaelgrim
