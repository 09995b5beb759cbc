/*
 * Checks the code page conversions: UTF-8 to GBK directly and by way of UTF-16, the cleaning of
 * GBK bytes, the UTF-16LE byte forms that DecodeToWide gives and EncodeFromWide reads, the
 * crossings between GBK, UTF-16 and UTF-8, every double-byte pair in one pass, and several threads
 * converting at once. Where two routes must give the same bytes, each table case runs through
 * both, so the direct converter and the general one are held to one answer.
 */
#include "tests/support/texts.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kinovra {
namespace {

// Unlike T, which stops at the first zero byte, this keeps every byte of the view, so UTF-16 units
// can hold zero high bytes and a closing zero unit.
Bytes B(std::string_view bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

TEST(Utf8ToGbkTest, ConvertsKnownCharactersAndReplacesTheRest)
{
    struct Case
    {
        std::string_view utf8;
        std::string_view gbk;
    };
    const Case cases[] = {
        { "", "" },
        { "plain <a href=\"/x?y=1\">ASCII</a>\r\n", "plain <a href=\"/x?y=1\">ASCII</a>\r\n" },
        { "\xE4\xB8\xAD", "\xD6\xD0" },
        { "\xE4\xB8\xAD\xE6\x96\x87\xE7\x94\xB5\xE5\xBD\xB1", "\xD6\xD0\xCE\xC4\xB5\xE7\xD3\xB0" },
        { "\xC2\xB7", "\xA1\xA4" },
        { "\xEF\xBC\x91", "\xA3\xB1" },
        { "\xE2\x82\xAC", "\x80" },
        // A character beyond the BMP is two UTF-16 units, each a question mark.
        { "a\xF0\x9F\x98\x80"
          "b",
            "a??b" },
        // Malformed UTF-8: each broken piece becomes one replacement character, which code
        // page 936 writes as a question mark, and decoding goes on behind it.
        { "a\x80"
          "b",
            "a?b" },
        { "a\xC0\x80"
          "b",
            "a??b" },
        { "a\xED\xA0\x80"
          "b",
            "a???b" },
        { "a\xF4\x90\x80\x80"
          "b",
            "a????b" },
        { "a\xE4\xB8"
          "b",
            "a?b" },
        { "a\xE4\xB8", "a?" },
        { "a\xF0\x9F\x98", "a?" },
        { "\xD6\xD0", "??" },
        { "\xEF\xBF\xBD", "?" },
    };
    // The second route is DecodeToWide with 0 and false, which DecodeToWideTest shows reading
    // UTF-8, then EncodeFromWide to 936; the replacement counts in the table must hold on both
    // routes.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "UTF-8 \"" << c.utf8 << '"');
        EXPECT_EQ(Utf8ToGbk(T(c.utf8)).bytes(), c.gbk);
        EXPECT_EQ(EncodeFromWide(DecodeToWide(T(c.utf8), 0, false), 936, true).bytes(), c.gbk)
            << "by way of UTF-16";
    }
}

TEST(Utf8ToGbkTest, ConvertsALargePageCompletely)
{
    const std::string_view utf8Line =
        "<li><a href=\"/?m=vod-detail-id-1.html\">\xE4\xB8\xAD\xE6\x96\x87\xE7\x94\xB5"
        "\xE5\xBD\xB1</a></li>\r\n";
    const std::string_view gbkLine =
        "<li><a href=\"/?m=vod-detail-id-1.html\">\xD6\xD0\xCE\xC4\xB5\xE7\xD3\xB0"
        "</a></li>\r\n";
    std::string utf8;
    std::string gbk;
    // Lines are added until the UTF-8 passes 500 KiB; the text then ends in a character that GBK
    // writes as the single byte 0x80, and then 'end', so a conversion that stops short fails the
    // length check.
    while (utf8.size() < 500 * 1024) {
        utf8 += utf8Line;
        gbk += gbkLine;
    }
    utf8 += "\xE2\x82\xAC"
            "end";
    gbk += "\x80"
           "end";
    const Text converted = Utf8ToGbk(T(utf8));
    EXPECT_EQ(converted.length(), static_cast<int>(gbk.size()));
    EXPECT_TRUE(converted.bytes() == gbk);
}

TEST(Utf8ToGbkTest, ConvertsInItsOwnMemoryAcrossRunsOfEveryLength)
{
    // ASCII runs of every length around the 8- and 32-byte steps the runs are read in, each
    // followed by a character that shrinks, one that grows to two '?', or a malformed piece.
    const struct
    {
        std::string_view utf8;
        std::string_view gbk;
    } characters[] = {
        { "\xE4\xB8\xAD", "\xD6\xD0" },
        { "\xC2\xB7", "\xA1\xA4" },
        { "\xF0\x9F\x98\x80", "??" },
        { "\xE4\xB8", "?" },
    };
    std::string utf8;
    std::string gbk;
    // Runs of 0 to 70 ASCII bytes, each followed by all four endings in turn, put the non-ASCII
    // piece at every offset within an 8- or 32-byte step; the letter is 'a' + run % 26, so a byte
    // shifted between runs shows.
    for (std::size_t run = 0; run <= 70; ++run) {
        for (const auto& character : characters) {
            const std::string ascii(run, static_cast<char>('a' + run % 26));
            utf8.append(ascii).append(character.utf8);
            gbk.append(ascii).append(character.gbk);
        }
    }
    utf8 += "tail";
    gbk += "tail";
    // The const Text must come back unchanged, and the moved Text goes to the overload that takes
    // an rvalue; both must give the same GBK.
    const Text text(utf8);
    EXPECT_EQ(Utf8ToGbk(text).bytes(), gbk);
    EXPECT_EQ(text.bytes(), utf8) << "the argument stays as it was";
    Text moved(utf8);
    EXPECT_EQ(Utf8ToGbk(std::move(moved)).bytes(), gbk);
}

TEST(CleanGbkTest, KeepsCharactersAndWritesTheRestAsQuestionMarks)
{
    struct Case
    {
        std::string_view bytes;
        std::string_view clean;
    };
    // Valid pairs and the single byte 0x80 pass unchanged. A lead byte followed by 0xFF, which is
    // never a trail byte, becomes one '?' for both bytes. A lead byte followed by ASCII becomes
    // one '?' and the ASCII byte is kept. A lead byte at the end becomes one '?'.
    const Case cases[] = {
        { "", "" },
        { "plain ASCII text longer than one word", "plain ASCII text longer than one word" },
        { "a\xD6\xD0\x80\x81\x40z", "a\xD6\xD0\x80\x81\x40z" },
        { "a\xFF", "a?" },
        { "\x81\xFF"
          "b",
            "?b" },
        { "\xA1\x41", "?A" },
        { "\xD6\xD0\xD6", "\xD6\xD0?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(CleanGbk(T(c.bytes)).bytes(), c.clean);
        // Cleaning must equal a round trip through UTF-16, where each bad piece is one U+FFFD that
        // is written back as '?'.
        EXPECT_EQ(CleanGbk(T(c.bytes)), Utf16ToGbk(GbkToUtf16(T(c.bytes))));
    }
}

TEST(DecodeToWideTest, GivesUtf16UnitsAndAZeroUnit)
{
    // Each unit is two bytes, low byte first, and one zero unit closes the output; a character
    // beyond the BMP gives a surrogate pair, a bad byte gives FFFD, and empty input gives no bytes
    // at all, not even the zero unit.
    EXPECT_EQ(DecodeToWide(T("A\xE4\xB8\xAD"), 0, false), B({ "A\0\x2D\x4E\0\0", 6 }));
    EXPECT_EQ(DecodeToWide(T("\xF0\x9F\x98\x80"), 0, false), B({ "\x3D\xD8\x00\xDE\0\0", 6 }));
    EXPECT_EQ(DecodeToWide(T("\xFF"), 0, false), B({ "\xFD\xFF\0\0", 4 }));
    EXPECT_EQ(DecodeToWide(T("\xD6\xD0"), 936, true), B({ "\x2D\x4E\0\0", 4 }));
    EXPECT_TRUE(DecodeToWide(Text{}, 0, false).empty());
}

TEST(EncodeFromWideTest, ReadsUpToTheZeroUnitAndReplacesWhatCannotBeWritten)
{
    struct Case
    {
        Bytes wide;
        std::string_view gbk;
    };
    // Reading stops at the first zero unit, even with units behind it, and a last odd byte is
    // dropped. A lone high or low surrogate gives one '?', a pair gives two, and U+00A0 gives '?'.
    const Case cases[] = {
        { B({ "A\0\x2D\x4E\0\0", 6 }), "A\xD6\xD0" },
        { B({ "A\0\0\0B\0", 6 }), "A" },
        { B({ "A\0B", 3 }), "A" },
        { B({ "A\0\x00\xD8"
              "B\0",
              6 }),
            "A?B" },
        { B({ "A\0\x00\xDC"
              "B\0",
              6 }),
            "A?B" },
        { B({ "A\0\x00\xD8", 4 }), "A?" },
        { B({ "\x3D\xD8\x00\xDE"
              "B\0",
              6 }),
            "??B" },
        { B({ "\xA0\x00", 2 }), "?" },
        { {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.wide));
        EXPECT_EQ(EncodeFromWide(c.wide, 936, true).bytes(), c.gbk);
        // With false, the code page passed is not the one written: 65001 still yields GBK, which
        // the message puts down to the ANSI code page.
        EXPECT_EQ(EncodeFromWide(c.wide, 65001, false).bytes(), c.gbk)
            << "the ANSI code page is 936";
    }
    // With true, the code page passed is used: 65001 writes UTF-8, and an unknown number gives
    // empty text.
    EXPECT_EQ(EncodeFromWide(B({ "\x2D\x4E", 2 }), 65001, true), T("\xE4\xB8\xAD"));
    EXPECT_EQ(EncodeFromWide(B({ "\x2D\x4E", 2 }), 12345, true), Text{}) << "an unknown code page";
}

TEST(CrossingTest, GbkAndUtf16ConvertBothWays)
{
    EXPECT_EQ(GbkToUtf16(T("a\xD6\xD0\x80")), u"a\u4E2D\u20AC");
    EXPECT_EQ(Utf16ToGbk(u"a\u4E2D\u20AC"), T("a\xD6\xD0\x80"));
    EXPECT_EQ(GbkToUtf8(T("a\xD6\xD0\x80")), "a\xE4\xB8\xAD\xE2\x82\xAC");
    EXPECT_EQ(Gbk("电影名字："), T("\xB5\xE7\xD3\xB0\xC3\xFB\xD7\xD6\xA3\xBA"));

    // Bytes that are no code page 936 character become U+FFFD; an ASCII byte behind a lead
    // byte is kept.
    EXPECT_EQ(GbkToUtf16(T("a\xFF"
                           "b")),
        u"a\uFFFDb");
    EXPECT_EQ(GbkToUtf16(T("\xA1\x41")), u"\uFFFDA");
    EXPECT_EQ(GbkToUtf16(T("\x81\xFF"
                           "b")),
        u"\uFFFDb");
    EXPECT_EQ(GbkToUtf16(T("a\xD6")), u"a\uFFFD");
    EXPECT_EQ(GbkToUtf8(T("a\xFF")), "a\xEF\xBF\xBD");

    // Both units of a pair become '?', as do lone surrogates; a zero unit ends the input, as a
    // zero byte ends a Text.
    EXPECT_EQ(Utf16ToGbk(u"\u4E2D\U0001F600"), T("\xD6\xD0??"));
    EXPECT_EQ(Utf16ToGbk(std::u16string_view{ u"\xD800x\xDC00", 3 }), T("?x?"));
    EXPECT_EQ(Utf16ToGbk(std::u16string_view{ u"ab\0cd", 5 }), T("ab"));
    EXPECT_EQ(Utf16ToGbk({}), Text{});
    EXPECT_EQ(GbkToUtf16(Text{}), u"");
}

TEST(CrossingTest, EveryDoubleByteCharacterRoundTripsInOnePass)
{
    // All pairs in one text, so that the conversion also has to pass over the invalid ones
    // without losing its place.
    std::string all;
    std::u16string allUnits;
    std::string valid;
    std::u16string validUnits;
    // Lead bytes 0x81 to 0xFE and trail bytes 0x40 to 0xFE give 126 × 191 = 24066 pairs; a pair
    // counts as valid only when it decodes alone to one unit that is not U+FFFD.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string pair{ static_cast<char>(lead), static_cast<char>(trail) };
            const std::u16string units = GbkToUtf16(Text{ pair });
            all += pair;
            allUnits += units;
            if (units.size() == 1 && units != u"\uFFFD") {
                valid += pair;
                validUnits += units;
            }
        }
    }
    EXPECT_GT(validUnits.size(), 21000u);
    // Decoding everything at once must equal each pair decoded alone and then joined, so an
    // invalid pair that uses only its lead byte never shifts the reading of what follows.
    EXPECT_EQ(GbkToUtf16(Text{ all }), allUnits);
    EXPECT_EQ(GbkToUtf16(Text{ valid }), validUnits);
    EXPECT_EQ(Utf16ToGbk(validUnits).bytes(), valid);
    EXPECT_EQ(Utf8ToGbk(Text{ GbkToUtf8(Text{ valid }) }).bytes(), valid);
}

TEST(CrossingTest, ThreadsConvertAtTheSameTime)
{
    std::string utf8;
    std::string gbk;
    for (int n = 0; n < 2000; ++n) {
        utf8 += "x\xE4\xB8\xAD\xF0\x9F\x98\x80";
        gbk += "x\xD6\xD0??";
    }
    // Each of the four threads owns one counter, so no counter is written by two threads; a
    // mismatch adds the bool true, which is 1.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    threads.reserve(failures.size());
    for (int& failed : failures) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                failed += Utf8ToGbk(Text{ utf8 }).bytes() != gbk;
                failed += Utf16ToGbk(GbkToUtf16(Text{ gbk })).bytes() != gbk;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace kinovra
