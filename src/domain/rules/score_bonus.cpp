#include "domain/rules/score_bonus.h"

#include <cstdio>

std::string score_bonus_text(int64_t bonus_points, int64_t claimed_score) {
  if (bonus_points <= 0) return "";
  char text[96];
  std::snprintf(text, sizeof text, " Bonus Points %7lld  Claimed Score  %7lld ", static_cast<long long>(bonus_points),
                static_cast<long long>(claimed_score));
  return text;
}
