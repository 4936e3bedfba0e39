// A bare client of the hub for tests: publishes whatever bytes it is given
// straight to the club's stream, as a stranger on the field network could.
#pragma once

#include <nats/nats.h>

#include <cstdint>
#include <string>
#include <vector>

class RawPublisher {
 public:
  // Connects to the hub at `url` with the secret; throws when it cannot.
  RawPublisher(const std::string& url, const std::string& token);
  ~RawPublisher();
  RawPublisher(const RawPublisher&) = delete;
  RawPublisher& operator=(const RawPublisher&) = delete;

  // Publishes to the stream with the message id (none when empty); gives
  // the stream sequence the hub stored it at, or 0 when it refused it or
  // had it already (the same message id).
  uint64_t publish(const std::string& subject, const std::string& message_id, const std::vector<uint8_t>& data);
  // Deletes the stream under the running hub, as a lost store leaves it; true when the hub did.
  bool delete_stream(const std::string& stream);
  // Makes a stream that takes `subjects`, described as `description`; true when the hub did.
  bool make_stream(const std::string& stream, const std::string& subjects, const std::string& description);
  // The messages the stream holds, as the hub counts them; 0 when it has no such stream.
  uint64_t stream_messages(const std::string& stream);
  // The bytes of the stream's last message on `subject`; empty when there is none.
  std::vector<uint8_t> last_message(const std::string& stream, const std::string& subject);

 private:
  natsConnection* connection_ = nullptr;
  jsCtx* js_ = nullptr;
};
