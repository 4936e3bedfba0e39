// <curses.h> as the terminal layer uses it: the wide-character interface,
// and functions in place of macros (its macros named erase, clear, move ...
// would break ordinary C++). Included by the terminal layer's .cpp files only.
#pragma once

#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
