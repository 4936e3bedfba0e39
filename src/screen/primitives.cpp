#include "screen/primitives.h"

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

void write_screen_text(uint8_t* screen, const char* text, int attribute, int column, int row) {
  write_cells(screen, kScreenBytes, ((row - 1) * kScreenColumns + (column - 1)) * 2, text, attribute);
}

void write_text(Console& console, const char* text, int attribute, int column, int row) {
  write_screen_text(console.cells(), text, attribute, column, row);
}

void write_screen_image_text(ScreenImages& images, const char* text, int attribute, int column, int row) {
  static_assert(kScreenImageBytes == kScreenBytes, "SBUF is a whole screen");
  write_screen_text(images.screen_image, text, attribute, column, row);
}

void write_panel_image_text(ScreenImages& images, const char* text, int attribute, int column, int row) {
  write_cells(images.panel_image, kPanelImageBytes, ((row - 10) * kPanelWidth + (column - 3)) * 2, text, attribute);
}

void cells_to_text(char* destination, const uint8_t* cells) {
  while (cells[0] != ' ') {
    *destination++ = static_cast<char>(cells[0]);
    cells += 2;
  }
  *destination = '\0';
}

void hide_cursor(Console& console) { console.set_cursor(false, console.cursor_shape()); }

void show_cursor(Console& console, const EditorSwitches& switches) {
  console.set_cursor(true, switches.overwrite == 0 ? CursorShape::kUnderline : CursorShape::kBlock);
}

void ring_bell(Console& console) { console.beep(); }
