/*
 * Keeps the hero's progress in memory and writes each gain back to the database. Loading reads the
 * Hero row and then the skills, and works out the unspent points from the level and the skill
 * levels. Both loading and spending a point pass a skill's stored row through the same derivation,
 * so the two give the same values. Every change of the point count goes through one setter, which
 * starts or stops the glow on the hero card.
 */
#include "world/rules/THero.h"

#include "platform/display/BevelFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/GlowFilter.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/Map.h"

namespace vaelgrim {

THero::THero(Map* map) : map_(map) {}

// The frame listener captures this object, so it has to be cancelled before the hero goes away.
THero::~THero() {
    stopGlow();
}

Map* THero::map() const {
    return map_ ? map_ : mainRoot::map.get();
}

// The bounds are inclusive and the factor applies to the whole level: level 20 needs 400, level 21
// needs 840, level 26 needs 2600.
int THero::nextLevelExperience(int level) {
    if (level <= 10) return 10 * level;
    if (level <= 20) return 20 * level;
    if (level <= 25) return 40 * level;
    return 100 * level;
}

void THero::fillData() {
    const Record hero = mainRoot::DBConnection.execute("select Exp, Level from Hero").first();
    experience = hero["Exp"].asInt32();
    level = hero["Level"].asInt32(1);
    const int spent = static_cast<int>(
        mainRoot::DBConnection.scalar("select coalesce(sum(Level), 0) from Hero_Skills").asInt());
    fillSkills();
    // Each level after the first gives one point, and each skill level uses one: at level 5 with
    // skills at 2 and 1, 5 - 1 - 3 leaves 1.
    setUPoints(level - 1 - spent);
}

int THero::costSkill10() const {
    const int ownCells = static_cast<int>(
        mainRoot::DBConnection.scalar("select count(*) from Cells where SurfaceMainID = 4").asInt());
    auto it = skills.find(10);
    return Calculations::costSkill10(ownCells,
                                     it != skills.end() && it->second ? it->second->Level : std::nullopt);
}

// Cost and Expired are adjusted in place, so the record must hold the stored row's values on
// entry; a second pass would apply the level twice. A learned skill 8 at level 3 gets Cost - 3,
// Value -6 and Expired + 3.
void THero::derive(HeroSkillRecord& s, int cost10) {
    const int L = s.level();
    if (s.ID == 10) s.Cost = cost10;
    if (s.ID >= 5 && s.ID <= 8 && s.learned()) s.Cost -= L;
    if (s.ID == 6) s.Cost -= 5 * (L - 1);
    if (s.ID == 8) {
        s.Value = -2 * L;
        if (s.learned()) s.Expired += L;
    }
    if (s.ID == 5) {
        s.Value = 2 * L;
        if (s.learned()) s.Expired += L;
    }
}

void THero::fillSkills() {
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select ID, Type, Level, MaxLevel, Cost, Value, Expired from Hero_Skills order by ID");
    for (const Record& r : rows.rows()) {
        const int id = r["ID"].asInt32();
        auto& rec = skills[id];
        // An existing record is refilled, not replaced, so holders of the pointer see the new
        // values.
        if (!rec) rec = std::make_shared<HeroSkillRecord>();
        rec->ID = id;
        rec->Type = r["Type"].asInt32();
        rec->Level = r["Level"].asOptInt32();
        rec->MaxLevel = r["MaxLevel"].asInt32();
        stored_[id] = {r["Cost"].asInt32(), r["Value"].asInt32(), r["Expired"].asInt32()};
        rec->Cost = stored_[id].Cost;
        rec->Value = stored_[id].Value;
        rec->Expired = stored_[id].Expired;
        derive(*rec, 0);
    }
    // Skill 10 was derived with a price of 0 above; its real price depends on its own level, so it
    // is set once the records are loaded.
    updateCostSkill10();
    hasGrailMap =
        mainRoot::DBConnection.scalar("select count(*) from City_Objects where ObjectID = 122").asInt() > 0;
    hasFoundGrail =
        mainRoot::DBConnection.scalar("select count(*) from Cells where SurfaceMainID = 3").asInt() > 0;
}

void THero::updateCostSkill10() {
    if (auto it = skills.find(10); it != skills.end() && it->second) it->second->Cost = costSkill10();
}

bool THero::spendPoint(int skillID) {
    auto it = skills.find(skillID);
    if (it == skills.end() || !it->second || it->second->level() >= it->second->MaxLevel) return false;
    HeroSkillRecord& s = *it->second;
    const int next = s.level() + 1;
    // The database goes first: if the update fails, the record and the points stay as they were.
    if (!mainRoot::DBConnection
             .execute("update Hero_Skills set Level = " + std::to_string(next) +
                      " where ID = " + std::to_string(skillID))
             .ok)
        return false;
    s.Level = next;
    const StoredRow& row = stored_[skillID];
    // Back to the stored values, since the record still holds those derived for the previous
    // level.
    s.Cost = row.Cost;
    s.Value = row.Value;
    s.Expired = row.Expired;
    derive(s, 0);
    if (skillID == 10) s.Cost = costSkill10();
    setUPoints(uPoints_ - 1);
    return true;
}

void THero::incExperience(int value) {
    if (value == 0) return;
    experience += value;
    const int need = nextLevelExperience();
    if (experience >= need) {
        Map* m = map();
        if (m && m->mainPanels) {
            if (IMapMessages* news = m->mainPanels->mapMassages()) {
                MapMessageRecord card;
                card.icon = mainRoot::Textures["Icons"].picture("LevelUp");
                card.title = lang("Titles", "Title18");
                card.description = lang("Messages", "Message20");
                card.type = 1;
                news->addMessage(std::move(card));
            }
        }
        // The surplus carries over: at level 10 with 95, gaining 10 makes 105, which leaves level
        // 11 with 5.
        experience -= need;
        level += 1;
        setUPoints(uPoints_ + 1);
    }
    mainRoot::DBConnection.execute("update Hero set Exp = " + std::to_string(experience) +
                                   ", Level = " + std::to_string(level));
}

void THero::setUPoints(int value) {
    if (value == uPoints_) return;
    uPoints_ = value;
    if (value != 0)
        startGlow();
    else
        stopGlow();
}

void THero::startGlow() {
    // Set before the card is looked up, so glowing() is true even when there is no card to light.
    glow_ = true;
    if (glowFrame_.active()) return;
    Map* m = map();
    std::shared_ptr<DisplayObject> card = m && m->mainPanels ? m->mainPanels->heroCard() : nullptr;
    if (!card) return;
    bevel_ = std::make_shared<BevelFilter>(10, 45, 0x000000, 1, mainRoot::style.thirdColor, 1);
    glowFilter_ = std::make_shared<GlowFilter>(0x000000, 1, 20, 20, 3);
    card->setFilters({glowFilter_, bevel_});
    glowCard_ = card;
    // The light circles the card: the bevel turns 4 degrees a frame.
    glowFrame_ = card->addEventListener(Event::ENTER_FRAME, [this](Event&) {
        auto c = glowCard_.lock();
        if (!c || !bevel_) return;
        bevel_->setAngle(bevel_->angle() + 4);
        c->setFilters({glowFilter_, bevel_});
    });
}

void THero::stopGlow() {
    glow_ = false;
    glowFrame_.cancel();
    // Clears the whole filter list of the card, if it still exists; the weak pointer does not keep
    // it alive.
    if (auto card = glowCard_.lock()) card->setFilters({});
    glowCard_.reset();
    bevel_.reset();
    glowFilter_.reset();
}

} // namespace vaelgrim
