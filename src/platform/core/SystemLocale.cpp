/*
 * Turns locale variables into an ordered list of language codes. The environment is read through a
 * callback, so the same logic runs on any set of variables. With LANG=ru_RU.UTF-8 and
 * LANGUAGE=en:ru the result is en, ru.
 */
#include "platform/core/SystemLocale.h"

#include <algorithm>
#include <cstdlib>

namespace vaelgrim {

std::string SystemLocale::codeOf(const std::string& locale) {
    const std::string name = locale.substr(0, locale.find_first_of("_.@"));
    if (name.empty() || name == "C" || name == "POSIX") return "";
    std::string code;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "";
        code += c;
    }
    return code;
}

std::vector<std::string> SystemLocale::languageCodes(const Env& env) {
    auto value = [&](const char* name) {
        const char* v = env(name);
        return std::string(v ? v : "");
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = value(name);
        // A variable set to an empty text counts as unset.
        if (!locale.empty()) break;
    }
    const std::string own = codeOf(locale);
    if (own.empty()) return {};
    std::vector<std::string> codes;
    auto add = [&](const std::string& code) {
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    };
    const std::string list = value("LANGUAGE");
    // The last entry has no colon, so its end is clamped to the size; the next start then passes
    // the size and ends the loop.
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(':', at), list.size());
        add(codeOf(list.substr(at, end - at)));
        at = end + 1;
    }
    // Added last, as the fallback; add() skips it when LANGUAGE already named it.
    add(own);
    return codes;
}

std::vector<std::string> SystemLocale::languageCodes() {
    return languageCodes([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

} // namespace vaelgrim
