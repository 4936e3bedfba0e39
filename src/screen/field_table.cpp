#include "screen/field_table.h"

#include <cstring>

#include "domain/settings/station_texts.h"

namespace {

struct FieldRow {
  const char* label;
  const char* second_label;
  int16_t label_column, label_row, label_end_column, label_end_row, value_column, value_row, value_last_column,
      value_last_row;
  int16_t return_to, second_label_attribute, value_attribute;
  const char* text;
};

constexpr FieldRow kFields[kFieldCount] = {
    {"Station:", "", 3, 3, 11, 3, 12, 3, 22, 3, 0, 0, 1, kDefaultStationCall},
    {"Class:", "", 35, 3, 41, 3, 42, 3, 46, 3, 0, 0, 1, "1E"},
    {"Section:", "", 61, 3, 69, 3, 70, 3, 74, 3, 0, 0, 1, "NFL"},
    {"Band:", "", 3, 5, 8, 5, 9, 5, 12, 5, 0, 0, 1, "20"},
    {"Mode:", "", 14, 5, 19, 5, 20, 5, 23, 5, 0, 0, 1, "CW"},
    {"Logger:", "", 25, 5, 32, 5, 33, 5, 40, 5, 0, 0, 1, "N0CAL"},
    {"Operator:", "", 42, 5, 51, 5, 52, 5, 59, 5, 0, 0, 1, "N0CAL"},
    {"Contacts:", "", 61, 5, 70, 5, 71, 5, 77, 5, 0, 0, 1, ""},
    {"Search", "DUPE!", 3, 22, 9, 22, 3, 22, 9, 22, 0, 1, 0, ""},
    {"Call:", "", 10, 22, 15, 22, 16, 22, 26, 22, 0, 0, 0, ""},
    {"Class:", "", 27, 22, 33, 22, 34, 22, 38, 22, 0, 0, 0, ""},
    {"Section:", "", 39, 22, 47, 22, 48, 22, 52, 22, 0, 0, 0, ""},
    {"Remarks:", "", 53, 22, 61, 22, 62, 22, 79, 22, 9, 0, 0, ""},
};

}  // namespace

void init_field_table(FormField* fields) {
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldRow& row = kFields[i];
    FormField& f = fields[i];
    std::memset(&f, 0, sizeof f);
    std::strcpy(f.label, row.label);
    std::strcpy(f.second_label, row.second_label);
    f.label_column = row.label_column;
    f.label_row = row.label_row;
    f.label_end_column = row.label_end_column;
    f.label_end_row = row.label_end_row;
    f.value_column = row.value_column;
    f.value_row = row.value_row;
    f.value_last_column = row.value_last_column;
    f.value_last_row = row.value_last_row;
    f.cursor_column = f.cursor_row = f.column = f.row = f.length = 1;
    f.return_to = row.return_to;
    f.label_attribute = 0;
    f.second_label_attribute = row.second_label_attribute;
    f.value_attribute = row.value_attribute;
    f.entry_state = kEntryReady;
    std::strcpy(f.text, row.text);
  }
}
