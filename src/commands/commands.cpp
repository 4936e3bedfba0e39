#include "commands/commands.h"

#include "commands/band_mode_command.h"
#include "commands/quit_command.h"
#include "commands/station_commands.h"
#include "commands/time_zone.h"
#include "commands/utilities_menu.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

using CommandHandler = CommandEnd (*)(State&);

// One ALT command: its scan code and what it runs.
struct Command {
  uint8_t scan_code;
  CommandHandler run;
};

CommandEnd quit_command(State& s) { return command_end_of(quit_program(s), CommandEnd::kContinue); }

// The time-zone choice on row 25, which ends by restoring the command line;
// the edit of the Call field goes on.
CommandEnd time_zone_command(State& s) {
  hide_cursor(s.console);
  return command_end_of(choose_time_zone(s), CommandEnd::kContinue);
}

CommandEnd class_command(State& s) { return edit_station_field(s, kClassField); }
CommandEnd section_command(State& s) { return edit_station_field(s, kSectionField); }
CommandEnd logger_command(State& s) { return edit_station_field(s, kLoggerField); }
CommandEnd operator_command(State& s) { return edit_station_field(s, kOperatorField); }
CommandEnd station_command(State& s) { return edit_station_field(s, kStationField); }

// The utilities line, which ends by restoring the command line.
CommandEnd utilities_command(State& s) { return run_utilities(s); }

constexpr Command kCommands[] = {
    {48, band_command},       // Alt-B Band
    {46, class_command},      // Alt-C Class
    {38, logger_command},     // Alt-L Logger
    {50, mode_command},       // Alt-M Mode
    {24, operator_command},   // Alt-O Operator
    {16, quit_command},       // Alt-Q Quit
    {19, recall_call},        // Alt-R Recall
    {31, section_command},    // Alt-S Section
    {20, time_zone_command},  // Alt-T Time zone
    {22, utilities_command},  // Alt-U Utilities
    {120, station_command},   // Alt-1 Station
};

const Command* find_command(uint8_t scan_code) {
  for (const Command& command : kCommands)
    if (command.scan_code == scan_code) return &command;
  return nullptr;
}

}  // namespace

CommandEnd run_command(State& s, uint8_t scan_code) {
  const Command* command = find_command(scan_code);
  if (command == nullptr) return CommandEnd::kContinue;
  return command->run(s);
}

bool is_command_key(uint8_t scan_code) { return find_command(scan_code) != nullptr; }

const EditorCommands kAltCommands = {is_command_key, run_command, quit_program};
