// The text-line rules, one table per operation.
#include "map/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the text reader's functions over short in-memory byte strings and checks two things for
// each call: what it returned and where reader.Position stands afterwards. The position matters as
// much as the result, because a map is read by chaining these calls and each one starts where the
// last stopped. Table rows build their own data and reader, so no row depends on another. The last
// test chains the calls as a real text needs them, with SkipLine after every value to get past the
// line end that the other two functions leave behind.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct IntegerCase {
    const char* name;
    std::string input;
    bool ok;
    std::int32_t value;    // value read when ok
    std::size_t position;  // where the reader stands afterwards
};

TEST(TextReader, ReadIntegerFollowsTheTokenRules) {
    // The first 32 ones alone are already far above 2147483647, so cutting the token does not
    // rescue it.
    const std::string longDigits(33, '1');                        // 32 ones do not fit 32 bits
    // Evaluating only the first 32 bytes gives 0, where the whole token would give 7. The position
    // expected is still 33: the cut limits what is evaluated, not what is consumed.
    const std::string zerosThenOne = std::string(32, '0') + "7";  // the 7 is cut off
    // A token runs up to a blank, a line end, byte 26 or the end of data, and a bad one is
    // consumed whole before it is refused: "12x" and "--1" both leave the reader at 3. Decimal
    // digits are limited as a magnitude before the sign counts, which is why -2147483648 fails,
    // while hex may fill all 32 bits. The literals are split after \x1a because a hex escape would
    // otherwise swallow the digit that follows.
    const std::vector<IntegerCase> cases = {
        {"plain decimal", "42", true, 42, 2},
        {"leading blanks and line ends", " \t\r\n\x01 17 rest", true, 17, 8},
        {"the byte after the token is left", "5\r\n", true, 5, 1},
        {"plus sign", "+9", true, 9, 2},
        {"minus sign", "-128", true, -128, 4},
        {"largest decimal", "2147483647", true, 2147483647, 10},
        {"decimal too large", "2147483648", false, 0, 10},
        {"negative of the limit does not fit", "-2147483648", false, 0, 11},
        {"leading zeros", "000000000000000000000000012", true, 12, 27},
        {"hex upper", "$FF", true, 255, 3},
        {"hex lower", "$ff", true, 255, 3},
        {"hex eight F is -1", "$FFFFFFFF", true, -1, 9},
        {"hex with leading zeros", "$000000000001", true, 1, 13},
        {"hex nine significant digits", "$100000000", false, 0, 10},
        {"negative hex", "-$10", true, -16, 4},
        {"sign alone", "-", false, 0, 1},
        {"plus alone", "+ 3", false, 0, 1},
        {"dollar alone", "$", false, 0, 1},
        {"sign and dollar alone", "-$", false, 0, 2},
        {"letters", "abc", false, 0, 3},
        {"digits then letter", "12x", false, 0, 3},
        {"hex digit out of range", "$G", false, 0, 2},
        {"two signs", "--1", false, 0, 3},
        {"decimal point", "1.5", false, 0, 3},
        {"empty data is 0", "", true, 0, 0},
        {"only blanks is 0", "  \r\n ", true, 0, 5},
        {"byte 26 stops skipping",
         "  \x1a"
         "5",
         true, 0, 2},
        {"byte 26 ends a token",
         "12\x1a"
         "3",
         true, 12, 2},
        {"long token cut to 32 bytes", zerosThenOne + " 1", true, 0, 33},
        {"33 digits overflow within the first 32", longDigits, false, 0, 33},
        {"bytes above 127 are token bytes", "1\xff", false, 0, 2},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = Bytes(c.input);
        map::TextReader reader{data};
        // No row expects 999, so an untouched value can be told from a 0 that was really read.
        std::int32_t value = 999;
        ASSERT_EQ(map::ReadInteger(reader, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 999) << "a bad token must leave the value untouched";
        EXPECT_EQ(reader.Position, c.position);
    }
}

TEST(TextReader, ByteTwentySixIsNeverConsumed) {
    const auto data = Bytes("7\x1a 8\r\n9");
    map::TextReader reader{data};
    std::int32_t value = 0;
    ASSERT_TRUE(map::ReadInteger(reader, value));
    EXPECT_EQ(value, 7);
    // Several passes, because a call that stepped over byte 26 would show in the next one, with
    // the 8 or the 9 behind it being read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(map::AtEnd(reader));
        map::SkipLine(reader);
        EXPECT_EQ(map::ReadString(reader, 10), "");
        ASSERT_TRUE(map::ReadInteger(reader, value));
        EXPECT_EQ(value, 0);
        EXPECT_EQ(reader.Position, 1u);
    }
}

