// The bonus line of the score summary: the bonus points that the club claims
// and the score claimed with them, shown under the summary's total.
#pragma once

#include <cstdint>
#include <string>

// The text for columns 33 to 78 of the panel's bottom border, 46 characters,
// its claimed score right under the total (columns 71 to 77); empty when the
// club claims no bonus points, so the summary is as it always was.
std::string score_bonus_text(int64_t bonus_points, int64_t claimed_score);
