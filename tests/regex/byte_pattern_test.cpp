/*
 * Tests the byte route of the regex engine. It checks which patterns FindsTheSameInBytes accepts,
 * and that each accepted pattern gives a RegexMatcher the same counts, texts and positions as the
 * same pattern wrapped in a non-capturing group. It also checks that no code page 936 character
 * matches an ASCII letter when case is ignored, and how LeadingLiteral finds its literal in bytes.
 */
#include "catalog/list_page.h"
#include "regex/byte_pattern.h"
#include "regex/leading_literal.h"
#include "regex/regex_matcher.h"
#include "regex/regex_service.h"
#include "text/codepage.h"
#include "text/primitives.h"
#include "tools/sample-site/catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The list pattern runs over a page's code page 936 bytes, not over its UTF-16 form: the two
// must give the same rows, texts and positions.
namespace kinovra {
namespace {

using sample_site::ListBlockHtml;

// The accepted patterns start with a space or CR and follow each dot group with a literal that
// does not start with a letter. The rejected ones cover an empty pattern and a first character
// that is a letter or '@', bytes that can be the second byte of a double-byte character, as a case
// of the next test builds. They also cover a group followed by a letter, by another group or by
// nothing, a non-capturing or unclosed group, a class, an escape, an alternation, a quantifier and
// a non-ASCII character.
TEST(BytePattern, OnlyLiteralsAndDotGroupsThatStartBelowTheLettersRunOverBytes)
{
    struct Case
    {
        std::u16string pattern;
        bool bytes;
    };
    const Case cases[] = {
        { GbkToUtf16(kListRowPattern), true },
        { u" <a>(.*?)</a>", true },
        { u"\r\n(.+)\"(.*)<(.+?)=", true },
        { u"", false },
        { u"abc", false },
        { u"@b", false },
        { u" (.*?)x", false },
        { u" (.*?)(.*?)<", false },
        { u" (.*?)", false },
        { u" (?:.*?)<", false },
        { u" (.*?<", false },
        { u" [a]", false },
        { u" a\\.", false },
        { u" a|b", false },
        { u" a*", false },
        { u" \u4E2D", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToGbk(c.pattern).str());
        EXPECT_EQ(FindsTheSameInBytes(c.pattern), c.bytes);
    }
}

// Everything a matcher gives for its run.
std::vector<std::string> Everything(RegexMatcher& matcher)
{
    // Starts with the match and group counts, then gives groups 0 to 4 of each match with their
    // positions; groups past a pattern's own read as empty text at -1, so the fixed bound also
    // serves patterns with fewer groups.
    std::vector<std::string> seen{ std::to_string(matcher.MatchCount()),
        std::to_string(matcher.SubMatchCount()) };
    for (int match = 1; match <= matcher.MatchCount(); ++match) {
        for (int group = 0; group <= 4; ++group) {
            int position = 0;
            const Text text = group == 0 ? matcher.MatchText(match, &position)
                                         : matcher.SubMatchText(match, group, &position);
            seen.push_back(text.str() + " @" + std::to_string(position));
        }
    }
    return seen;
}

TEST(BytePattern, ListPatternFindsTheSameInBytesAsInUtf16)
{
    const auto gbk = [](const std::string& utf8) { return Utf8ToGbk(Text(utf8)).str(); };
    // ListBlockHtml puts fields into ASCII markup as they are: given code page 936 fields, it gives
    // a code page 936 block.
    const sample_site::ListRow plain{ "/?m=vod-detail-id-1.html", gbk("流浪地球"), gbk("科幻片"),
        "2024-03-01" };
    struct Case
    {
        const char* what;
        std::string gbkPage;
    };
    const Case cases[] = {
        { "plain blocks after Chinese text",
            gbk("中文页首 ") + ListBlockHtml(plain) + ListBlockHtml(plain) },
        { "tags in capitals and fullwidth letters",
            gbk("   <UL>\r\n    <LI><SPAN CLASS=\"tt\"></SPAN><SPAN CLASS=\"XING_VB4\"><A "
                "HREF=\"/Ａｂ\" TARGET=\"_blank\">ＡＢ</A></SPAN> <SPAN "
                "CLASS=\"xing_vb5\">ａ</SPAN> "
                "<SPAN CLASS=\"xing_vb6\">Ｚ</SPAN></LI>\r\n   </UL> \r\n") },
        // Double-byte characters whose second bytes are '@', 'a' and '_'.
        { "second bytes in the ASCII range",
            ListBlockHtml({ "/x", "\x81\x40\x81\x61\x81_", "c", "t" }) },
        // A lead byte right before a quote or a tag: the conversion reads it alone.
        { "lone lead bytes before the markup",
            ListBlockHtml({ "/x\x81", "n\xFE", "c", "t" }) + ListBlockHtml(plain) },
        { "pairs that are no character", ListBlockHtml({ "/\xA1\x41", "\x81\xFF", "c", "t" }) },
        { "euro sign and a lone last byte", ListBlockHtml({ "/x", "\x80", "c", "t" }) + "\x81" },
        { "blocks that do not match around one that does",
            "   <ul>\r\n    <li>\r\n   </ul> \r\n" + ListBlockHtml(plain) + "   <ul>\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Text page(c.gbkPage);
        RegexMatcher bytes;
        ASSERT_TRUE(bytes.Create(kListRowPattern, page));
        RegexMatcher utf16;
        // The same pattern in a group no longer runs over bytes.
        ASSERT_TRUE(utf16.Create(ConcatText({ Gbk("(?:"), kListRowPattern, Gbk(")") }), page));
        // At least one row must be found, so two empty runs cannot pass as equal.
        EXPECT_GE(bytes.MatchCount(), 1);
        EXPECT_EQ(Everything(bytes), Everything(utf16));
    }
}

TEST(BytePattern, PatternsOfLiteralsAloneFindEveryOccurrence)
{
    struct Case
    {
        const char* pattern;
        std::string gbkPage;
    };
    // Three tabs in a run of 28 after a '#' occur nine times without overlap; ' aB' matches in
    // either case, once just after two bytes above 0x7F; '<' matches at each of three adjacent
    // places.
    const Case cases[] = {
        { "\t\t\t", "#" + std::string(28, '\t') + "()" },
        { " aB", " ab AB\xD6\xD0 ab" },
        { "<", "<<<" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        RegexMatcher bytes;
        ASSERT_TRUE(bytes.Create(Gbk(c.pattern), Text(c.gbkPage)));
        RegexMatcher utf16;
        ASSERT_TRUE(utf16.Create(Gbk(std::string("(?:") + c.pattern + ")"), Text(c.gbkPage)));
        EXPECT_GE(bytes.MatchCount(), 3);
        EXPECT_EQ(Everything(bytes), Everything(utf16));
    }
}

TEST(BytePattern, NoCodePage936CharacterFoldsOntoAnAsciiLetter)
{
    // Every character the code page holds beyond ASCII, one after another.
    std::string all;
    // Lead bytes 0x80 to 0xFE with second bytes 0x40 to 0xFE: 127 times 191 pairs.
    for (int lead = 0x80; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            all += std::string{ static_cast<char>(lead), static_cast<char>(trail) };
    }
    RegexService regex;
    regex.SetIgnoreCase(true);
    regex.SetGlobal(true);
    regex.SetPattern(u"[a-z]");
    std::u16string units;
    for (const char16_t unit : GbkToUtf16(Text(all))) {
        // Only non-ASCII units are kept. A pair the conversion cannot read becomes U+FFFD, and a
        // byte it reads alone can leave the next byte as ASCII, even a letter, which [a-z] would
        // match.
        if (unit >= 0x80 && unit != 0xFFFD)
            units += unit;
    }
    // Guards against a conversion that yields few characters, which would let the zero-match check
    // pass on almost nothing.
    EXPECT_GT(units.size(), 21000U);
    const auto matches = regex.Execute(units);
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->Count(), 0U);
}

// Find gives the byte index of the first occurrence at or after from, or npos; with ignoreCase,
// only ASCII letters are folded.
TEST(LeadingLiteral, FindsEachOccurrenceFoldingLettersOnly)
{
    struct Case
    {
        const char* literal;
        bool ignoreCase;
        std::string subject;
        std::size_t from;
        std::size_t found;
    };
    constexpr std::size_t npos = std::string::npos;
    // A from past an occurrence's start skips it, and a from beyond the subject's end gives npos.
    // A partial occurrence at the start does not hide a full one two bytes later, and the long
    // literal must match in full, last character included.
    const Case cases[] = {
        { " <ul>", true, "x <UL> <ul>", 0, 1 },
        { " <ul>", false, "x <UL> <ul>", 0, 6 },
        { " <ul>", true, "x <UL> <ul>", 2, 6 },
        { " <ul>", true, "x <ul", 0, npos },
        { " <ul>", true, " <ul>", 0, 0 },
        { " <ul>", true, " <ul>", 1, npos },
        { " <ul>", true, " <ul>", 6, npos },
        // '<' folds onto no other byte, 'u' only onto 'U'.
        { " <ul>", true, " \x1Cul> <\x55l>", 0, 5 },
        { " <ul>", true, " <\x75\xD5> <ul>", 0, 5 },
        { "\r\n  <a", true, "\r\n\r\n  <A", 0, 2 },
        { "a0b1c2d3e4f5g6h7i8", true, "A0B1C2D3E4F5G6H7I8a0b1", 0, 0 },
        { "a0b1c2d3e4f5g6h7i8", true, "A0B1C2D3E4F5G6H7I9a0b1", 0, npos },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.literal << "\" in \"" << c.subject << '"');
        EXPECT_EQ(LeadingLiteral(c.literal, c.ignoreCase).Find(c.subject, c.from), c.found);
    }
}

} // namespace
} // namespace kinovra
