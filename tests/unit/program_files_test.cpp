// The names of the program's own files, which the printer may never be.
#include "domain/logs/program_files.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFiles, NamesOfTheProgramsOwnFiles) {
  struct Case {
    const char* name;
    bool own;
  } cases[] = {
      {"vorak.cfg", true},        {"vorak.lck", true},  // the folder lock
      {"vorak.cfg.tmp", true},                          // the temporary file of a save
      {"vorak.club", true},                             // who we are, for the Cabrillo log
      {"vorak.club.tmp", true},   {"fd20CW.log", true},     {"fd160SSB.bak", true}, {"fd02FM.asc", true},
      {"fd40DIG.buf", true},      {"fd17cw.log", true},      // a band and mode of no table, still fit for a name
      {"fd20CW.log.tmp", true},   {"fd20CW.buf.bad", true},  // a journal kept aside
      {"fd20CW.buf.bad12", true}, {"fd20CW.txt", false},    {"fd20CW.log2", false}, {"fd20CW.buf.badx", false},
      {"fd1600CW.log", false},  // a band of four digits is no name the program makes
      {"fd20DIGI.log", false},    {"fdCW.log", false},      {"fd20.log", false},    {"FD20CW.LOG", false},
      {"fdSATCW.log", true},      {"fd1G2FM.buf", true},    {"fd222SSB.asc", true}, {"fd06DIG.bak", true},
      {"fdSATCW.log.tmp", true},  {"fdSAT.log", false},     {"fdSATX.log", true},   {"fd1G2.log", false},
      {"fdSAXCW.log", false},  // letters of no band
      {"printout.txt", false},    {"vorak.cfg2", false},    {"vorak.clubs", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.own, is_program_file_name(c.name)) << c.name;
}

// A band of digits, or a band of the list spelled otherwise; never a text
// that could lead a name elsewhere.
TEST(ProgramFiles, BandsAndModesFitForAName) {
  const struct {
    const char* band;
    const char* mode;
    bool fit;
  } cases[] = {
      {"20", "CW", true},   {"17", "AM", true},   {"SAT", "FM", true}, {"1G2", "DIG", true},
      {"222", "SSB", true}, {"SAX", "CW", false}, {"1G", "CW", false}, {"../", "CW", false},
      {"20", "C/", false},  {"sat", "FM", false}, {"20", "", true},    {"", "CW", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fit, band_and_mode_fit_a_name(c.band, c.mode)) << c.band << " " << c.mode;
}

}  // namespace
