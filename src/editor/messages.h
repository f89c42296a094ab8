#pragma once
// What the editor tells the user while editing: each line on standard error
// (platform/program_name.h), and for a few seconds in a band over the map
// view's bottom row, gone at the next input. The band is drawn at the end of
// RefreshView (not over an overlay) and taken away first thing when the next
// input comes, with the pixels it covered put back, so that nothing the
// editor draws meets it.
#include <string>
#include <string_view>
#include <vector>

namespace editor {

constexpr int MessageShownMs = 3000;  // how long the band stays without input
constexpr int MessageBandTop = 275;   // the view's bottom row, 25 pixels high
constexpr int MessageBandHeight = 25;
constexpr int MessageTextX = 6;  // the line's top left in the band
constexpr int MessageTextY = MessageBandTop + 9;
// A line too long for one row takes two, their tops here.
constexpr int MessageFirstRowY = MessageBandTop + 3;
constexpr int MessageSecondRowY = MessageBandTop + 15;

// Tells the line on standard error and shows it in the band.
void Say(std::string_view line);

// Shows in the band a line that was told on standard error already (by the
// display, by the write service).
void ShowInBand(std::string_view line);

// The line as the band shows it: upper case, a colon as a comma and any
// other character the screen's font lacks as a space, cut to the view's width.
std::string MessageBandText(std::string_view line);

// The band's rows for the line: one when it fits, else two, the first
// broken after its last word that fits, the second cut as MessageBandText.
std::vector<std::string> MessageBandRows(std::string_view line);

void ShowMessageBand();
void HideMessageBand();

// How long the band has still to stay, in milliseconds; -1 when none is shown.
int MessageBandLeftMs();

}  // namespace editor
