// A club's own hub as --club-setup writes it: the users of the hub, what
// each may publish and subscribe to, and the text of hub.conf. The hub
// enforces it, so that a position speaks only for itself:
// - a position publishes its own changes only (its subject of the club log,
//   its heal subject, its name's key and subject among the positions'
//   names, its own key among the places), and the club's station, which is
//   any position's to set; it reads the whole club log and the club's
//   values, and never deletes, purges or reconfigures the stream or a
//   bucket;
// - the watchers (board) read the club log, the names and the club's values
//   and publish nothing of them;
// - the set-up's own identity (admin), which only the club's folder holds,
//   makes the stream and the buckets once the hub runs.
// Nothing here touches files or the network.
#pragma once

#include <string>
#include <vector>

// The names the club log has on the hub.
struct HubNames {
  std::string root = "vorak";                    // subjects ROOT.log.NAME and ROOT.presence.>
  std::string stream = "VORAK";                  // the stream of the club log
  std::string bucket = "VORAK_POSITIONS";        // the key-value bucket of the positions' names
  std::string station_bucket = "VORAK_STATION";  // the club's station, key "station"
  std::string places_bucket = "VORAK_PLACES";    // where each position is, keyed by its name
};

// The one key of the station's bucket.
constexpr const char* kStationKey = "station";

enum class HubRole { kPosition, kWatcher, kAdmin };

constexpr const char* kWatcherUser = "board";
constexpr const char* kAdminUser = "admin";

struct HubUser {
  std::string name;  // a position's name, kWatcherUser or kAdminUser
  HubRole role = HubRole::kPosition;
  std::string password_hash;  // bcrypt ("$2b$..."): the hub never holds a password itself
};

struct HubPermissions {
  std::vector<std::string> publish;    // the only subjects it may publish to
  std::vector<std::string> subscribe;  // the only subjects it may subscribe to
  bool unlimited = false;              // the admin: no list at all
};

// What `role` (the position `name`) may do on the hub.
HubPermissions hub_permissions(const HubNames& names, HubRole role, const std::string& name);

// The hub's config: listening on `listen` (ADDRESS:PORT), JetStream with its
// store in `store_dir` (an absolute path), the users with their permissions.
std::string hub_config_text(const HubNames& names, const std::string& listen, const std::string& store_dir,
                            const std::vector<HubUser>& users);

// A name as a subject token, as the link writes the positions' names: lower-case hex of its bytes.
std::string hub_name_token(const std::string& name);