struct SkipCase {
    const char* name;
    std::string input;
    std::size_t position;
};

TEST(TextReader, SkipLineEndsAtCarriageReturn) {
    // Only CR ends a line, and one LF directly after it goes with it. In "ab\ncd\r\nx" the LF at
    // index 2 is passed over and the line ends after the CR LF at 5 and 6, hence position 7.
    const std::vector<SkipCase> cases = {
        {"CR LF", "ab\r\ncd", 4},
        {"lone CR is a full line end", "ab\rcd", 3},
        {"lone LF is an ordinary byte", "ab\ncd\r\nx", 7},
        {"LF-only text is consumed whole", "a\nb\nc\n", 6},
        {"only the first LF after CR", "\r\n\n", 2},
        {"CR CR ends at the first", "\r\r", 1},
        {"stops before byte 26", "ab\x1a\r\n", 2},
        {"stops before byte 26 after CR", "\r\x1a", 1},
        {"empty data", "", 0},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = Bytes(c.input);
        map::TextReader reader{data};
        map::SkipLine(reader);
        EXPECT_EQ(reader.Position, c.position);
    }
}

struct StringCase {
    const char* name;
    std::string input;
    std::size_t maxLength;
    std::string text;
    std::size_t position;
};

TEST(TextReader, ReadStringStopsBeforeCarriageReturn) {
    // The position always equals the length of the text returned, since the terminator is never
    // consumed. On an empty line that means no progress at all: a caller that repeats ReadString
    // without SkipLine stays where it is.
    const std::vector<StringCase> cases = {
        {"up to CR, which stays", "TILE.PIC\r\nNEXT", 20, "TILE.PIC", 8},
        {"LF is kept", "a\nb\r", 20, "a\nb", 3},
        {"at most n bytes", "ABCDEFGH", 3, "ABC", 3},
        {"stops before byte 26",
         "AB\x1a"
         "CD",
         20, "AB", 2},
        {"blanks are kept", "  x y \r", 20, "  x y ", 6},
        {"end of data", "xyz", 20, "xyz", 3},
        {"empty line", "\r\nabc", 20, "", 0},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = Bytes(c.input);
        map::TextReader reader{data};
        EXPECT_EQ(map::ReadString(reader, c.maxLength), c.text);
        EXPECT_EQ(reader.Position, c.position);
    }
}

TEST(TextReader, LinesOfStringsAndIntegers) {
    // A tile-list-like text: a count, then one name per line.
    const auto data = Bytes("2 extra\r\nONE.PIC\r\nTWO.PIC");
    map::TextReader reader{data};
    std::int32_t count = 0;
    ASSERT_TRUE(map::ReadInteger(reader, count));
    EXPECT_EQ(count, 2);
    // The count leaves the reader at 1, so this drops " extra" as well as the CR LF and lands on
    // 9, the start of the first name.
    map::SkipLine(reader);
    EXPECT_EQ(map::ReadString(reader, 12), "ONE.PIC");
    // Without this the next ReadString would stand on the CR at 16 and return an empty name.
    map::SkipLine(reader);
    EXPECT_EQ(map::ReadString(reader, 12), "TWO.PIC");
    EXPECT_TRUE(map::AtEnd(reader));
}

}  // namespace
