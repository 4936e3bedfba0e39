// The log of the band and mode in use, as its loads and saves see it: the
// parts of the program's state that they read and change, handed down by the
// layer above (State::log_in_use()). A view of references, made afresh for
// each call.
#pragma once

#include "domain/clock/clock.h"
#include "domain/clock/rate_meter.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/settings/settings_file.h"
#include "domain/settings/station_texts.h"

class Platform;

struct LogInUse {
  Platform& platform;       // the files, and the clock for the name of a rescue copy
  ContactList& list;        // the contacts, and their count
  LogFiles& logs;           // whether the log may be written
  Journal& journal;         // the journal of the log
  SettingsInUse& settings;  // the settings record that a save writes
  const Clock& clock;       // the time zone
  const RateMeter& rate;    // the rate meter's start, which the settings record
  StationTexts station;     // the station's texts as the form holds them: the band and the mode name the log

  // Where the settings file's record is gathered from.
  // A log never holds more than kMostRecords, so the count fits the record's 16 bits.
  SettingsSources settings_sources() const {
    return {station, clock, rate.start_tick, static_cast<int16_t>(list.counted())};
  }
};
