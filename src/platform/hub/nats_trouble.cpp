#include "platform/hub/nats_trouble.h"

std::string nats_trouble(natsStatus status) {
  std::string words = natsStatus_GetText(status);
  natsStatus last = NATS_OK;
  const char* detail = nats_GetLastError(&last);
  if (detail == nullptr || *detail == '\0' || last != status) return words;
  std::string text = detail;
  // The library puts its source file and line first: "(js.c:123): text".
  if (!text.empty() && text.front() == '(') {
    size_t end = text.find("): ");
    if (end != std::string::npos) text = text.substr(end + 3);
  }
  if (text.empty() || text == words) return words;
  // OpenSSL's verdict on a certificate made out to another host than the
  // one named in the hub's address (X509_V_ERR_HOSTNAME_MISMATCH, ..._IP_...).
  if (text.find("hostname mismatch") != std::string::npos || text.find("IP address mismatch") != std::string::npos)
    return "the hub's certificate is made out to another host: " + words + ": " + text;
  return words + ": " + text;
}
