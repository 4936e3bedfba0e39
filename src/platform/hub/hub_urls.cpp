#include "platform/hub/hub_urls.h"

#include <cctype>

namespace {

constexpr size_t kMaxHubs = 16;
const char* const kSchemes[] = {"nats://", "tls://"};

std::string trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool host_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

// Empty when `url` is a hub address; else what is wrong with it.
std::string url_fault(const std::string& url) {
  size_t rest = std::string::npos;
  for (const char* scheme : kSchemes) {
    std::string prefix(scheme);
    if (url.compare(0, prefix.size(), prefix) == 0) rest = prefix.size();
  }
  if (rest == std::string::npos) return "a hub address starts with nats:// or tls://";
  std::string authority = url.substr(rest);
  if (authority.find('@') != std::string::npos) return "a hub address holds no user or password";
  if (!authority.empty() && authority.back() == '/') authority.pop_back();
  std::string host = authority;
  std::string port;
  bool has_port = false;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return "an IPv6 host is written [ADDRESS]";
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return "a port follows the host after ':'";
      port = authority.substr(close + 2);
      has_port = true;
    }
    for (char c : host) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':') return "not an IPv6 address";
    }
  } else {
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      has_port = true;
    }
    for (char c : host) {
      if (!host_character(c)) return "a host name is letters, digits, '.', '-' and '_'";
    }
  }
  if (host.empty()) return "no host";
  if (has_port) {
    if (port.empty() || port.size() > 5) return "a port is a number from 1 to 65535";
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return "a port is a number from 1 to 65535";
    }
    long number = std::stol(port);
    if (number < 1 || number > 65535) return "a port is a number from 1 to 65535";
  }
  return "";
}

// The host of a hub address that parse_hub_urls took, without brackets.
std::string host_of(const std::string& url) {
  std::string authority = url.substr(url.find("://") + 3);
  if (!authority.empty() && authority.back() == '/') authority.pop_back();
  if (!authority.empty() && authority.front() == '[') return authority.substr(1, authority.find(']') - 1);
  return authority.substr(0, authority.rfind(':'));
}

// Traffic to these never leaves this computer.
bool loopback_host(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  if (host.compare(0, 4, "127.") != 0) return false;
  for (char c : host) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string hub_in_clear(const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    if (url.compare(0, 7, "nats://") == 0 && !loopback_host(host_of(url))) return url;
  }
  return "";
}

HubUrls parse_hub_urls(const std::string& list) {
  HubUrls result;
  size_t begin = 0;
  while (begin <= list.size()) {
    size_t comma = list.find(',', begin);
    if (comma == std::string::npos) comma = list.size();
    std::string url = trimmed(list.substr(begin, comma - begin));
    begin = comma + 1;
    if (url.empty()) continue;
    std::string fault = url_fault(url);
    if (!fault.empty()) {
      result.why = Why::because(url + ": " + fault);
      return result;
    }
    result.urls.push_back(url);
  }
  if (result.urls.empty()) {
    result.why = Why::because("no hub address");
    return result;
  }
  if (result.urls.size() > kMaxHubs) {
    result.why = Why::because("more than 16 hub addresses");
    return result;
  }
  return result;
}
