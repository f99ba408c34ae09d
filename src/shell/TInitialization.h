#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"
#include "shell/TextureLoader.h"

#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace vaelgrim {

class Event;
class MessageBox;
class TextField;

// The loading panel of start-up. Creating it makes sure Settings.xml exists, reads it,
// loads the language file and starts preloading the texture groups one per frame into
// mainRoot::Textures. Nothing here can keep start-up waiting: bad settings give the
// defaults, a bad language file gives another language (or empty texts), and a picture
// that fails to decode is reported and counted as finished.
class TInitialization : public Sprite {
public:
    static std::shared_ptr<TInitialization> create();
    TInitialization();
    ~TInitialization() override;
    std::string className() const override { return "TInitialization"; }

    // Both files read and every texture group finished.
    bool done() const;
    void clear() {}
    static void setSettings();

    int loadedQty = 0;
    const std::string defaultLanguage = "Russian";
    int totalTextures() const { return loader_ ? loader_->totalTextures : 0; }
    int totalTexturesLoaded() const { return loader_ ? loader_->totalTexturesLoaded : 0; }
    size_t curIndex() const { return loader_ ? loader_->curIndex : 0; }
    bool isBusy() const { return loader_ && loader_->isBusy; }

    static const std::vector<std::string>& groupNames();
    // How pictures are decoded; tests put a decoder of their own here.
    static TextureLoader::Decode decoder;

    // The message boxes start-up raised; the main menu puts back those still open.
    const std::vector<std::weak_ptr<MessageBox>>& messages() const { return messages_; }

private:
    void start();
    void loadSettings();
    void loadLanguage();
    void loadTextures();
    void OnStartLoad(Event&);
    void showMessage(const std::string& text);
    void buildPanel();
    void startTask(const std::string& name);
    static TextureLoader::Decode defaultDecoder(const std::string& texturesPath);

    std::shared_ptr<TextureLoader> loader_;
    ListenerHandle frame_;
    std::vector<std::weak_ptr<MessageBox>> messages_;
    std::string settingsError_;
    std::string storageError_;
    std::shared_ptr<TextField> title_;
    double lineHeight_ = 0;
    double panelWidth_ = 0;
};

} // namespace vaelgrim
