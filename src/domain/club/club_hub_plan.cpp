#include "domain/club/club_hub_plan.h"

#include "base/hex_text.h"
#include "domain/club/club_change.h"

namespace {

// The JetStream API calls that read a stream: its facts, an ordered
// consumer (which reads from a sequence on), one message by sequence.
void add_reading(std::vector<std::string>& publish, const std::string& stream) {
  publish.push_back("$JS.API.STREAM.INFO." + stream);
  publish.push_back("$JS.API.CONSUMER.CREATE." + stream);
  publish.push_back("$JS.API.CONSUMER.CREATE." + stream + ".>");
  publish.push_back("$JS.API.STREAM.MSG.GET." + stream);
  publish.push_back("$JS.API.DIRECT.GET." + stream);
  publish.push_back("$JS.API.DIRECT.GET." + stream + ".>");
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string list_text(const std::vector<std::string>& subjects) {
  std::string text = "[";
  for (size_t i = 0; i < subjects.size(); ++i) text += (i == 0 ? "" : ", ") + quoted(subjects[i]);
  return text + "]";
}

}  // namespace

std::string hub_name_token(const std::string& name) { return hex_text(name); }

HubPermissions hub_permissions(const HubNames& names, HubRole role, const std::string& name) {
  HubPermissions permissions;
  if (role == HubRole::kAdmin) {
    permissions.unlimited = true;
    return permissions;
  }
  add_reading(permissions.publish, names.stream);
  for (const std::string& bucket : {names.bucket, names.station_bucket, names.places_bucket})
    add_reading(permissions.publish, "KV_" + bucket);
  // Every put of the club's values is heard on its key's subject.
  const std::string station_key = "$KV." + names.station_bucket + "." + kStationKey;
  const std::string places = "$KV." + names.places_bucket + ".";
  permissions.subscribe.push_back(station_key);
  permissions.subscribe.push_back(places + "*");
  // The ordered consumer's answers to the hub's flow control.
  permissions.publish.push_back("$JS.FC." + names.stream + ".>");
  const std::string token = hub_name_token(name);
  const std::string presence = names.root + ".presence.";
  if (role == HubRole::kWatcher) {
    // Replies come to the client's inboxes, by the library's prefix or a position's.
    permissions.subscribe.push_back("_INBOX.>");
    permissions.subscribe.push_back("_INBOX_VORAK." + token + ".>");
    // It hears the positions come and go and asks after a name (a question
    // that changes nothing); it answers for no name and takes none.
    permissions.subscribe.push_back(presence + "news");
    permissions.publish.push_back(presence + "name.*");
    return permissions;
  }
  // A position hears only its own inboxes (_INBOX_VORAK.NAME, its name in hex), and
  // answers the others' roll calls and name questions in theirs.
  permissions.subscribe.push_back("_INBOX_VORAK." + token + ".>");
  permissions.publish.push_back("_INBOX_VORAK.*.>");
  for (const std::string& subject : {names.root + ".log." + name, names.root + ".log." + heal_subject_tail(name),
                                     "$KV." + names.bucket + "." + token, presence + "name." + token, presence + "roll",
                                     presence + "news", station_key, places + token})
    permissions.publish.push_back(subject);
  for (const std::string& subject : {presence + "name." + token, presence + "roll", presence + "news"})
    permissions.subscribe.push_back(subject);
  return permissions;
}

std::string hub_config_text(const HubNames& names, const std::string& listen, const std::string& store_dir,
                            const std::vector<HubUser>& users) {
  std::string text =
      "# The club's hub, as vorak --club-setup wrote it; run it again to add\n"
      "# positions (it keeps the secrets it wrote). Start the hub with\n"
      "# vorak --club-hub on this folder: it makes the club log's stream once\n"
      "# the hub runs.\n"
      "server_name: vorak-hub\n"
      "listen: " +
      listen +
      "\n"
      "\n"
      "# The club log, kept in this folder whatever folder the hub is started in.\n"
      "jetstream {\n"
      "  store_dir: " +
      quoted(store_dir) +
      "\n"
      "  max_file_store: 1G\n"
      "  max_memory_store: 64M\n"
      "}\n"
      "\n"
      "# A position that drops off the WiFi without a goodbye counts as gone\n"
      "# within a minute.\n"
      "ping_interval: \"20s\"\n"
      "ping_max: 3\n"
      "max_payload: 64KB\n"
      "\n"
      "# Each position may write only its own changes; the watchers may read\n"
      "# only; the passwords stand as bcrypt hashes, the secret files hold them.\n"
      "authorization {\n"
      "  users: [\n";
  for (const HubUser& user : users) {
    text += "    {\n      user: " + quoted(user.name) + "\n      password: " + quoted(user.password_hash) + "\n";
    const HubPermissions permissions = hub_permissions(names, user.role, user.name);
    if (!permissions.unlimited) {
      text += "      permissions: {\n        publish: { allow: " + list_text(permissions.publish) +
              " }\n        subscribe: { allow: " + list_text(permissions.subscribe) + " }\n      }\n";
    }
    text += "    }\n";
  }
  text += "  ]\n}\n";
  return text;
}
