// vorak-board: the club's scoreboard, a web page fed live from the club log.
#pragma once

// The whole run: the options, the source of the club log, the server, then
// news until SIGINT or SIGTERM. The exit status: 0 after a signal, 2 for a
// bad command line, 1 when the board cannot start.
int board_main(int argc, char** argv);
