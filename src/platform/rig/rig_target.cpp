#include "platform/rig/rig_target.h"

#include <hamlib/rig.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/rig/hamlib_library.h"

namespace {

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool host_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

bool ipv6_char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

// A device path: absolute, printable, short enough for Hamlib's port name.
bool device_path(const std::string& text) {
  if (text.size() < 2 || text[0] != '/' || text.size() >= HAMLIB_FILPATHLEN) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// How a model reaches its rig.
enum class PortKind {
  kNone,     // no port at all (the dummy rigs)
  kNetwork,  // HOST:PORT
  kDevice,   // a serial device or other local port; Hamlib also takes HOST:PORT for a serial server
};

PortKind port_kind(rig_port_t type) {
  switch (type) {
    case RIG_PORT_NONE:
      return PortKind::kNone;
    case RIG_PORT_NETWORK:
    case RIG_PORT_UDP_NETWORK:
      return PortKind::kNetwork;
    default:
      return PortKind::kDevice;
  }
}

// The operator's text as a message may show it: no terminal controls.
std::string shown(const std::string& text) {
  std::string result = text.substr(0, 80);
  for (char& c : result)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return result;
}

std::string model_words(const rig_caps& caps, int model) {
  return std::string(caps.mfg_name) + " " + caps.model_name + " (model " + std::to_string(model) + ")";
}

}  // namespace

bool split_host_port(const std::string& text, std::string& host, std::string& port) {
  size_t colon;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    if (host.empty()) return false;
    for (char c : host)
      if (!ipv6_char(c)) return false;
    colon = close + 1;
  } else {
    colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text.find(':', colon + 1) != std::string::npos) return false;
    host = text.substr(0, colon);
    for (char c : host)
      if (!host_name_char(c)) return false;
  }
  port = text.substr(colon + 1);
  if (!all_digits(port) || port.size() > 5) return false;
  const long number = std::strtol(port.c_str(), nullptr, 10);
  return number >= 1 && number <= 65535;
}

Why rig_target_from_options(const std::string& model, const std::string& port, RigTarget& target) {
  target = RigTarget();
  if (model.empty()) return port.empty() ? Why{} : Why::because("a rig port needs a rig model (--rig MODEL)");
  if (!all_digits(model) || model.size() > 6)
    return Why::because("not a Hamlib rig model number: '" + shown(model) + "'");
  const int number = std::atoi(model.c_str());
  prepare_hamlib();
  const rig_caps* caps;
  {
    std::lock_guard<std::mutex> lock(hamlib_lock());
    caps = number == RIG_MODEL_NONE ? nullptr : rig_get_caps(number);
  }
  if (caps == nullptr) return Why::because("unknown Hamlib rig model " + model + " ('rigctl -l' lists the models)");

  std::string host, service;
  switch (port_kind(caps->port_type)) {
    case PortKind::kNone:
      break;  // the port is not used
    case PortKind::kNetwork:
      if (!port.empty() && !split_host_port(port, host, service))
        return Why::because("the port of " + model_words(*caps, number) + " is HOST:PORT, not '" + shown(port) + "'");
      break;
    case PortKind::kDevice:
      if (port.empty())
        return Why::because(model_words(*caps, number) + " needs a rig port (--rig-port /dev/ttyUSB0, or HOST:PORT)");
      if (!device_path(port) && !split_host_port(port, host, service))
        return Why::because("the port of " + model_words(*caps, number) +
                            " is a device such as /dev/ttyUSB0 or HOST:PORT, not '" + shown(port) + "'");
      break;
  }
  target.model = number;
  target.port = port;
  return {};
}

Why rigctld_target_from_option(const std::string& host_port, RigTarget& target) {
  target = RigTarget();
  std::string host, port;
  if (!split_host_port(host_port, host, port))
    return Why::because("rigctld is HOST:PORT (such as localhost:4532), not '" + shown(host_port) + "'");
  target.model = kRigctldModel;
  target.port = host_port;
  return {};
}
