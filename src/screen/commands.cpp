#include "screen/commands.h"

#include "clock/time_zone.h"
#include "screen/primitives.h"
#include "screen/quit_command.h"
#include "screen/station_commands.h"
#include "state.h"

namespace {

using CommandHandler = CommandEnd (*)(State&);

// One ALT command: its scan code and what it runs. A key without a handler
// is recognised in the Call field and does nothing yet.
struct Command {
  uint8_t scan_code;
  CommandHandler run;
};

CommandEnd quit_command(State& s) { return command_end_of(quit_program(s), CommandEnd::kContinue); }

// The time-zone choice on row 25, which ends by restoring the command line;
// the edit of the Call field goes on.
CommandEnd time_zone_command(State& s) {
  CUROFF(s);
  return command_end_of(choose_time_zone(s), CommandEnd::kContinue);
}

constexpr Command kCommands[] = {
    {48, nullptr},            // Alt-B Band
    {46, nullptr},            // Alt-C Class
    {38, nullptr},            // Alt-L Logger
    {50, nullptr},            // Alt-M Mode
    {24, nullptr},            // Alt-O Operator
    {16, quit_command},       // Alt-Q Quit
    {19, nullptr},            // Alt-R Recall
    {31, nullptr},            // Alt-S Section
    {20, time_zone_command},  // Alt-T Time zone
    {22, nullptr},            // Alt-U Utilities
    {120, nullptr},           // Alt-1 Station
};

const Command* find_command(uint8_t scan_code) {
  for (const Command& command : kCommands)
    if (command.scan_code == scan_code) return &command;
  return nullptr;
}

}  // namespace

CommandEnd run_command(State& s, uint8_t scan_code) {
  const Command* command = find_command(scan_code);
  if (command == nullptr || command->run == nullptr) return CommandEnd::kContinue;
  return command->run(s);
}

bool is_command_key(uint8_t scan_code) { return find_command(scan_code) != nullptr; }
