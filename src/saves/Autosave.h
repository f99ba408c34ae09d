#pragma once

#include "platform/core/Status.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vaelgrim {

// The end-of-turn automatic save: the working copy is copied to <base>_<day>.sav in
// Saves (a temporary file renamed over the target, so a half-written save never exists)
// and the day file of eleven days back is removed - but only when it is still the file
// an autosave wrote. Autosaves.txt in Saves records each autosave's file identity, so a
// save the player made under the same name is never deleted.
//
// The copy is a consistent snapshot only while no transaction is open on the game's
// connection: the turn commits before it saves.
class Autosave {
public:
    static constexpr std::string_view kLedger = "Autosaves.txt";

    // The file name without ".sav", cut before its last "_" that is not its first
    // character: NewGame_Start.sav -> NewGame, a_b_Current.sav -> a_b, _12.sav -> _12.
    static std::string baseName(std::string_view fileName);

    // Saves the working copy as the file of `day` and prunes the file of day - 11.
    // Each failure is logged as "Error: ..."; one of the day's save is returned (and
    // nothing else changes then), an old autosave that stays or a list that could not
    // be written only costs room.
    static Status write(const std::filesystem::path& workingCopy, int day);
};

} // namespace vaelgrim
