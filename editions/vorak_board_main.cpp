#include "board/board_program.h"

int main(int argc, char** argv) { return board_main(argc, argv); }
