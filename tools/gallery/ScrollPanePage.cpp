// Scroll panes: automatic bars over tall content, no bars, and a scrolled position.
#include "GalleryPage.h"

#include "platform/display/ScrollPane.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace vaelgrim {
namespace {

// Shows three scroll panes side by side, each over its own list of 20 striped rows, to compare bar
// policies and a scrolled view. The list is larger than a pane both ways: rows are 360 wide
// against 300, and the last one ends at 19 * 45 + 40 = 895 against 400. The probes look at row
// colours, which tell whether the content moved by the expected distance.
std::shared_ptr<Sprite> list(int rows) {
    auto content = std::make_shared<Sprite>();
    for (int i = 0; i < rows; ++i) {
        auto row = content->addChild(std::make_shared<Sprite>());
        row->graphics().beginFill(i % 2 ? 0x336699 : 0x2C2C42);
        row->graphics().drawRect(0, 0, 360, 40);
        // A step of 45 under a height of 40 leaves a 5-pixel gap between rows.
        row->setY(i * 45);
        auto label = row->addChild(std::make_shared<TextField>());
        label->setDefaultTextFormat(TextFormat("Moyenage", 22, 0xFFFFFF));
        label->setAutoSize(TextFieldAutoSize::Left);
        label->setText(std::to_string(i + 1) + ". Chapter " + std::to_string(i + 1));
        label->setX(8);
        label->setY(4);
    }
    return content;
}

GalleryPage::Registration
    page("scroll-pane",
         [](Stage& stage) {
             struct Case {
                 ScrollPane::ScrollPolicy policy;
                 double scroll;
                 const char* name;
             };
             double x = 30;
             for (Case c : {Case{ScrollPane::ScrollPolicy::Auto, 0, "automatic bars"},
                            Case{ScrollPane::ScrollPolicy::Off, 0, "bars off"},
                            Case{ScrollPane::ScrollPolicy::Auto, 200, "scrolled by 200"}}) {
                 auto pane = stage.addChild(std::make_shared<ScrollPane>());
                 pane->setSize(300, 400);
                 pane->setHorizontalScrollPolicy(c.policy);
                 pane->setVerticalScrollPolicy(c.policy);
                 pane->setSource(list(20));
                 pane->update();
                 // The position is set last, after the pane has its size, policies and content. At
                 // 200 the top edge cuts through the fifth row (180 to 220), so the probe at y =
                 // 65 expects the dark colour and the one at y = 90, content y 230, the blue of
                 // the sixth.
                 pane->setVerticalScrollPosition(c.scroll);
                 pane->setX(x);
                 pane->setY(60);
                 GalleryPage::caption(stage, c.name, x, 20);
                 x += 330;
             }
         },
         {{280, 95, 0x2C2C42}, {600, 95, 0x2C2C42}, {900, 65, 0x2C2C42}, {900, 90, 0x336699}});

} // namespace
} // namespace vaelgrim
