/*
 * Checks the reader of the help file: how sections become topics, how a topic is found by number
 * or id, and how HTML becomes plain text. The first tests use well-formed input with exact
 * expectations. The later ones feed it damaged markup, odd character references, cut-off files and
 * random bytes, where the point is that reading ends in a sensible result.
 */
#include "about/HelpDocument.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace velmora {
namespace {

// Mixes the spellings the reader has to accept: upper-case tags, single quotes, an unquoted id, a
// heading with an attribute and inner tags. It has five section tags, one of them in a comment, so
// four topics are expected. Changing it affects the exact values in the first test and the limit
// in the last one.
const char* const kSmallFile = R"(<!DOCTYPE html><html><head><title>Test &amp; Help</title></head>
<body>
<!-- <section id="commented" data-topic="99"><h2>Not a topic</h2></section> -->
<section id="intro" data-keywords="概要, start,概要、検索"><h2>はじめに</h2><p>Welcome.</p></section>
<SECTION data-topic='21' id=search><h2 class="x">検索 <b>ダイアログ</b></h2><p>本文</p></SECTION>
<section data-topic="32"><h2>基本設定</h2></section>
<section data-topic="21" id="second-21"><h2>Duplicate</h2></section>
</body></html>)";

TEST(HelpDocumentTest, ReadsTopicsWithNumbersIdsTitlesAndKeywords) {
    HelpDocument document = HelpDocument::Parse(kSmallFile);
    EXPECT_EQ(document.Title(), "Test & Help");
    ASSERT_EQ(document.Topics().size(), 4u);

    const HelpTopic& intro = document.Topics()[0];
    EXPECT_EQ(intro.id, "intro");
    EXPECT_EQ(intro.number, -1);
    EXPECT_EQ(intro.title, "はじめに");
    // Both "," and "、" separate keywords, blanks around them are trimmed, and the second 概要 is
    // dropped while the order stays.
    EXPECT_EQ(intro.keywords, (std::vector<std::string>{"概要", "start", "検索"}));

    const HelpTopic* search = document.FindNumber(21);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->id, "search"); // the first of two sections numbered 21
    EXPECT_EQ(search->title, "検索 ダイアログ");
    // The body keeps the markup between the section's tags, heading included, while the title and
    // the plain text have lost it.
    EXPECT_EQ(search->body, "<h2 class=\"x\">検索 <b>ダイアログ</b></h2><p>本文</p>");
    EXPECT_EQ(search->plainText, "検索 ダイアログ 本文");

    const HelpTopic* basic = document.FindNumber(32);
    ASSERT_NE(basic, nullptr);
    // A section without an id gets one made from its number, and FindId must know it as well.
    EXPECT_EQ(basic->id, "topic-32");
    EXPECT_EQ(document.FindId("topic-32"), basic);

    EXPECT_EQ(document.FindNumber(99), nullptr);
    // The section "intro" carries -1 for having no number, yet a search for -1 must not return it.
    EXPECT_EQ(document.FindNumber(-1), nullptr);
    EXPECT_EQ(document.FindId(""), nullptr);
    EXPECT_EQ(document.FindId("commented"), nullptr);
}

TEST(HelpDocumentTest, TakesOnlyPlainDecimalTopicNumbers) {
    const struct {
        const char* attribute;
        int number;
    } cases[] = {
        {"21", 21},  {" 60 ", 60}, {"0", 0},           {"2147483647", 2147483647},
        {"-1", -1},  {"+5", -1},   {"2147483648", -1}, {"99999999999999999999", -1},
        {"12a", -1}, {"", -1},     {"0x15", -1},       {"２１", -1},
    };
    for (const auto& c : cases) {
        std::string html = std::string("<section data-topic=\"") + c.attribute + "\"></section>";
        HelpDocument document = HelpDocument::Parse(html);
        // A number that cannot be read costs the section its number, not its place among the
        // topics.
        ASSERT_EQ(document.Topics().size(), 1u) << c.attribute;
        EXPECT_EQ(document.Topics()[0].number, c.number) << c.attribute;
    }
}

TEST(HelpDocumentTest, DamagedSectionsEndWhereTheFileLetsThemEnd) {
    // An unclosed section ends at the next one; the last runs to the end of the file.
    HelpDocument open = HelpDocument::Parse("<section id=a><h2>A</h2>text a<section id=b>text b");
    ASSERT_EQ(open.Topics().size(), 2u);
    EXPECT_EQ(open.Topics()[0].plainText, "A text a");
    EXPECT_EQ(open.Topics()[1].plainText, "text b");
    EXPECT_EQ(open.Topics()[1].title, "b"); // no heading: the id stands in

    // A tag that never closes takes the rest of the file with it.
    HelpDocument cut = HelpDocument::Parse("<section id=a>A</section><section id=\"b>B</section>");
    ASSERT_EQ(cut.Topics().size(), 1u);
    EXPECT_EQ(cut.Topics()[0].id, "a");

    // A comment that never closes hides everything after it.
    EXPECT_TRUE(HelpDocument::Parse("<!-- <section id=a></section>").Topics().empty());
    // Words that only begin like the tag are not sections.
    EXPECT_TRUE(HelpDocument::Parse("<sections id=a></sections><sectionx>").Topics().empty());
}

TEST(HelpDocumentTest, PlainTextDropsTagsAndDecodesReferences) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>a</p><p>b</p>", "a b"},
        {"<kbd>F1</kbd>キー", "F1キー"},
        {"Ve<b>l</b>mora", "Velmora"},
        {"  many \n\t blanks  ", "many blanks"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &apos;", "<tag> & \"q\" '"},
        {"&#65;&#x42;&#x3042;", "ABあ"},
        {"&#0; &#x110000; &#xD800; &bogus; & alone", "&#0; &#x110000; &#xD800; &bogus; & alone"},
        {"a<!-- hidden -->b", "ab"},
        {"x <a href=\"#y\" title='>'>link</a>", "x link"},
        {"cut <p", "cut"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpDocument::PlainText(c.html), c.text) << c.html;
    }
}

TEST(HelpDocumentTest, AnyBytesReadWithoutFailing) {
    // Every prefix of a good file, and random bytes made of the characters that matter to the
    // reader: nothing may crash or read outside the text (the sanitizer build watches).
    const std::string good = kSmallFile;
    // The bound is inclusive, so both the empty text and the whole file are read. Cutting the file
    // can take sections away but not add one, hence the limit of 4.
    for (size_t length = 0; length <= good.size(); ++length) {
        HelpDocument document = HelpDocument::Parse(std::string_view(good).substr(0, length));
        EXPECT_LE(document.Topics().size(), 4u);
    }
    // Made of pieces of tags, attributes and references, so that random picks form near-valid
    // markup far more often than uniform bytes would. The value 0xFF does not occur in valid
    // UTF-8.
    const std::string alphabet =
        "<>/=\"'&#;x0123456789 sectionSECTIONh2id-data-topic!-\xE3\x80\x81\xFF";
    // A fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 199, so empty input turns up here too.
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes) {
            c = alphabet[random() % alphabet.size()];
        }
        HelpDocument document = HelpDocument::Parse(bytes);
        for (const HelpTopic& topic : document.Topics()) {
            // A body is a part of the input, so one longer than the input would mean the reader
            // ran past its end or copied something twice.
            EXPECT_LE(topic.body.size(), bytes.size());
        }
    }
}

} // namespace
} // namespace velmora
