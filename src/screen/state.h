// All of the program's state, in one object made of parts: a test makes a
// fresh one. Each part is a small struct, each member named for what it holds.
#pragma once

#include <string>
#include <vector>

#include "base/edition.h"
#include "domain/clock/clock.h"
#include "domain/clock/rate_meter.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_in_use.h"
#include "domain/reports/score.h"
#include "domain/reports/sister_calls.h"
#include "domain/settings/settings_file.h"
#include "screen/background.h"
#include "screen/editor_switches.h"
#include "screen/form.h"
#include "screen/link_row.h"
#include "screen/log_keeper.h"
#include "screen/own_journal.h"
#include "screen/panel.h"
#include "screen/screen_images.h"
#include "screen/shared_station.h"

class Platform;
class Console;

struct State {
  State(Platform& platform, const Edition& edition);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Platform& platform;      // the machine: screen, keys, clock, files, memory, printer
  const Edition& edition;  // qvorak or vorak
  Console& console;        // the platform's screen

  ScreenImages screens;      // screen_image, panel_image
  EditorSwitches switches;   // overwrite, bell_at_search, editing_logged
  Form form;                 // fields, current_field
  EntryLine entry;           // found_call, found, built
  PanelView panel;           // counter_text, skipped, stepped_over
  ContactList list;          // the contacts of the log in use, and their count
  SettingsInUse settings;    // record, band_index, mode_index
  LogFiles logs;             // whether the log in use may be written
  Journal journal;           // the journal of the log in use
  Clock clock;               // seconds_west ... minus3_mark
  RateMeter rate;            // start_tick, last_pass_tick, ticks_since_start
  ScoreLines score;          // cw, ssb, fm, digital
  LinkRow link_row;          // the words of the hub's and the rig's links on row 2
  SisterCalls sister_calls;  // the calls of the log in use's sister log (FM for SSB, SSB for FM), read as it changes

  // Where the dupe check looks beyond the log in use: the sister log's
  // calls, or the club log when positions share one.
  const DupesElsewhere* dupes_elsewhere = &sister_calls;

  // Work beside the key path (the hub, the rig), given a pass by every key
  // wait; owned by whoever starts the program. Empty when none is named.
  std::vector<BackgroundWork*> background;
  // The log in use kept alone, in its own files and journal.
  OwnJournal own_journal;
  // Who keeps the log in use, through whom every change of it goes: its own
  // journal, or the club log when positions share one.
  LogKeeper* keeper = &own_journal;
  // The station's data kept alone, in the settings file.
  StationAlone station_alone;
  // Who is told when a station field is set here: nobody beyond the settings
  // file, or the club, whose station it then is.
  SharedStation* shared_station = &station_alone;
  // The GOTA station's call when this position is the club's GOTA station
  // (its logs are its own, under this call); empty for the main station.
  std::string gota_call;

  // The station's texts as the form holds them.
  StationTexts station() const { return station_texts(form); }
  // The log in use as its loads and saves see it.
  LogInUse log_in_use() { return {platform, list, logs, journal, settings, clock, rate, station()}; }
  // Where the settings file's record is gathered from.
  SettingsSources settings_sources() { return log_in_use().settings_sources(); }
};
