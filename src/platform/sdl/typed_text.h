#pragma once
// Typed text as the characters a DOS program read: ASCII as it is, other
// characters as their code page 437 code, dropped where it has none.
#include <string>
#include <string_view>

namespace platform::sdl {

// `utf8` is the text of one text-input event; returns one byte per character
// kept. Invalid UTF-8 sequences and control characters are dropped.
std::string TypedTextToCp437(std::string_view utf8);

}  // namespace platform::sdl
