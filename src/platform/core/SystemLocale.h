#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vaelgrim {

// The languages the user's environment asks for, as lower-case ISO 639 codes ("ru",
// "en"), most wanted first. The locale in force is the first set one of LC_ALL,
// LC_MESSAGES and LANG; GNU's LANGUAGE list goes before it, and is ignored, like the
// rest, when that locale is "C" or "POSIX" (no language asked for at all).
class SystemLocale {
public:
    using Env = std::function<const char*(const char*)>;
    static std::vector<std::string> languageCodes(const Env& env);
    static std::vector<std::string> languageCodes(); // the process environment

    // "ru_RU.UTF-8@euro" -> "ru"; "" for "C", "POSIX" and anything without letters.
    static std::string codeOf(const std::string& locale);
};

} // namespace vaelgrim
