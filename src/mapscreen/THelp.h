#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Event;
class TScrollPanelEx;
class TextField;
class VideoPlayer;
class asButton;

// The manual: a list of the chapters of the language group HelpChapters, sorted by
// title. A text chapter is written in a small markup of text blocks, styled spans and
// pictures of the texture group Help; a video chapter plays Help/<k>.mp4 of the
// application directory.
class THelp : public Sprite {
public:
    THelp();
    ~THelp() override;
    std::string className() const override { return "THelp"; }

    struct Chapter {
        int number = 0; // k of ID<k>: names its video
        std::string title;
        bool video = false;
    };
    // One block of rendered markup: a text field's HTML or a picture name.
    struct Block {
        enum class Kind { Text, Picture } kind = Kind::Text;
        std::string content;
        bool operator==(const Block&) const = default;
    };

    // The spans and line breaks turned into HTML, then the text read as blocks. A block
    // without its terminator takes the rest of the text and ends the reading.
    static std::vector<Block> parseMarkup(const std::string& markup);
    // The markup of a text chapter: its title block, then its entries or its description.
    static std::string chapterMarkup(int number);

    std::vector<Chapter> chapters; // in the order listed
    std::shared_ptr<TScrollPanelEx> list;
    std::shared_ptr<TScrollPanelEx> textPanel;
    std::shared_ptr<VideoPlayer> video;
    std::shared_ptr<Sprite> backButton;
    std::shared_ptr<asButton> closeButton;
    // The chapter open now, 0 on the list.
    int openChapter() const { return open_; }

    void showChapter(int number);
    void onBack(Event* e = nullptr);
    void onClose(Event& e);

private:
    void renderText(const std::string& markup);
    void playVideo(const Chapter& chapter);
    void addBlock(const std::shared_ptr<DisplayObject>& block);

    double areaX_ = 0, areaY_ = 0, areaW_ = 0, areaH_ = 0;
    double readW_ = 0; // the width text and pictures take
    double nextY_ = 0;
    int open_ = 0;
};

} // namespace vaelgrim
