#include "screen/field_table.h"

#include <cstring>

#include "domain/settings/station_texts.h"

namespace {

// Where a field's label and value sit on the form, and its first text.
struct FieldRow {
  int16_t label_column, label_row, value_column, value_row, value_last_column, value_last_row;
  const char* text;
};

// In field order; each row's label stands in its comment.
constexpr FieldRow kFields[kFieldCount] = {
    {3, 3, 12, 3, 22, 3, kDefaultStationCall},  // "Station:"
    {35, 3, 42, 3, 46, 3, "1E"},                // "Class:"
    {61, 3, 70, 3, 74, 3, "NFL"},               // "Section:"
    {3, 5, 9, 5, 12, 5, "20"},                  // "Band:"
    {14, 5, 20, 5, 23, 5, "CW"},                // "Mode:"
    {25, 5, 33, 5, 40, 5, "N0CAL"},             // "Logger:"
    {42, 5, 52, 5, 59, 5, "N0CAL"},             // "Operator:"
    {61, 5, 71, 5, 77, 5, ""},                  // "Contacts:"
    {3, 22, 3, 22, 9, 22, ""},                  // "Search", over which "DUPE!" shows
    {10, 22, 16, 22, 26, 22, ""},               // "Call:"
    {27, 22, 34, 22, 38, 22, ""},               // "Class:"
    {39, 22, 48, 22, 52, 22, ""},               // "Section:"
    {53, 22, 62, 22, 79, 22, ""},               // "Remarks:"
};

}  // namespace

void init_field_table(FormField* fields) {
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldRow& row = kFields[i];
    FormField& f = fields[i];
    std::memset(&f, 0, sizeof f);
    f.label_column = row.label_column;
    f.label_row = row.label_row;
    f.value_column = row.value_column;
    f.value_row = row.value_row;
    f.value_last_column = row.value_last_column;
    f.value_last_row = row.value_last_row;
    f.cursor_column = f.cursor_row = 1;
    f.entry_state = kEntryReady;
    std::strcpy(f.text, row.text);
  }
}
