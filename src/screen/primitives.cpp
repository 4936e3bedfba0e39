#include "screen/primitives.h"

#include "platform/platform.h"
#include "screen/state.h"

// Writes text into an image of `row_cells` cells a row; the writers do not
// check the coordinates, but a text that would leave the image is cut at its
// end rather than written over other memory.
static void write_cells(uint8_t* image, int image_bytes, int offset, const char* text, int attribute) {
  for (; *text; ++text, offset += 2) {
    if (offset < 0 || offset + 1 >= image_bytes) return;
    image[offset] = static_cast<uint8_t>(*text);
    image[offset + 1] = static_cast<uint8_t>(attribute & 0xFF);
  }
}

void MSG2SCR(State& s, const char* text, int attribute, int column, int row) {
  write_cells(s.console.cells(), kScreenBytes, ((row - 1) * 80 + (column - 1)) * 2, text, attribute);
}

void MSG2SBUF(State& s, const char* text, int attribute, int column, int row) {
  write_cells(s.screens.SBUF, kSbufBytes, ((row - 1) * 80 + (column - 1)) * 2, text, attribute);
}

void MSG2LBUF(State& s, const char* text, int attribute, int column, int row) {
  write_cells(s.screens.L8SCRBUF, kL8scrbufBytes, ((row - 10) * 76 + (column - 3)) * 2, text, attribute);
}

void SCR2STR(char* destination, const uint8_t* cells) {
  while (cells[0] != ' ') {
    *destination++ = static_cast<char>(cells[0]);
    cells += 2;
  }
  *destination = '\0';
}

void CUROFF(State& s) { s.console.set_cursor(false, s.console.cursor_shape()); }

void CURON(State& s) {
  s.console.set_cursor(true, s.switches.SW1 == 0 ? CursorShape::kUnderline : CursorShape::kBlock);
}

void BEEP(State& s) { s.console.beep(); }
