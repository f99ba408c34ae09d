/*
 * Covers parsing, navigating, building and writing XML through XmlDocument and the XmlElement
 * handles it gives out. Documents are either parsed from text or built with create and
 * appendChild, and the written form is parsed again to show that nothing is lost. The failure
 * cases check that a refused parse reports its reason and leaves the document without a root.
 */
#include "platform/core/XmlDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vaelgrim;
using testing::HasSubstr;

TEST(XmlDocument, ReadsByNameAndPositionIgnoringComments) {
    XmlDocument doc;
    // The text opens with a UTF-8 byte order mark, which parse has to skip. Title44 mixes plain
    // text with a CDATA section: the two are joined and the outer white space is trimmed, while
    // the space after "of" stays.
    ASSERT_TRUE(
        doc.parse("\xEF\xBB\xBF<Objects>\n"
                  "  <!-- shipped texts -->\n"
                  "  <Titles>\n    <Title44>\n      Crypt of <![CDATA[<Bones>]]>  \n    </Title44>\n"
                  "    <Title45>a<!-- x -->b</Title45>\n  </Titles>\n"
                  "  <Objects><ID12 kind=\"vitae\"><Title> Vitae </Title><Description/></ID12></Objects>\n"
                  "</Objects>")
            .ok);
    XmlElement root = doc.root();
    EXPECT_EQ(root.name(), "Objects");
    // The comment before Titles is not an element, so positions count Titles as 0 and Objects as
    // 1.
    EXPECT_EQ(root.childCount(), 2u);
    EXPECT_EQ(root.child(0).name(), "Titles");
    EXPECT_EQ(root.child(std::size_t{1}).name(), "Objects");
    // An index past the end gives an element that tests false, so a caller can check it before
    // use.
    EXPECT_FALSE(root.child(2));
    EXPECT_EQ(root.child("Titles").child("Title44").text(), "Crypt of <Bones>");
    EXPECT_EQ(root.path({"Titles", "Title45"}).text(), "ab");
    EXPECT_EQ(root.path({"Objects", "ID12", "Title"}).text(), "Vitae");
    EXPECT_EQ(root.path({"Objects", "ID12"}).attribute("kind"), "vitae");
    EXPECT_EQ(root.path({"Objects", "ID12"}).childCount("Title"), 1u);
    // Missing steps read as empty, however deep.
    EXPECT_EQ(root.path({"Nope", "Deeper", "Title"}).text(), "");
    EXPECT_EQ(root.child("Nope").childCount(), 0u);
}

TEST(XmlDocument, WritesIndentedWithoutDeclarationAndReadsBack) {
    XmlDocument doc = XmlDocument::create("Settings");
    XmlElement main = doc.root().appendChild("mainRoot.mainSettings");
    main.appendChild("Skin", "Classic");
    main.appendChild("Language", "Russian & <friends>");
    main.appendChild("Autosave");
    doc.root().appendChild("Sounds").appendChild("Music", "100");
    const std::string text = doc.toString();
    EXPECT_EQ(text, "<Settings>\n"
                    "  <mainRoot.mainSettings>\n"
                    "    <Skin>Classic</Skin>\n"
                    "    <Language>Russian &amp; &lt;friends&gt;</Language>\n"
                    "    <Autosave />\n"
                    "  </mainRoot.mainSettings>\n"
                    "  <Sounds>\n"
                    "    <Music>100</Music>\n"
                    "  </Sounds>\n"
                    "</Settings>\n");

    XmlDocument back;
    ASSERT_TRUE(back.parse(text).ok);
    EXPECT_EQ(back.root().child(0).child("Language").text(), "Russian & <friends>");
    // Writing what was just read must give the same bytes, so the indentation added by toString
    // may not come back as text.
    EXPECT_EQ(back.toString(), text);

    XmlElement lang = back.root().child(0).child("Language");
    // lang is a handle into back's tree, so the change shows when the element is looked up afresh.
    lang.setText("English");
    EXPECT_EQ(back.root().child(0).child("Language").text(), "English");
    EXPECT_TRUE(back.root().removeChild(back.root().child("Sounds")));
    EXPECT_EQ(back.root().childCount(), 1u);
}

TEST(XmlDocument, ParseErrorsNameTheirPlace) {
    // Starting with a root lets the test see that a failed parse also drops the earlier content.
    XmlDocument doc = XmlDocument::create("scores");
    // The date element is still open when ID1 closes, both on the second line.
    Status s = doc.parse("<scores>\n  <ID1><date>x</ID1>\n</scores>");
    EXPECT_FALSE(s.ok);
    EXPECT_THAT(s.error, HasSubstr("line 2"));
    EXPECT_FALSE(doc.root());
    EXPECT_FALSE(doc.parse("").ok);
    EXPECT_FALSE(doc.parse("<!-- only a comment -->").ok);
    // Building on an empty document does nothing instead of crashing.
    EXPECT_FALSE(doc.root().appendChild("ID1"));
}

TEST(XmlDocument, RefusesNestingDeeperThanItsLimit) {
    // A depth of 2 gives <a><a>x</a></a>, so the text sits inside exactly that many elements.
    auto nested = [](std::size_t depth) {
        std::string open, close;
        for (std::size_t i = 0; i < depth; ++i) open += "<a>", close += "</a>";
        return open + "x" + close;
    };
    XmlDocument doc;
    EXPECT_TRUE(doc.parse(nested(XmlDocument::kMaxDepth)).ok);
    EXPECT_EQ(doc.depth(), XmlDocument::kMaxDepth);
    // One level too many checks the exact bound; the huge depth checks that the refusal itself
    // copes with very deep input.
    for (std::size_t depth : {XmlDocument::kMaxDepth + 1, std::size_t{100000}}) {
        Status s = doc.parse(nested(depth));
        EXPECT_FALSE(s.ok) << depth;
        EXPECT_THAT(s.error, HasSubstr("nested more than 64 levels")) << depth;
        EXPECT_FALSE(doc.root());
    }
}
