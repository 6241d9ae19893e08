/*
 * Finds or makes the certificate and key for the HTTPS server, and lists the machine's network
 * addresses. EnsureTlsCertificate first tries the pair already in the folder; if that does not
 * load, match or stay valid, it makes a key, has MakeCert build and sign a certificate for the
 * addresses, and writes both through WriteFileAtomically. OpenSSL reports failures through an
 * error queue, which is cleared between steps so that a message names its own cause.
 */
#include "tools/eighteen/tls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

namespace tool {
namespace {

namespace fs = std::filesystem;

// Turns a C free function into a stateless deleter type, so the unique_ptr aliases below free
// their handles on early returns too.
template <auto Fn>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    Fn(p);
  }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

constexpr const char* kCertName = "cert.pem";
constexpr const char* kKeyName = "key.pem";
constexpr long kValidDays = 730;  // browsers refuse server certificates valid much longer

std::string OpenSslError() {
  // Takes the oldest queued error, usually the one nearest the cause, and drops the rest so they
  // cannot show up in a later message.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown OpenSSL error";
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  return buf;
}

X509Ptr ReadCert(const fs::path& file) {
  BioPtr bio(BIO_new_file(file.c_str(), "r"));
  if (!bio) return nullptr;
  return X509Ptr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

PKeyPtr ReadKey(const fs::path& file) {
  BioPtr bio(BIO_new_file(file.c_str(), "r"));
  if (!bio) return nullptr;
  return PKeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

// Usable for at least another day, and already valid (the clock may have been wrong).
bool StillValid(X509* cert) {
  std::time_t tomorrow = std::time(nullptr) + 24 * 3600;
  // Both comparisons return 0 for a time they cannot parse, which fails the strict tests, so such
  // a certificate counts as unusable.
  return X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 &&
         X509_cmp_time(X509_get0_notAfter(cert), &tomorrow) > 0;
}

std::string Fingerprint(X509* cert) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (X509_digest(cert, EVP_sha256(), md, &n) != 1) return {};
  std::string out;
  // Room for a colon, two digits and the NUL. The 32 bytes of SHA-256 give 64 digits and 31
  // colons, 95 characters.
  char hex[4];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, i ? ":%02X" : "%02X", md[i]);
    out += hex;
  }
  return out;
}

bool IsIPv4(const std::string& s) {
  in_addr a{};
  return inet_pton(AF_INET, s.c_str(), &a) == 1;
}

// Issuer and subject are the same certificate because it signs itself. The value "hash" is worked
// out from the subject's public key, so the key must be set before this call. X509_add_ext stores
// a copy, and ext frees its own.
bool AddExtension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

X509Ptr MakeCert(EVP_PKEY* key, const std::vector<std::string>& addresses) {
  X509Ptr cert(X509_new());
  if (!cert || X509_set_version(cert.get(), 2) != 1) return nullptr;  // v3

  // Random because certificates made here share one issuer name, and issuer plus serial should
  // identify a single certificate.
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
  // DER takes the top bit of an integer as its sign; clearing it turns 0xff into 0x7f.
  serial[0] &= 0x7f;  // serial numbers are positive
  BnPtr bn(BN_bin2bn(serial, sizeof serial, nullptr));
  if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()))) return nullptr;

  // Backdated an hour so a phone whose clock runs a little slow still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_time_adj_ex(X509_getm_notAfter(cert.get()), kValidDays, 0, nullptr);

  // Points into the certificate: adding entries edits it in place, and it must not be freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  auto add_name = [&](const char* field, const char* value) {
    return X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(value), -1, -1,
                                      0) == 1;
  };
  if (!add_name("O", "Eighteen Days") || !add_name("CN", "Eighteen Days on this computer") ||
      X509_set_issuer_name(cert.get(), name) != 1 || X509_set_pubkey(cert.get(), key) != 1) {
    return nullptr;
  }

  // Browsers match the address they opened against this list, not against CN. Text that is not a
  // dotted IPv4 address is skipped, since it could make the whole extension fail to parse.
  std::string san = "DNS:localhost,IP:127.0.0.1";
  for (const std::string& a : addresses) {
    if (a != "127.0.0.1" && IsIPv4(a)) san += ",IP:" + a;
  }
  if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
      !AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature") ||
      !AddExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
      !AddExtension(cert.get(), NID_subject_key_identifier, "hash") ||
      !AddExtension(cert.get(), NID_subject_alt_name, san)) {
    return nullptr;
  }
  // Comes last, because the signature covers the fields and extensions set above.
  if (X509_sign(cert.get(), key, EVP_sha256()) == 0) return nullptr;
  return cert;
}

