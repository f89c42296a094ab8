// Typed text to the characters of code page 437.
#include "platform/sdl/typed_text.h"

#include <gtest/gtest.h>

using platform::sdl::TypedTextToCp437;

// Each character with a code in the page becomes one byte. One without a code vanishes with no
// mark in its place, as do control characters and malformed UTF-8.
TEST(TypedText, AsciiAsItIsOthersAsCodePage437OrDropped) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string want;
    };
    // Some strings are split because a hex escape takes in each hex digit after it: "\x81ber" in
    // one piece would read the b and the e as part of the number.
    const Case cases[] = {
        {"ASCII", "E=-,. 8", "E=-,. 8"},
        {"e acute", "\xC3\xA9", "\x82"},
        {"pound sign", "\xC2\xA3", "\x9C"},
        {"sharp s", "\xC3\x9F", "\xE1"},
        {"no-break space, the last code", "\xC2\xA0", "\xFF"},
        {"full block, three bytes", "\xE2\x96\x88", "\xDB"},
        {"euro sign has no code",
         "a\xE2\x82\xAC"
         "b",
         "ab"},
        {"emoji has no code", "\xF0\x9F\x98\x80", ""},
        {"several characters of one event",
         "\xC3\xBC"
         "ber",
         "\x81"
         "ber"},
        {"control characters are no typing", "\t\x7F", ""},
        {"a lone continuation byte",
         "\x80"
         "x",
         "x"},
        {"a cut sequence", "\xC3", ""},
        {"an overlong form of slash", "\xC0\xAF", ""},
        {"a surrogate", "\xED\xA0\x80", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypedTextToCp437(c.utf8), c.want);
    }
}
