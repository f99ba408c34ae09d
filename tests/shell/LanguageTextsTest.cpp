/*
 * Checks how language files and the settings document are read, chosen and written. Texts are
 * parsed into a tree looked up by path, a loader picks the first usable file from the wanted
 * language, the default and the rest of the list, and the settings document falls back to built-in
 * defaults. Tests that touch files set the FileSystem roots first, since saving works only inside
 * the storage folder. Failed reads must leave either the earlier texts or the defaults, never
 * something half read.
 */
#include "shell/LanguageFiles.h"
#include "shell/LanguageTexts.h"
#include "shell/SettingsDocument.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vaelgrim;
using shelltest::TempDir;

namespace {

// A document that does not parse fails the test with the parser's message but does not stop it;
// the caller then gets empty texts.
LanguageTexts parsed(const char* xml) {
    LanguageTexts t;
    std::string err;
    EXPECT_TRUE(LanguageTexts::parse(xml, t, &err)) << err;
    return t;
}

} // namespace

TEST(LanguageTexts, ReadsGroupsKeysAndSubKeysWithoutComments) {
    LanguageTexts t = parsed(R"(<Objects>
        <Titles><!-- note --><Title44>
            Squad
        </Title44></Titles>
        <Objects><ID12><Title>Vitae</Title><Description>Life%nforce</Description></ID12></Objects>
        <HelpChapters><ID1>One</ID1><!-- skipped --><ID2><Title>Two</Title></ID2></HelpChapters>
    </Objects>)");
    EXPECT_EQ(t.get("Titles", "Title44"), "Squad");
    EXPECT_EQ(t.get("Objects", "ID12", "Title"), "Vitae");
    // One dotted path and separate arguments lead to the same text.
    EXPECT_EQ(t.get("Objects.ID12.Title"), "Vitae");
    // Unlike get, line turns %n into a real line break.
    EXPECT_EQ(t.line("Objects", "ID12", "Description"), "Life\nforce");
    const LanguageTexts::Node* chapters = t.node({"HelpChapters"});
    ASSERT_NE(chapters, nullptr);
    // The comment between the two chapters does not count as a child, so positions match the
    // written chapters.
    ASSERT_EQ(chapters->size(), 2u);
    EXPECT_EQ(chapters->at(1).name(), "ID2");
    // A chapter may hold its text directly, as ID1 does, or in sub-keys like this one.
    EXPECT_EQ(chapters->at(1).child("Title")->text(), "Two");
}

