// The self-signed certificate `eighteen serve --lan` presents to phones on the local network.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tool {

struct TlsCertificate {
  std::filesystem::path cert_file;  // PEM
  std::filesystem::path key_file;   // PEM, owner read/write only
  std::string fingerprint;          // SHA-256 of the certificate, "AB:CD:..."
  bool generated = false;           // false when an earlier certificate was reused
  // Addresses asked for that a reused certificate does not name (the network changed).
  std::vector<std::string> uncovered;
};

// The certificate kept in `dir`, reused while it loads, matches its key and has not expired;
// otherwise a new one (EC P-256, two years) for localhost, 127.0.0.1 and `addresses`. A new one
// changes the fingerprint, so phones must accept it again: that is why it is kept, not remade.
// Returns nullopt and explains in *error when the files cannot be made.
std::optional<TlsCertificate> EnsureTlsCertificate(const std::filesystem::path& dir,
                                                   const std::vector<std::string>& addresses,
                                                   std::string* error);

// The IPv4 addresses of this machine's interfaces that are up, loopback excluded.
std::vector<std::string> LanIPv4Addresses();

}  // namespace tool
