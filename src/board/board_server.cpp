#include "board/board_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "board/board_page.h"

// One page's event stream: what it was sent last, and the part of the next
// message the library has not yet taken.
struct BoardServer::Stream {
  BoardServer* server = nullptr;
  MHD_Connection* connection = nullptr;
  uint64_t sent_version = ~uint64_t{0};  // none yet: the first read sends the state
  uint64_t sent_beats = 0;
  std::string pending;
  size_t offset = 0;
};

namespace {

constexpr unsigned kMostConnections = 1000;  // a field full of phones; the library refuses the rest
constexpr unsigned kIdleSeconds = 120;       // a connection that says nothing so long is closed
constexpr size_t kStreamBlock = 16 * 1024;

// Only the page's own files and data; no script of anywhere else, no frame.
constexpr const char* kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void add_common_headers(MHD_Response* response, const char* type) {
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  MHD_add_response_header(response, "Content-Security-Policy", kPolicy);
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
}

MHD_Result answer_bytes(MHD_Connection* connection, unsigned status, const char* type, const void* data, size_t size) {
  MHD_Response* response = MHD_create_response_from_buffer(size, const_cast<void*>(data), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  add_common_headers(response, type);
  if (status == MHD_HTTP_METHOD_NOT_ALLOWED) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
  MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

MHD_Result answer_text(MHD_Connection* connection, unsigned status, const std::string& text) {
  return answer_bytes(connection, status, "text/plain; charset=utf-8", text.data(), text.size());
}

}  // namespace

struct BoardServerCalls {
  static MHD_Result on_request(void* closure, MHD_Connection* connection, const char* url, const char* method,
                               const char*, const char*, size_t* upload_size, void** state) {
    auto* server = static_cast<BoardServer*>(closure);
    // The first call only announces the request; a body is never read.
    if (*state == nullptr) {
      static int seen;
      *state = &seen;
      return MHD_YES;
    }
    if (*upload_size != 0) {
      *upload_size = 0;
      return MHD_YES;
    }
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0)
      return answer_text(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "the board only shows\n");
    const std::string path = url;
    if (path == "/events") return answer_stream(server, connection);
    if (path == "/state") {
      std::shared_ptr<const std::string> json;
      {
        std::lock_guard<std::mutex> lock(server->mutex_);
        json = server->state_;
      }
      return answer_bytes(connection, MHD_HTTP_OK, "application/json", json->data(), json->size());
    }
    const PageFile* file = page_file(path == "/" ? "/index.html" : path);
    if (file == nullptr) return answer_text(connection, MHD_HTTP_NOT_FOUND, "no such page\n");
    return answer_bytes(connection, MHD_HTTP_OK, file->type, file->data, file->size);
  }

  static MHD_Result answer_stream(BoardServer* server, MHD_Connection* connection) {
    auto* stream = new BoardServer::Stream;
    stream->server = server;
    stream->connection = connection;
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kStreamBlock, on_stream_read, stream, on_stream_end);
    if (response == nullptr) {
      delete stream;
      return MHD_NO;
    }
    {
      std::lock_guard<std::mutex> lock(server->mutex_);
      server->streams_.insert(stream);
    }
    add_common_headers(response, "text/event-stream");
    MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
  }

  // The next bytes of a stream: the rest of a message, a new state, a beat;
  // with none, the connection sleeps until publish() or beat() wakes it.
  static ssize_t on_stream_read(void* closure, uint64_t, char* buffer, size_t room) {
    auto* stream = static_cast<BoardServer::Stream*>(closure);
    BoardServer* server = stream->server;
    std::lock_guard<std::mutex> lock(server->mutex_);
    if (server->stopping_) return MHD_CONTENT_READER_END_OF_STREAM;
    if (stream->offset == stream->pending.size()) {
      stream->pending.clear();
      stream->offset = 0;
      if (stream->sent_version != server->version_) {
        stream->sent_version = server->version_;
        stream->sent_beats = server->beats_;
        stream->pending = "data: " + *server->state_ + "\n\n";
      } else if (stream->sent_beats != server->beats_) {
        stream->sent_beats = server->beats_;
        stream->pending = ":\n\n";
      } else {
        MHD_suspend_connection(stream->connection);
        server->suspended_.insert(stream);
        return 0;
      }
    }
    const size_t size = std::min(room, stream->pending.size() - stream->offset);
    std::memcpy(buffer, stream->pending.data() + stream->offset, size);
    stream->offset += size;
    return static_cast<ssize_t>(size);
  }

  static void on_stream_end(void* closure) {
    auto* stream = static_cast<BoardServer::Stream*>(closure);
    {
      std::lock_guard<std::mutex> lock(stream->server->mutex_);
      stream->server->streams_.erase(stream);
      stream->server->suspended_.erase(stream);
    }
    delete stream;
  }
};

BoardServer::~BoardServer() {
  if (daemon_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    resume_all_locked();
  }
  MHD_stop_daemon(daemon_);
}

Why BoardServer::start(const std::string& address, int port) {
  sockaddr_storage where{};
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&where);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&where);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    flags |= MHD_USE_IPv6;
  } else {
    return Why::because("'" + address + "' is no IPv4 or IPv6 address");
  }
  daemon_ = MHD_start_daemon(flags, static_cast<uint16_t>(port), nullptr, nullptr, &BoardServerCalls::on_request, this,
                             MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&where), MHD_OPTION_CONNECTION_LIMIT,
                             kMostConnections, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds, MHD_OPTION_END);
  if (daemon_ == nullptr) return Why::because("cannot listen on " + address + " port " + std::to_string(port));
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info != nullptr ? info->port : port;
  return {};
}

void BoardServer::publish(std::string json) {
  auto state = std::make_shared<const std::string>(std::move(json));
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = std::move(state);
  ++version_;
  resume_all_locked();
}

void BoardServer::beat() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++beats_;
  resume_all_locked();
}

size_t BoardServer::streams() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return streams_.size();
}

void BoardServer::resume_all_locked() {
  for (Stream* stream : suspended_) MHD_resume_connection(stream->connection);
  suspended_.clear();
}
