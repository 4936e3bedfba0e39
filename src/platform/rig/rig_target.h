// Which rig the program follows, as the operator names it on the command
// line (--rig MODEL with --rig-port PORT, or --rigctld HOST:PORT), checked
// before the program starts so that a mistake is a message, not a rig that
// is never reached.
#pragma once

#include <string>

#include "base/why.h"

// Hamlib's "NET rigctl": any rigctld, on this machine or another.
constexpr int kRigctldModel = 2;

struct RigTarget {
  int model = 0;     // Hamlib's model number; 0: no rig named
  std::string port;  // a serial device or HOST:PORT; "" for the model's own default
};

// From --rig and --rig-port (or their environment variables; either may be
// ""). Fills target and is ok when they name a rig that can work (or no rig
// at all), else gives the message for the operator. Whether the rig answers is
// not checked here. At start-up, before a link runs (a link's thread may hold
// Hamlib for as long as a slow rig takes).
Why rig_target_from_options(const std::string& model, const std::string& port, RigTarget& target);

// From --rigctld HOST:PORT: model 2 at that address; the message as above.
Why rigctld_target_from_option(const std::string& host_port, RigTarget& target);

// Splits HOST:PORT or [IPv6]:PORT; false unless the host is a plain name or
// address and PORT is 1 to 65535.
bool split_host_port(const std::string& text, std::string& host, std::string& port);
