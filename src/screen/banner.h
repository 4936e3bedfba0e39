// The banner screen shown at start-up.
#pragma once

struct State;

// The banner's empty top row: what a terminal of 24 rows leaves out of it.
constexpr int kBannerSpareRow = 1;

// Composes the banner of the state's edition in screen_image.
void compose_banner(State& s);
