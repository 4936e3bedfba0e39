#include "domain/club/club_values.h"

#include "base/hex_text.h"

namespace {

constexpr const char* kValueVersion = "1";
constexpr size_t kMostNameBytes = 64;  // a position's name, as the hub takes it
constexpr const char* kNoOperator = "-";

// A token of the station's fields: what the field editor lets be typed
// there, in upper case.
bool field_token(const std::string& text, size_t most) {
  if (text.empty() || text.size() > most) return false;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  return true;
}

// The tokens of a value, split at single blanks; none when the value holds
// anything but printable ASCII, or two blanks together, or is too long.
std::optional<std::vector<std::string>> tokens_of(const std::vector<uint8_t>& value, size_t count) {
  if (value.empty() || value.size() > kMostClubValueBytes) return std::nullopt;
  std::vector<std::string> tokens(1);
  for (uint8_t byte : value) {
    if (byte == ' ') {
      if (tokens.back().empty()) return std::nullopt;
      tokens.emplace_back();
    } else if (byte > ' ' && byte < 0x7f) {
      tokens.back().push_back(static_cast<char>(byte));
    } else {
      return std::nullopt;
    }
  }
  if (tokens.size() != count || tokens.back().empty() || tokens.front() != kValueVersion) return std::nullopt;
  return tokens;
}

std::vector<uint8_t> joined(const std::vector<std::string>& tokens) {
  std::vector<uint8_t> value;
  for (const std::string& token : tokens) {
    if (!value.empty()) value.push_back(' ');
    value.insert(value.end(), token.begin(), token.end());
  }
  return value;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> encode_club_station(const ClubStation& station) {
  if (!field_token(station.call, 10) || !field_token(station.station_class, 4) || !field_token(station.section, 4))
    return {};
  return joined({kValueVersion, station.call, station.station_class, station.section});
}

std::optional<ClubStation> decode_club_station(const std::vector<uint8_t>& value) {
  const auto tokens = tokens_of(value, 4);
  if (!tokens) return std::nullopt;
  ClubStation station{(*tokens)[1], (*tokens)[2], (*tokens)[3]};
  if (encode_club_station(station).empty()) return std::nullopt;
  return station;
}

std::vector<uint8_t> encode_position_place(const PositionPlace& place) {
  const std::string op = place.op.empty() ? kNoOperator : place.op;
  if (!field_token(place.band, 3) || !field_token(place.mode, 3) || (op != kNoOperator && !field_token(op, 7)))
    return {};
  return joined({kValueVersion, place.band, place.mode, op, place.gota ? "gota" : "main"});
}

std::optional<PositionPlace> decode_position_place(const std::vector<uint8_t>& value) {
  const auto tokens = tokens_of(value, 5);
  if (!tokens) return std::nullopt;
  const std::string& station = (*tokens)[4];
  if (station != "main" && station != "gota") return std::nullopt;
  PositionPlace place{(*tokens)[1], (*tokens)[2], (*tokens)[3] == kNoOperator ? "" : (*tokens)[3], station == "gota"};
  if (encode_position_place(place) != value) return std::nullopt;
  return place;
}

std::string position_place_key(const std::string& position) { return hex_text(position); }

std::optional<std::string> position_of_place_key(const std::string& key) {
  if (key.empty() || key.size() % 2 != 0 || key.size() > kMostNameBytes * 2) return std::nullopt;
  std::string name;
  for (size_t i = 0; i < key.size(); i += 2) {
    const int high = hex_digit(key[i]);
    const int low = hex_digit(key[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    name.push_back(static_cast<char>(high * 16 + low));
  }
  return name;
}
