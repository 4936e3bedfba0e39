#include "screen/field_table.h"

#include <cstring>

#include "domain/settings/station_texts.h"

namespace {

struct FieldRow {
  const char* msg1;
  const char* msg2;
  int16_t psx, psy, pex, pey, vsx, vsy, vex, vey;
  int16_t rtnto, vidatrpw2, vidatrvw;
  const char* text;
};

constexpr FieldRow kFields[FIELD_COUNT] = {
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

void init_field_table(SCRNPARAM* FIELD) {
  for (int i = 0; i < FIELD_COUNT; ++i) {
    const FieldRow& row = kFields[i];
    SCRNPARAM& f = FIELD[i];
    std::memset(&f, 0, sizeof f);
    std::strcpy(f.MSG1, row.msg1);
    std::strcpy(f.MSG2, row.msg2);
    f.PSX = row.psx;
    f.PSY = row.psy;
    f.PEX = row.pex;
    f.PEY = row.pey;
    f.VSX = row.vsx;
    f.VSY = row.vsy;
    f.VEX = row.vex;
    f.VEY = row.vey;
    f.WX = f.WY = f.COL = f.ROW = f.LENGTH = 1;
    f.RTNTO = row.rtnto;
    f.VIDATRPW1 = 0;
    f.VIDATRPW2 = row.vidatrpw2;
    f.VIDATRVW = row.vidatrvw;
    f.STATFL = ST_READY;
    std::strcpy(f.STRBUF, row.text);
  }
}
