// The lowest drawing layer: strings written with one attribute straight into
// the screen or into one of the two screen images, read-back of cells, the
// cursor and the bell.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "screen/editor_switches.h"
#include "screen/screen_images.h"

// The panel's width: columns 3 to 78.
constexpr int kPanelWidth = 76;

// Writes text at (column, row) of an image of a whole screen (the console's
// cells or screen_image). No clipping: a long text runs on into the next row, but
// never out of the image.
void write_screen_text(uint8_t* screen, const char* text, int attribute, int column, int row);
// Writes text at (column, row) of the screen, ignoring the text window and
// leaving the cursor alone.
void write_text(Console& console, const char* text, int attribute, int column, int row);
// The same into the whole-screen image.
void write_screen_image_text(ScreenImages& images, const char* text, int attribute, int column, int row);
// The same into the panel image, which stands for columns 3-78 of
// rows 10-18.
void write_panel_image_text(ScreenImages& images, const char* text, int attribute, int column, int row);
// The characters of `count` blank cells, for blanking with the writers above.
inline std::string blanks(int count) { return std::string(static_cast<size_t>(count), static_cast<char>(kBlank)); }
// Copies the characters of cells into destination up to the first blank.
void cells_to_text(char* destination, const uint8_t* cells);
void hide_cursor(Console& console);
// Shows the cursor: an underline in insert mode (overwrite = 0), a block otherwise.
void show_cursor(Console& console, const EditorSwitches& switches);
void ring_bell(Console& console);
