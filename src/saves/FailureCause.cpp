/*
 * Reduces a technical error message to a short cause for the player. The message is matched by
 * substring to a kind, and the kind selects a line of the current language. The groups of words
 * are tried in order and the first hit wins, so moving a group can change the result.
 */
#include "saves/FailureCause.h"

#include "platform/core/Log.h"
#include "shell/mainRoot.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace vaelgrim {

namespace {

// The words must be given in lower case, since the text they are searched in has been lowered.
bool mentions(const std::string& lower, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

} // namespace

FailureCause::Kind FailureCause::classify(std::string_view technical) {
    std::string lower(technical);
    // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A failed write shows up as "disk I/O error" too when the system refuses to grow a file.
    if (mentions(lower, {"disk is full", "no space left", "file too large", "quota exceeded", "disk i/o error"}))
        return Kind::DiskFull;
    if (mentions(lower, {"readonly", "read-only", "permission denied", "operation not permitted", "access denied",
                         "cannot be replaced"}))
        return Kind::NoPermission;
    if (mentions(lower, {"database is locked", "database table is locked", "busy", "already in use"}))
        return Kind::InUse;
    // Must stay ahead of the next group, whose plain "no such table" would also match a missing
    // SysData; any other missing table falls through to Damaged.
    if (mentions(lower, {"not a saved game", "file is not a database", "holds no game day", "no such table: sysdata",
                         "not a regular file", "is a directory"}))
        return Kind::NotAGame;
    if (mentions(lower, {"damaged", "malformed", "corrupt", "no such table", "no such column", "no such view",
                         "no such function", "datatype mismatch", "on tree page", "integrity", "missing"}))
        return Kind::Damaged;
    return Kind::Other;
}

std::string FailureCause::text(Kind kind) {
    // Indexed by the value of Kind, so both orders must agree: DiskFull is 2 and picks
    // causeDiskFull.
    static const char* const kKeys[] = {"causeDamaged", "causeNotAGame", "causeDiskFull",
                                        "causeNoPermission", "causeInUse", "causeOther"};
    std::string shown = mainRoot::LanguageSettings.line("Failures", kKeys[int(kind)]);
    if (shown.empty()) shown = mainRoot::LanguageSettings.line("Failures", "causeOther");
    return shown;
}

std::string FailureCause::explain(std::string_view technical) {
    Log::error("Error: {}", technical);
    return text(classify(technical));
}

} // namespace vaelgrim