// Written beside the final name and renamed, so an interrupted run never leaves half a file.
template <class WriteFn>
bool WriteFileAtomically(const fs::path& file, mode_t mode, WriteFn write, std::string* error) {
  // In the same folder, so the rename stays within one filesystem and replaces the old file in one
  // step.
  fs::path tmp = file;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    *error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, mode);  // the file may have existed with other permissions
  std::FILE* fp = ::fdopen(fd, "w");
  if (!fp) {
    ::close(fd);
    *error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  // The order matters: fflush hands stdio's buffer to the kernel, then fsync puts it on disk, all
  // before the rename.
  bool ok = write(fp) && std::fflush(fp) == 0 && ::fsync(fd) == 0;
  // fclose stands first so that it runs even after a failure; it closes fd too.
  ok = std::fclose(fp) == 0 && ok;
  if (!ok) {
    *error = "cannot write " + tmp.string() + ": " + OpenSslError();
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    *error = "cannot rename " + tmp.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<TlsCertificate> EnsureTlsCertificate(const fs::path& dir,
                                                   const std::vector<std::string>& addresses,
                                                   std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  TlsCertificate out;
  out.cert_file = dir / kCertName;
  out.key_file = dir / kKeyName;

  if (X509Ptr cert = ReadCert(out.cert_file)) {
    PKeyPtr key = ReadKey(out.key_file);
    // The two files are renamed separately, so an interrupted run can leave a new key beside an
    // old certificate. The match test notices that, and a new pair is made.
    if (key && X509_check_private_key(cert.get(), key.get()) == 1 && StillValid(cert.get())) {
      out.fingerprint = Fingerprint(cert.get());
      for (const std::string& a : addresses) {
        if (X509_check_ip_asc(cert.get(), a.c_str(), 0) != 1) out.uncovered.push_back(a);
      }
      ::chmod(out.key_file.c_str(), 0600);
      ERR_clear_error();
      return out;
    }
  }
  // Failed reads above leave errors in the queue; without this, a later message could report them
  // instead of its own cause.
  ERR_clear_error();

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *error = "cannot create " + dir.string() + ": " + ec.message();
    return std::nullopt;
  }
  PKeyPtr key(EVP_EC_gen("P-256"));
  if (!key) {
    *error = "cannot make a key: " + OpenSslError();
    return std::nullopt;
  }
  X509Ptr cert = MakeCert(key.get(), addresses);
  if (!cert) {
    *error = "cannot make the certificate: " + OpenSslError();
    return std::nullopt;
  }
  bool written =
      WriteFileAtomically(
          out.key_file, 0600,
          [&](std::FILE* fp) {
            // With a null cipher the key is written unencrypted, so mode 0600 is what keeps other
            // users from reading it.
            return PEM_write_PrivateKey(fp, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
          },
          error) &&
      WriteFileAtomically(
          out.cert_file, 0644, [&](std::FILE* fp) { return PEM_write_X509(fp, cert.get()) == 1; },
          error);
  if (!written) return std::nullopt;
  out.fingerprint = Fingerprint(cert.get());
  out.generated = true;
  return out;
}

std::vector<std::string> LanIPv4Addresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  // Frees the whole list at once, including on the early `continue` paths' entries; single entries
  // are not freed.
  std::unique_ptr<ifaddrs, Deleter<::freeifaddrs>> owner(list);
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come first.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
    // s_addr is in network order. After ntohl the top 16 bits of 169.254.x.x are 0xA9 (169) and
    // 0xFE (254), hence the constant below.
    const in_addr& addr = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
    // Link-local addresses (169.254.x.x) are never reachable from a phone on the Wi-Fi.
    if ((ntohl(addr.s_addr) >> 16) == 0xA9FE) continue;
    char buf[INET_ADDRSTRLEN];
    if (!::inet_ntop(AF_INET, &addr, buf, sizeof buf)) continue;
    // Drops repeats and keeps the interface order, so an address appears once in the certificate
    // and in the printed URLs.
    if (std::find(out.begin(), out.end(), buf) == out.end()) out.emplace_back(buf);
  }
  return out;
}

}  // namespace tool
