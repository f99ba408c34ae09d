#pragma once

#include "platform/core/Record.h"
#include "platform/display/ListenerHandle.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Event;
class Map;

// The quest handler: listens on the stage for the quest triggers, finds the open side
// quests they resolve on the cell, rolls and grants each quest's reward, posts a news
// card per resolved quest and removes the resolved quests with their cards.
class TProcQuestEvents {
public:
    // One entry of a reward: experience (ObjectID 0) or a number of one object.
    struct RewardEntry {
        bool experience = false;
        int ObjectID = 0;
        int Quantity = 0;
        int QualityID = 1;
        int LootGroupID = 0;
    };

    // The map defaults to mainRoot::map when none is given. Listens from here on.
    explicit TProcQuestEvents(Map* map = nullptr);
    ~TProcQuestEvents();
    TProcQuestEvents(const TProcQuestEvents&) = delete;
    TProcQuestEvents& operator=(const TProcQuestEvents&) = delete;

    // Stops listening.
    void free();

    // The options (Type, QuestID, Percent, LootGroupID, CityQuestID, EqTypeID) of the
    // open quests of those kinds on the cell, by QuestID, then Percent.
    std::vector<Record> getRewardType(int CellID, const std::string& questIds,
                                      const std::string& condition = "");
    // Resolves the quests of the options; squad: the one concerned, if any.
    void proc(std::vector<Record> options, std::optional<int> squad);
    std::vector<RewardEntry> getReward(int LootGroupID);
    // Whether the squad carries, unworn, a piece of the option's equipment type; the
    // first such piece is taken.
    bool checkT1Enabled(const Record& option, std::optional<int> squad);

    // The reward of one quest's options (ascending Percent) for a roll of 0-100: the
    // first whose Percent reaches it; none: the quest failed.
    static std::optional<Record> rewardOption(const std::vector<Record>& group, double roll);
    // The quality of a reward kind: the cap lowered by the day, then the best quality
    // from the cap down whose Chance reaches the roll (1-100).
    static int rewardQuality(std::optional<int> MaxQualityID, int day, const std::map<int, int>& chances,
                             double roll);

private:
    Map* map() const;
    int currentDay() const;
    void onArrived(Event& e);
    void onCellExplore(Event& e);
    void onCellGrabbed(Event& e);
    void onBattleEnd(Event& e);

    Map* map_ = nullptr;
    std::vector<ListenerHandle> listeners_;
};

} // namespace vaelgrim
