// The inside of the club work (club_work.h), shared by its files: the club
// log, the link, the club's files and what the screen shows of them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/club/club_log.h"
#include "domain/club/club_values.h"
#include "domain/contacts/contact.h"
#include "domain/settings/settings_record.h"
#include "platform/hub/club_values_link.h"
#include "platform/hub/hub_link.h"
#include "screen/flow.h"
#include "screen/screen_images.h"

class Files;
class Platform;
struct State;

// A journal that has grown past this is ended by a checkpoint.
constexpr size_t kClubJournalCheckpointBytes = 4u << 20;

// A ".log" file as this run wrote it or found it equal to the club log's.
struct ClubFileCheck {
  bool known = false;
  size_t length = 0;
  uint32_t crc = 0;
};

// Other positions of this station on this position's band and mode.
struct PlaceClash {
  std::string first;  // the first of them by name
  size_t more = 0;    // how many more
  std::string band;   // where the first is, as its place says
  std::string mode;
};

struct ClubWorkCore {
  ClubWorkCore(std::string position, uint64_t instance, Platform& platform_in, HubLink& link_in, Files& files_in,
               ClubValuesLink* values_in);

  Platform& platform;
  Files& files;  // the folder of the club's files: the platform's own, or the one the GOTA station's folder is in
  HubLink& link;
  ClubLog club;

  // The club's files.
  std::vector<uint8_t> state_named;                    // the state file the journal follows (its header or last mark)
  bool journal_started = false;                        // the journal on disk has its header
  size_t journal_bytes = 0;                            // its length
  std::string refusal;                                 // when not empty, no change is taken: why
  std::string refused_change;                          // why the change last asked for was refused, until told
  std::array<bool, kClubLogCount> changed{};           // logs changed since the last checkpoint
  std::array<bool, kClubLogCount> adopted{};           // the folder's own logs taken in at the first join
  std::array<ClubFileCheck, kClubLogCount> written{};  // the .log files this run wrote or found its own
  std::array<bool, kClubLogCount> told_foreign{};      // a ".log" not the club's was named once
  std::vector<std::string> notices;                    // for row 25 at the first pass
  size_t imported = 0;

  // The link.
  std::map<uint64_t, ChangeId> tickets;  // publish() tickets not yet answered
  // The hub's stream belongs to another club log: nothing is shared.
  bool other_club = false;
  // The hub lost changes, and this position sends what it holds again;
  // once the hub has them all, the club log is taken afresh from the stream.
  bool healing = false;
  std::map<uint64_t, Outgoing> heal_tickets;  // sent again, not yet answered: each copy by its ticket
  // Copies the hub answered as duplicates, by the stream place it named:
  // another position's copy there, or anyone's message under the shared id,
  // told apart when the stream taken afresh brings that place.
  std::map<uint64_t, Outgoing> heal_unseen;
  uint64_t reception = 0;  // deliveries of an earlier reception are dropped
  uint64_t heals = 0;
  // Changes the hub called duplicates of a message that is not theirs: left
  // unsent (the next start sends them under new ids), or for a heal copy
  // sent again under this start's own id, and counted as bad.
  uint64_t preempted = 0;

  // The log in use as a view of the club log.
  bool shown = false;  // the list mirrors the club log of `current`
  LogRef current;
  std::string gota_call;  // the call of this position when it is the club's GOTA station; empty for a main one
  std::vector<LoggedContact*> parked;  // taken out of the list while the entry line held them

  // The panel: a change arrived while something covered it.
  bool panel_stale = false;
  std::vector<uint8_t> covered_panel;  // the panel as it stood then

  // The club's values; null when the link carries none.
  ClubValuesLink* values;
  bool values_begun = false;                    // the folder's station offered to the hub
  std::optional<ClubStation> club_station;      // the club's station as this position knows it
  std::optional<ClubStation> station_waiting;   // the hub's, for the editor's turn
  std::vector<uint8_t> place_told;              // this position's place as last given to the link
  std::map<std::string, PositionPlace> places;  // the other positions' places, by name
  bool bad_station = false;                     // the hub's station is no station
  uint64_t bad_places = 0;                      // places the hub holds now that are no places
  std::optional<PlaceClash> clash;              // another position of this station where this one is

  // The link row.
  std::string words;
  bool alarm = false;
  std::string drawn;  // the words last drawn, as cells

  // --- club_files.cpp
  Why open();
  Why checkpoint();
  bool append_journal(const std::vector<uint8_t>& records);
  void import_folder_logs();
  // The ".log" files of a club log rebuilt after its state file was
  // damaged, which it cannot vouch for: kept aside, so that it writes its own.
  void keep_logs_aside();
  // At a main position, the GOTA station's settings in its folder name the
  // call the club log knows for it; gives the trouble in words, empty when none.
  Why name_gota_call();
  // At the GOTA position, the main station's settings in the club's folder
  // name the club's station as this position knows it, for a submission made
  // there; a new file begins from `gota_settings`. Trouble is told on row 25.
  void name_main_station(const SettingsRecord& gota_settings);
  // --- club_work.cpp
  void publish(const Outgoing& out);
  void take_news(State& s, const HubNews& news);
  // Follows the stream the link found; heals it when it lost changes.
  void check_stream(State& s);
  void start_heal(const HubLinkStatus& status);
  void end_heal(State& s, const HubLinkStatus& status);
  // Checks the heal copies answered as duplicates up to the stream's place
  // of `d`; adds to `again` those another message took the place of.
  void check_heal_copies(const ClubDelivery& d, std::vector<Outgoing>& again);
  void apply(State& s, const std::vector<ListEdit>& edits, LoggedContact* adopt, bool local);
  void release_parked(State& s, bool all);
  void after_change(State& s, bool touched);
  // --- club_values_work.cpp
  // Takes the club's values the link brought, and tells it where this position is.
  void take_values(State& s);
  // The station waiting, into the form and the settings file.
  CommandEnd take_station(State& s);
  void station_set(State& s, int16_t field);
  // --- club_words.cpp
  void update_words();
  void update_hub_words();  // the words of the hub alone
  void draw_words(State& s);
};

// The name of a log's ".log" file: in the GOTA station's folder for its logs.
std::string club_log_name(LogRef log);
