#pragma once

#include <array>

namespace vaelgrim {

// A fighter's stats by stat id (1 to 8); a stat may be absent. An absent stat reads
// as 0; ids outside 1 to 8 play no part in a battle and are not kept.
class StatList {
public:
    static constexpr int maxID = 8;

    bool has(int id) const { return valid(id) && present_[id]; }
    int get(int id) const { return has(id) ? value_[id] : 0; }
    void set(int id, int quantity) {
        if (!valid(id)) return;
        value_[id] = quantity;
        present_[id] = true;
    }
    void remove(int id) {
        if (valid(id)) present_[id] = false, value_[id] = 0;
    }

private:
    static bool valid(int id) { return id >= 1 && id <= maxID; }
    std::array<int, maxID + 1> value_{};
    std::array<bool, maxID + 1> present_{};
};

} // namespace vaelgrim
