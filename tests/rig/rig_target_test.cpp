// Naming the rig on the command line: which models and ports are taken, and
// the message for each mistake.
#include "platform/rig/rig_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RigTarget, ModelAndPortOptions) {
  const std::string long_path = "/dev/" + std::string(600, 'x');
  const struct {
    const char* model;
    std::string port;
    const char* message;  // a part of the message; "" when the rig is taken
    int taken_model;
  } kCases[] = {
      {"", "", "", 0},                               // no rig: the program by hand
      {"", "/dev/ttyUSB0", "needs a rig model", 0},  // a port alone
      {"abc", "", "not a Hamlib rig model number: 'abc'", 0},
      {"-2", "", "not a Hamlib rig model number", 0},
      {"2x", "", "not a Hamlib rig model number", 0},
      {"0", "", "unknown Hamlib rig model 0", 0},  // Hamlib's "no rig"
      {"99999", "", "unknown Hamlib rig model 99999", 0},
      {"1", "", "", 1},  // the dummy rig needs no port
      {"1", "ignored", "", 1},
      {"2", "", "", 2},  // rigctld at Hamlib's default address
      {"2", "127.0.0.1:4532", "", 2},
      {"2", "shack-pc.local:4532", "", 2},
      {"2", "[::1]:4532", "", 2},
      {"2", "[::1]4532", "is HOST:PORT, not '[::1]4532'", 0},
      {"2", "localhost", "Hamlib NET rigctl (model 2) is HOST:PORT", 0},
      {"2", "localhost:", "is HOST:PORT", 0},
      {"2", ":4532", "is HOST:PORT", 0},
      {"2", "localhost:0", "is HOST:PORT", 0},
      {"2", "localhost:65535", "", 2},
      {"2", "localhost:65536", "is HOST:PORT", 0},
      {"2", "localhost:45x2", "is HOST:PORT", 0},
      {"2", "a:1:2", "is HOST:PORT", 0},
      {"2", "shack pc:4532", "is HOST:PORT", 0},
      {"2", "/dev/ttyUSB0", "is HOST:PORT", 0},
      {"2", "\x1b]0;x\x07:1", "is HOST:PORT, not '?]0;x?:1'", 0},
      {"1035", "", "Yaesu FT-991 (model 1035) needs a rig port", 0},  // a serial rig
      {"1035", "/dev/ttyUSB0", "", 1035},
      {"1035", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "", 1035},
      {"1035", "127.0.0.1:4001", "", 1035},  // a serial server
      {"1035", "ttyUSB0", "is a device such as /dev/ttyUSB0 or HOST:PORT, not 'ttyUSB0'", 0},
      {"1035", "/", "is a device", 0},
      {"1035", "/dev/tty\x1b[2J", "not '/dev/tty?[2J'", 0},  // no terminal controls in a path or a message
      {"\x1b[2J", "", "not a Hamlib rig model number: '?[2J'", 0},
      {"1035", long_path, "is a device", 0},
  };
  for (const auto& c : kCases) {
    RigTarget target{7, "junk"};
    const std::string message = rig_target_from_options(c.model, c.port, target).reason;
    if (c.message[0] == '\0') {
      EXPECT_EQ(message, "") << c.model << " " << c.port;
    } else {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.model << " " << c.port << ": " << message;
    }
    for (char ch : message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << message;
    EXPECT_EQ(target.model, c.taken_model) << c.model << " " << c.port;
    EXPECT_EQ(target.port, c.taken_model == 0 ? "" : c.port) << c.model << " " << c.port;
  }
}

TEST(RigTarget, RigctldOption) {
  const struct {
    const char* host_port;
    bool taken;
  } kCases[] = {
      {"127.0.0.1:4532", true}, {"localhost:4532", true}, {"[::1]:4532", true}, {"localhost", false}, {"", false},
      {":4532", false},         {"host:99999", false},
  };
  for (const auto& c : kCases) {
    RigTarget target;
    const std::string message = rigctld_target_from_option(c.host_port, target).reason;
    EXPECT_EQ(message.empty(), c.taken) << c.host_port << ": " << message;
    EXPECT_EQ(target.model, c.taken ? kRigctldModel : 0) << c.host_port;
    EXPECT_EQ(target.port, c.taken ? c.host_port : "") << c.host_port;
    if (!c.taken) {
      EXPECT_NE(message.find("HOST:PORT"), std::string::npos) << message;
    }
  }
}

}  // namespace
