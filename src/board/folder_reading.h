// The board's facts from a folder of logs, read as a submission reads them,
// and the bonus points of the club file.
#pragma once

#include <string>

#include "board/board_tally.h"

// The bonus points of `club_file`, or of the folder's vorak.club when none is
// named (none when neither is there). A bad file claims none; `problem` says why.
int64_t read_bonus_points(const std::string& folder, const std::string& club_file, std::string& problem);

// The contacts of every log of the folder, journals replayed; `problem`
// names what could not be read.
void read_folder_contacts(const std::string& folder, BoardFacts& facts);
