#pragma once

#include <string>

namespace vaelgrim {

// What a turn shows on the map screen beyond its cards and the heads-up display's
// figures: the turn engine decides, the screen shows. The running game's map screen is
// one implementation (MapTurnScreen); tests give the engine a recording one, so a turn
// plays without a stage.
class TurnScreen {
public:
    virtual ~TurnScreen() = default;

    // Before the first step: no cell selected, no info window open, the news of the day
    // before gone, the squad overlay off. The left column stays.
    virtual void clearDay() = 0;
    // The day's attacks were paid for: the stock they cost (resource 7) is pointed out.
    virtual void markAttackCost() = 0;
    // The capital fell: the end-of-game screen of a lost game covers the map.
    virtual void showDefeat() = 0;
    // A turn or its autosave failed: the player reads `text` under `caption`. One such
    // message at a time; a newer one replaces the last.
    virtual void tellPlayer(const std::string& caption, const std::string& text) = 0;
};

} // namespace vaelgrim
