#include "platform/rig/hamlib_session.h"

#include <hamlib/rig.h>

#include <cmath>
#include <mutex>

#include "platform/rig/hamlib_errors.h"
#include "platform/rig/hamlib_library.h"
#include "platform/rig/tcp_probe.h"

namespace {

// What a frequency of Hamlib is in whole hertz; 0 for nonsense.
uint64_t whole_hertz(freq_t frequency) {
  if (!(frequency > 0) || frequency >= 1e15) return 0;
  return static_cast<uint64_t>(std::llround(frequency));
}

bool set_conf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

}  // namespace

HamlibSession::HamlibSession(const RigTarget& target, const RigLinkTiming& timing) : target_(target), timing_(timing) {}

HamlibSession::~HamlibSession() { close(); }

RigProblem HamlibSession::open(int stop_fd) {
  close();
  prepare_hamlib();
  RIG* rig;
  std::string host, port;
  bool network;
  {
    std::lock_guard<std::mutex> lock(hamlib_lock());
    rig = rig_init(target_.model);
    if (rig == nullptr) return RigProblem::kFailed;
    // Hamlib's own answer timeout for a rigctld is 10 s with 5 retries; one
    // bounded try is enough when the link tries again on its own anyway.
    bool configured =
        set_conf(rig, "timeout", std::to_string(timing_.answer_timeout.count())) && set_conf(rig, "retry", "0");
    if (configured && !target_.port.empty()) configured = set_conf(rig, "rig_pathname", target_.port);
    if (!configured) {
      rig_cleanup(rig);
      return RigProblem::kFailed;
    }
    char pathname[HAMLIB_FILPATHLEN] = "";
    rig_get_conf2(rig, rig_token_lookup(rig, "rig_pathname"), pathname, sizeof pathname);
    network = rig->caps->port_type != RIG_PORT_NONE && split_host_port(pathname, host, port);
  }

  // A network address is tried with a bounded connect first: rig_open's own
  // connect has no timeout.
  if (network) {
    const RigProblem reachable = probe_tcp(host, port, timing_.connect_timeout, stop_fd);
    if (reachable != RigProblem::kNone) {
      std::lock_guard<std::mutex> lock(hamlib_lock());
      rig_cleanup(rig);
      return reachable;
    }
  }

  std::lock_guard<std::mutex> lock(hamlib_lock());
  const int status = rig_open(rig);
  if (status != RIG_OK) {
    rig_cleanup(rig);
    // Past the connect, a daemon that fails the opening exchange with an I/O
    // error has not answered in time; a device that does cannot be opened.
    if (status == -RIG_EIO) return network ? RigProblem::kNoAnswer : RigProblem::kCannotOpen;
    return problem_of_hamlib_error(status);
  }
  // Each reading from the rig itself, not from Hamlib's cache.
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
  rig_ = rig;
  return RigProblem::kNone;
}

RigProblem HamlibSession::read(uint64_t& frequency_hertz, std::string& mode, int) {
  if (rig_ == nullptr) return RigProblem::kFailed;
  std::lock_guard<std::mutex> lock(hamlib_lock());
  freq_t frequency = 0;
  int status = rig_get_freq(rig_, RIG_VFO_CURR, &frequency);
  if (status != RIG_OK) return problem_of_hamlib_error(status);
  rmode_t rig_mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  status = rig_get_mode(rig_, RIG_VFO_CURR, &rig_mode, &width);
  if (hamlib_error_is_not_told(status))
    rig_mode = RIG_MODE_NONE;  // a rig that tells its frequency only
  else if (status != RIG_OK)
    return problem_of_hamlib_error(status);
  frequency_hertz = whole_hertz(frequency);
  mode = rig_mode == RIG_MODE_NONE ? "" : rig_strrmode(rig_mode);
  return RigProblem::kNone;
}

void HamlibSession::close() {
  if (rig_ == nullptr) return;
  std::lock_guard<std::mutex> lock(hamlib_lock());
  rig_close(rig_);
  rig_cleanup(rig_);
  rig_ = nullptr;
}
