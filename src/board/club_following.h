// The club log as the board follows it from the hub: the domain's own club
// log fed with the stream's messages in order, as a position applies them,
// and who logged each contact, for the positions and the last contacts.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/board_tally.h"
#include "domain/club/club_log.h"
#include "platform/hub/hub_link.h"

class ClubFollowing {
 public:
  ClubFollowing();

  // Applies the stream's messages in stream order; true when the club log changed.
  bool apply(const std::vector<HubDelivery>& deliveries);
  // The contacts of every band and mode, in the order a submission of the
  // positions' logs gives them, each with its position, and each position's
  // last contact. The links of the positions are the caller's.
  void fill(BoardFacts& facts) const;
  // Every position that ever sent a change of the club log.
  std::set<std::string> position_names() const;
  const ClubCounts& counts() const { return club_.counts(); }

 private:
  ClubLog club_;
  std::unordered_map<ContactId, std::string, ChangeIdHash> logged_by_;
  std::set<std::string> names_;
};
