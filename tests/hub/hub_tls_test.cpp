// A hub with a certificate: tls:// addresses, the certificate checked
// against what the position trusts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/hub_link_probe.h"
#include "support/nats_hub.h"

namespace {

// A self-signed certificate for `names` (subjectAltName) in `folder`:
// cert.pem, key.pem.
void make_certificate(const TempFolder& folder, const std::string& names = "IP:127.0.0.1") {
  std::string command = std::string(OPENSSL_BIN) +
                        " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=hub"
                        " -addext subjectAltName=" +
                        names + " -keyout " + folder.file("key.pem") + " -out " + folder.file("cert.pem") +
                        " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

std::string tls_config(const TempFolder& keys) {
  return "tls { cert_file: \"" + keys.file("cert.pem") + "\", key_file: \"" + keys.file("key.pem") + "\" }";
}

std::string tls_url(const NatsHub& hub) { return "tls://127.0.0.1:" + std::to_string(hub.port()); }

TEST(HubTls, TheHubsCertificateIsCheckedAgainstWhatThePositionTrusts) {
  TempFolder keys;
  make_certificate(keys);
  NatsHub hub(HubSettings{"vorak-tls-secret", tls_config(keys)});
  HubConfig trusting = test_hub_config({tls_url(hub)}, "one", "vorak-tls-secret");
  trusting.ca_file = keys.file("cert.pem");
  LinkProbe one(trusting);
  ASSERT_TRUE(one.wait_ready()) << one.status().reason;
  one.publish("one.contact", "one-1", "over TLS");
  ASSERT_TRUE(one.wait_deliveries(1));

  // The system does not trust a self-signed certificate.
  LinkProbe doubting(test_hub_config({tls_url(hub)}, "two", "vorak-tls-secret"));
  EXPECT_TRUE(doubting.wait_for([&] { return doubting.status().reason.find("certificate") != std::string::npos; }))
      << doubting.status().reason;
  EXPECT_FALSE(doubting.wait_for([&] { return doubting.status().ready; }, std::chrono::milliseconds(300)));
  EXPECT_NE(doubting.status().reach, HubReach::kConnected);

  // A nats:// address to a hub that wants TLS gets TLS, with the same check.
  HubConfig plain = trusting;
  plain.urls = {hub.url()};
  plain.position = "three";
  LinkProbe three(plain);
  ASSERT_TRUE(three.wait_ready()) << three.status().reason;
}

// A certificate the position trusts but made out to another host: the
// link's reason names the certificate's host as the trouble, and nothing
// is shared.
TEST(HubTls, ACertificateOfAnotherHostIsToldAsSuch) {
  const struct {
    const char* names;  // the certificate's
    const char* host;   // the address's
  } kCases[] = {
      {"DNS:hub.example.org", "127.0.0.1"},
      {"IP:127.0.0.2", "127.0.0.1"},
      {"DNS:hub.example.org", "localhost"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.names);
    TempFolder keys;
    make_certificate(keys, c.names);
    NatsHub hub(HubSettings{"vorak-tls-secret", tls_config(keys)});
    const std::string url = "tls://" + std::string(c.host) + ":" + std::to_string(hub.port());
    HubConfig config = test_hub_config({url}, "one", "vorak-tls-secret");
    config.ca_file = keys.file("cert.pem");
    LinkProbe one(config);
    EXPECT_TRUE(one.wait_for([&] { return one.status().reason.find("another host") != std::string::npos; }))
        << one.status().reason;
    EXPECT_FALSE(one.status().ready);
  }
}

}  // namespace
