// The main screen: frames, labels, the station data and the command line.
#pragma once

struct State;

// The main screen's row that a terminal of 24 rows leaves out: the blank row
// between the last contacts and the entry line. Nothing is ever written
// there, by the screen or by any command over it. The other blank rows have
// uses: the pick lists of band and mode reach down over row 7, the second
// quit's note stands on row 24, and a status row of the station (its link,
// the rig) belongs beside the station data or the command line, not between
// the two boxes the operator works in.
constexpr int kMainScreenSpareRow = 19;

// Composes the main screen of the state's edition in screen_image, with the texts of
// fields 0 to 11 in bright at their value positions.
void compose_main_screen(State& s);
