// A club's own hub as --club-setup writes it: the users of the hub, what
// each may publish and subscribe to, and the text of hub.conf. The hub
// enforces it, so that a position speaks only for itself:
// - a position publishes its own changes only (its subject of the club log,
//   its heal subject, its name's key and subject among the positions'
//   names), reads the whole
//   club log and never deletes, purges or reconfigures the stream or the
//   names' bucket;
// - the watchers (board) read the club log and the names and publish nothing
//   of either;
// - the set-up's own identity (admin), which only the club's folder holds,
//   makes the stream and the bucket once the hub runs.
// Nothing here touches files or the network.
#pragma once

#include <string>
#include <vector>

// The names the club log has on the hub.
struct HubNames {
  std::string root = "vorak";              // subjects ROOT.log.NAME and ROOT.presence.>
  std::string stream = "VORAK";            // the stream of the club log
  std::string bucket = "VORAK_POSITIONS";  // the key-value bucket of the positions' names
};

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
