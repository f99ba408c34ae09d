#pragma once

#include "data/TestDatabase.h"
#include "shell/mainRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace vaelgrim::test {

// The shipped English texts as the game's texts, read once per test program; false
// (with the reason reported once) when they do not parse.
inline bool englishTexts() {
    static const bool ok = [] {
        std::string error;
        const bool parsed = LanguageTexts::parse(readFile(dataDir() / "Languages" / "English.xml"),
                                                 mainRoot::LanguageSettings, &error);
        if (!parsed) ADD_FAILURE() << error;
        return parsed;
    }();
    return ok;
}

} // namespace vaelgrim::test
