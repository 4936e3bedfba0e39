// The calls of the sister logs of the log in use: the other logs of its band
// that count as the same mode (SSB and FM are one mode, phone), so that a call
// typed in one is seen as the dupe it is when it was worked in the other.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/contacts/contact.h"

class Platform;

// A contact of another log that makes a call a dupe in the log in use.
struct WorkedElsewhere {
  LoggedContact contact = {};  // as its log holds it; links null
  std::string band;            // the band of its log: "20"
  std::string mode;            // the mode of its log: "FM"
  std::string logged_by;       // the position that logged it, where a club log knows it; else empty
};

// What the dupe check asks beyond the log in use. The program's own answer is
// SisterCalls; with a club log shared by positions, the club log answers.
class DupesElsewhere {
 public:
  virtual ~DupesElsewhere() = default;
  // The contact that makes `call` (upper case, as the Call field holds it) a
  // dupe in the log in use, when another log holds one.
  virtual std::optional<WorkedElsewhere> find(const std::string& call) const = 0;
};

class SisterCalls : public DupesElsewhere {
 public:
  // Reads the sister logs of the log of `band` and `mode`, each file with its
  // journal replayed as a load of that log would replay it (the files stay as
  // they are); none for CW and DIG, nor for a band or mode of no list. What
  // was read before is forgotten. Gives the row-25 text of each sister log
  // that could not be read: its dupes are not seen.
  std::vector<std::string> load(Platform& platform, const std::string& band, const std::string& mode);
  std::optional<WorkedElsewhere> find(const std::string& call) const override;
  size_t size() const { return calls_.size(); }

 private:
  std::unordered_map<std::string, WorkedElsewhere> calls_;  // by call: its oldest contact
};