// Blanks at either end are dropped only when that run contains a line break. "\r\n  Squad   "
// loses its leading run but keeps the three blanks behind the word, and "  Squad\n" keeps the two
// in front. Captions such as " days" rely on this, as they are joined to a number.
TEST(LanguageTexts, BlanksOnATextsOwnLineStayLayoutLineBreaksGo) {
    struct Case {
        const char* held;
        const char* text;
    } cases[] = {
        {" days", " days"},
        {" \u0434\u043d.", " \u0434\u043d."},
        {"Squad:  ", "Squad:  "},
        {"\n      Squad\n    ", "Squad"},
        {"\r\n  Squad   ", "Squad   "},
        {"  Squad\n", "  Squad"},
        {"one%n two ", "one%n two "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(("<Objects><Titles><T>" + std::string(c.held) + "</T></Titles></Objects>").c_str())
                      .get("Titles", "T"),
                  c.text)
            << c.held;
}

TEST(LanguageTexts, MissingPathsReadAsEmpty) {
    LanguageTexts t = parsed("<Objects><Titles><Title1>A</Title1></Titles></Objects>");
    // In turn: an absent key, an absent group, a step below a plain text, an empty path and an
    // empty step in the middle. Each gives "" instead of an error.
    for (auto path : {"Titles.Title2", "Nope.Title1", "Titles.Title1.Sub", "", "Titles..Title1"})
        EXPECT_EQ(t.get(path), "") << path;
    EXPECT_EQ(t.get("Titles", "Title9"), "");
    EXPECT_EQ(t.get("Titles"), ""); // a group has no text of its own here
    EXPECT_EQ(LanguageTexts().get("Titles", "Title1"), "");
    EXPECT_TRUE(LanguageTexts().empty());
}

// Each pair fills the first place where its name occurs in the text, so the second %Squad stays,
// and a pair such as %Days that the text does not mention is ignored. Inserted values are not
// searched again: a squad named "%Days %HP" must not swallow the numbers meant for the later
// places.
TEST(LanguageTexts, FillReplacesFirstOccurrenceOnly) {
    EXPECT_EQ(LanguageTexts::fill("%Squad reached %Col:%Row, %Squad rests", {{"%Squad", "Bone<b>"}, {"%Col", "3"},
                                                                              {"%Row", "4"}, {"%Days", "9"}}),
              "Bone<b> reached 3:4, %Squad rests");
    // A value that spells a later placeholder stays as it was typed.
    EXPECT_EQ(LanguageTexts::fill("%Squad arrives in %Days days, %HP", {{"%Squad", "%Days %HP"}, {"%Days", "2"},
                                                                       {"%HP", "7"}}),
              "%Days %HP arrives in 2 days, 7");
    // The order of the pairs need not follow the order of the names in the text.
    EXPECT_EQ(LanguageTexts::fill("%A%B", {{"%B", "%A"}, {"%A", "x"}}), "x%A");
    // Breaks in a row and at the end count one by one.
    EXPECT_EQ(LanguageTexts::lineBreaks("a%nb%n%n"), "a\nb\n\n");
}

TEST(LanguageTexts, FailedParseLeavesTextsAsTheyWere) {
    LanguageTexts t = parsed("<Objects><A><B>kept</B></A></Objects>");
    std::string err;
    // The target already holds a text, so the check at the end shows that a failed parse did not
    // clear or half fill it.
    EXPECT_FALSE(LanguageTexts::parse("<Objects><A>", t, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(LanguageTexts::loadFile("/nonexistent/x.xml", t, &err));
    EXPECT_EQ(t.get("A", "B"), "kept");
}

// Names come back without their extension. Listing does not look inside the files, so Broken is
// offered although it cannot be loaded.
TEST(LanguageFiles, ListsOnlyLowerCaseXmlSorted) {
    shelltest::useRoots(shelltest::fixtures(), "/nonexistent-storage");
    EXPECT_EQ(LanguageFiles::list(shelltest::fixtures() + "/Languages/"),
              (std::vector<std::string>{"Broken", "English", "Russian"}));
    EXPECT_TRUE(LanguageFiles::list("/nonexistent/").empty());
}

// A name must match a listed one exactly, including case. This also keeps out names with path
// parts, which would otherwise lead to a file outside the language folder.
TEST(LanguageFiles, OnlyPlainListedNamesAreUsable) {
    const std::vector<std::string> listed{"English", "Russian"};
    EXPECT_TRUE(LanguageFiles::isUsable("English", listed));
    for (auto bad : {"", "..", "../English", "English/../Russian", "/etc/passwd", "Upper", "english"})
        EXPECT_FALSE(LanguageFiles::isUsable(bad, listed)) << bad;
}

// The wanted language is tried first, then the default, then the listed ones in order. With
// Klingon and Broken both failing there are two errors, and English is the first good name in
// Broken, English, Russian; Broken adds no third error.
TEST(LanguageFiles, FallsBackToDefaultThenAnyListedThenEmpty) {
    const std::string dir = shelltest::fixtures() + "/Languages/";
    TempDir empty;
    shelltest::useRoots(shelltest::fixtures(), empty.str());
    struct Case {
        const char* wanted;
        const char* def;
        const char* chosen;
        size_t errors;
    } cases[] = {
        {"English", "Russian", "English", 0},
        {"Broken", "Russian", "Russian", 1},     // malformed file
        {"Klingon", "Russian", "Russian", 1},    // not listed
        {"../Languages/English", "Russian", "Russian", 1},
        {"Klingon", "Broken", "English", 2},     // default fails too: first good listed one
    };
    for (const Case& c : cases) {
        LanguageFiles::Choice got = LanguageFiles::load(dir, c.wanted, c.def);
        EXPECT_EQ(got.language, c.chosen) << c.wanted;
        EXPECT_EQ(got.errors.size(), c.errors) << c.wanted;
        // Looks up a real text, to show that the file was loaded and not only named.
        EXPECT_FALSE(got.texts.get("MainMenu", "quitButton").empty()) << c.wanted;
    }
    // An empty folder fails both the wanted and the default language, which leaves empty texts and
    // no name but still two errors.
    LanguageFiles::Choice none = LanguageFiles::load(empty.str() + "/", "English", "Russian");
    EXPECT_EQ(none.language, "");
    EXPECT_TRUE(none.texts.empty());
    EXPECT_EQ(none.errors.size(), 2u);
}

TEST(LanguageFiles, AFileWithoutTheGamesTextsFallsBackLikeABrokenOne) {
    TempDir app, storage;
    shelltest::useRoots(app.str(), storage.str());
    const std::filesystem::path dir = app.path() / "Languages";
    std::filesystem::create_directories(dir);
    // The only usable file in the folder, so each fallback must end here.
    std::filesystem::copy_file(shelltest::fixtures() + "/Languages/English.xml", dir / "English.xml");
    // All of these are well-formed XML but lack the main menu's texts, so parsing alone is not
    // enough for a file to be accepted. The third puts a megabyte of text straight into the root.
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"EmptyRoot", "<Objects/>"},
        {"ForeignRoot", "<Settings><Sounds>100</Sounds><Music>100</Music></Settings>"},
        {"OneText", "<Objects>" + std::string(1 << 20, 'x') + "</Objects>"},
        {"NoMenu", "<Objects><Buttons><Button7>Close</Button7></Buttons></Objects>"},
    };
    // All files are written before the first load, so each case sees the same list. The temporary
    // stream closes at the end of its statement, which flushes the file.
    for (const Case& c : cases) std::ofstream(dir / (std::string(c.name) + ".xml")) << c.xml;
    for (const Case& c : cases) {
        LanguageFiles::Choice got = LanguageFiles::load(dir.string() + "/", c.name, "English");
        EXPECT_EQ(got.language, "English") << c.name;
        ASSERT_EQ(got.errors.size(), 1u) << c.name;
        // The error has to name the file that was passed over.
        EXPECT_NE(got.errors[0].find(std::string(c.name) + ".xml"), std::string::npos) << got.errors[0];
        EXPECT_EQ(got.texts.get("MainMenu", "newGameButton"), "New Game") << c.name;
    }
}

TEST(SettingsDocument, DefaultDocumentRoundTrips) {
    TempDir dir;
    shelltest::useRoots(shelltest::fixtures(), dir.str());
    const auto file = dir.path() / "Settings.xml";
    // A new document already holds the defaults, so it can be saved without a load.
    SettingsDocument s;
    EXPECT_EQ(s.language(), "Russian");
    ASSERT_TRUE(s.save(file.string()));
    const std::string text = shelltest::readFile(file);
    // rfind from position 0 matches only at the very start, so the text must begin with the root
    // element.
    EXPECT_EQ(text.rfind("<Settings>", 0), 0u) << "no declaration expected: " << text;
    EXPECT_NE(text.find("\n  <mainRoot.mainSettings>\n    <Skin>Classic</Skin>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Graphics>\n    <Quality>3</Quality>\n    <FPS>0</FPS>\n    <Windowed>0</Windowed>"),
              std::string::npos);
    SettingsDocument back;
    EXPECT_EQ(back.load(file.string()), SettingsDocument::LoadResult::Loaded);
    EXPECT_EQ(back.language(), "Russian");
}

// The language is taken from the first child of the root, whatever that child is called. Here that
// is Other, so its trimmed "English" wins over the element with the usual name, and setLanguage
// changes Other as well.
TEST(SettingsDocument, FirstChildIsFoundByPositionForReadAndWrite) {
    TempDir dir;
    shelltest::useRoots(shelltest::fixtures(), dir.str());
    const auto file = dir.path() / "Settings.xml";
    shelltest::writeFile(file, "<Settings><Other><Language> English </Language></Other>"
                               "<mainRoot.mainSettings><Language>Russian</Language></mainRoot.mainSettings></Settings>");
    SettingsDocument s;
    ASSERT_EQ(s.load(file.string()), SettingsDocument::LoadResult::Loaded);
    EXPECT_EQ(s.language(), "English");
    s.setLanguage("Russian");
    EXPECT_EQ(s.language(), "Russian");
    // The second element also reads "Russian", but that is its old value; the write went to the
    // first child.
    EXPECT_EQ(s.document().root().path({"mainRoot.mainSettings", "Language"}).text(), "Russian");
    EXPECT_EQ(s.document().root().child(0).name(), "Other");
}

TEST(SettingsDocument, BadFilesGiveTheDefaultsInMemory) {
    TempDir dir;
    shelltest::useRoots(shelltest::fixtures(), dir.str());
    const auto file = dir.path() / "Settings.xml";
    struct Case {
        const char* text;
        SettingsDocument::LoadResult result;
    } cases[] = {{"", SettingsDocument::LoadResult::Malformed},
                 {"<Settings><mainRoot.mainSettings>", SettingsDocument::LoadResult::Malformed},
                 {"<Settings/>", SettingsDocument::LoadResult::Malformed}};
    for (const Case& c : cases) {
        shelltest::writeFile(file, c.text);
        SettingsDocument s;
        // Set to something other than the default first, so that "Russian" afterwards shows that
        // the failed load put the defaults back.
        s.setLanguage("English");
        std::string err;
        EXPECT_EQ(s.load(file.string(), &err), c.result) << c.text;
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(s.language(), "Russian") << c.text;
    }
    SettingsDocument s;
    // An absent file is told apart from one that exists but cannot be read, so a caller can treat
    // a first start differently from an error.
    EXPECT_EQ(s.load((dir.path() / "none.xml").string()), SettingsDocument::LoadResult::Missing);
    EXPECT_EQ(s.load(dir.str()), SettingsDocument::LoadResult::Unreadable); // a directory
    EXPECT_FALSE(s.save("/Settings.xml")); // outside the storage folder
}

namespace {
// Wraps the inner text in the given number of elements: depth 2 around "x" gives <a><a>x</a></a>.
// All tags share one name, so the closing tags need no order.
std::string nestedXml(std::size_t depth, const std::string& inner) {
    std::string open, close;
    for (std::size_t i = 0; i < depth; ++i) open += "<a>", close += "</a>";
    return open + inner + close;
}
} // namespace

TEST(SettingsDocument, DeepFilesAreRefusedByTheLanguageAndSettingsReaders) {
    // Deep enough to run any recursive reader out of stack.
    const std::string deep = "<Objects>" + nestedXml(100000, "x") + "</Objects>";
    LanguageTexts t;
    std::string err;
    EXPECT_FALSE(LanguageTexts::parse(deep, t, &err));
    // The message must mention the nesting, so a refusal for another reason does not pass.
    EXPECT_NE(err.find("nested more than"), std::string::npos) << err;

    TempDir dir;
    shelltest::useRoots(shelltest::fixtures(), dir.str());
    const auto file = dir.path() / "Settings.xml";
    shelltest::writeFile(file, deep);
    SettingsDocument s;
    EXPECT_EQ(s.load(file.string(), &err), SettingsDocument::LoadResult::Malformed);
    EXPECT_NE(err.find("nested more than"), std::string::npos) << err;
}

TEST(SettingsDocument, DeepSettingsAreWrittenBackAtAboutTheirOwnSize) {
    TempDir dir;
    shelltest::useRoots(shelltest::fixtures(), dir.str());
    const auto file = dir.path() / "Settings.xml";
    std::string text = "<Settings><m><Language>Russian</Language></m>";
    // Each branch is 421 characters long. Two blanks per level on a line for each tag would add
    // about 7,200 blanks to it, far beyond the limit of twice the input checked below.
    for (int i = 0; i < 200; ++i) text += nestedXml(60, "1");
    text += "</Settings>";
    shelltest::writeFile(file, text);
    SettingsDocument s;
    ASSERT_EQ(s.load(file.string()), SettingsDocument::LoadResult::Loaded);
    s.setLanguage("English");
    ASSERT_TRUE(s.save(file.string()));
    const std::string written = shelltest::readFile(file);
    EXPECT_LT(written.size(), 2 * text.size()) << "indentation grows with the square of the depth";
    // Read again, to show that the shorter layout is still a document with the changed language.
    SettingsDocument back;
    ASSERT_EQ(back.load(file.string()), SettingsDocument::LoadResult::Loaded);
    EXPECT_EQ(back.language(), "English");
}
