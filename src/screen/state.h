// All of the program's state, in one object: a test makes a fresh one.
// Members carry the program's own names.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "domain/contacts/contact.h"
#include "base/edition.h"
#include "screen/scrnparam.h"
#include "domain/settings/stnparam.h"

class Platform;
class Console;

constexpr int kSbufBytes = 4000;      // 80 x 25 cells
constexpr int kL8scrbufBytes = 1368;  // 76 x 9 cells, screen columns 3-78, rows 10-18

struct State {
  State(Platform& platform, const Edition& edition);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Platform& platform;
  const Edition& edition;
  Console& console;  // the platform's screen

  // Screen images and editor switches.
  uint8_t SBUF[kSbufBytes];
  uint8_t L8SCRBUF[kL8scrbufBytes];
  int16_t SW1 = 1;  // 0 insert, otherwise overwrite
  int16_t SW2 = 0;  // bell requested for the next Search prompt
  int16_t SW3 = 0;  // 1 while a logged contact is edited

  // The form.
  SCRNPARAM FIELD[FIELD_COUNT];
  int16_t N = 0;

  // The contact list.
  CONTACT* START = nullptr;
  CONTACT* LAST = nullptr;
  CONTACT* INFO = nullptr;
  int16_t NUMREC = 0;
  int16_t Z = 0;

  // Counter and panel.
  int16_t K = 0;
  char KSTR[8] = {};
  int16_t X = 0;
  int16_t R = 0;

  // The entry loop.
  char CALLTEMP[11] = {};
  CONTACT* CURRENT = nullptr;  // the contact found by the last search, or being edited

  // Files and settings.
  char FILENAME[13] = {};
  STNPARAM EFILE = {};
  int16_t BA = 0;
  int16_t MO = 0;

  // Clock.
  int32_t TIMEZONE = 18000;
  int16_t DAYLIGHT = 1;
  int64_t SECSNOW = 0;  // 64 bits, so the clock runs past 2038
  struct tm TIMEREC = {};
  struct tm* TIMEPTR = &TIMEREC;
  char TIMES[20] = {};
  char DATES[20] = {};
  char DAYS[10] = {};
  uint8_t AX = 0, CX = 0, EX = 128, MX = 0, PX = 0, T1X = 0, T9X = 0, T5X = 0, T3X = 0;

  // Rate meter.
  int32_t BTIME1 = 917606;
  int32_t BTIME2 = 0;
  int32_t BTIME3 = 0;

  // Score summary lines.
  char CW[76] = {};
  char SSB[76] = {};
  char FM[76] = {};
  char DIG[76] = {};

  // Log files.
  bool log_save_refused = false;  // the log in memory is not the whole file: never save it over the file
  std::string log_refusal;        // why, as the operator is told
  std::string unsaved_at_stop;    // why the log could not be saved when a signal or hang-up stopped the program

  // Settings file.

  // Reports.

  // Journal.
  std::string journal_file;          // the ".buf" of the log loaded last; empty when that log keeps none
  std::string journal_refusal;       // when not empty no change is journaled, and this says why
  bool journal_not_ours = false;     // the ".buf" is no journal of the list: never written nor removed
  bool journal_has_header = false;   // the journal exists and starts with its header
  uint32_t journal_base_length = 0;  // the log file as it stood when the journal began
  uint32_t journal_base_crc = 0;
};
