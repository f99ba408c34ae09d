/*
 * Feeds languageCodes a made-up environment through a lookup callback, so the machine's real
 * variables have no influence. Each table row pairs some variables with the codes expected, in
 * order of preference.
 */
#include "platform/core/SystemLocale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using vaelgrim::SystemLocale;

TEST(SystemLocale, ReadsTheLanguagesTheEnvironmentAsksFor) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL beats LC_MESSAGES, which beats LANG, and LANGUAGE goes ahead of the winner. With LANG
    // ru_RU and LANGUAGE ":x-1:EN" the empty entry and x-1 drop out, EN is lowered and ru follows:
    // en, ru.
    struct Case {
        Env env;
        std::vector<std::string> codes;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "ru_RU.UTF-8"}}, {"ru"}},
        {{{"LANG", "en_GB.UTF-8@euro"}}, {"en"}},
        {{{"LANG", "de"}}, {"de"}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, {"en"}},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LC_ALL", "de_DE"}}, {"de"}},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, {"ru"}}, // empty counts as unset
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, {}},    // C wins and asks for nothing
        {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "uk:en_GB:ru"}}, {"uk", "en", "ru"}},
        {{{"LANG", "C"}, {"LANGUAGE", "ru"}}, {}}, // LANGUAGE is ignored under C
        {{{"LANG", "ru_RU"}, {"LANGUAGE", ":x-1:EN"}}, {"en", "ru"}},
        {{{"LANG", "../../etc_x"}}, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(SystemLocale::languageCodes([&](const char* name) -> const char* {
                      auto it = c.env.find(name);
                      // Null means unset, which the lookup keeps apart from a variable set to an
                      // empty string.
                      return it == c.env.end() ? nullptr : it->second.c_str();
                  }),
                  c.codes);
    }
}
