/*
 * Serves the files of one folder over HTTP or HTTPS and runs the command line around that.
 * ServeMain parses the arguments, prepares a certificate for --lan, starts a StaticServer and
 * waits for a signal or for the listener to end. A GET or HEAD request goes from the pre-routing
 * handler to ResolveStaticPath, which turns its target into a real path under the root, then to
 * ServeFile, which picks the bytes, caching headers and status. The listener has its own thread
 * and reports its end through done_; server_ has no lock, so Start, Stop and Running belong to one
 * thread.
 */
#include "tools/eighteen/serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iostream>
#include <mutex>
#include <system_error>

#include "tools/eighteen/tls.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Compares whole path components, not text: with base /srv/site, the path /srv/site2/a is outside
// although the strings share a prefix. Both paths must already be canonical, since no symlink or
// ".." is resolved here.
bool Inside(const fs::path& base, const fs::path& p) {
  auto [b, q] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
  return b == base.end();
}

// An err of 0 means the failure set no errno, and the message then leaves out the reason in
// parentheses.
std::string BindError(const std::string& host, int port, int err) {
  std::string where = host + ":" + std::to_string(port);
  if (err == EADDRINUSE) {
    return "port " + std::to_string(port) + " is already in use (is another server running?): " +
           "choose another one with --port, e.g. --port " + std::to_string(port + 1);
  }
  if (err == EACCES) {
    return "port " + std::to_string(port) +
           " needs special privileges: choose one above 1023 with --port";
  }
  return "cannot listen on " + where + (err ? std::string(" (") + std::strerror(err) + ")" : "") +
         ": choose another port with --port";
}

// Changes whenever a rebuild rewrites the file, which is all `no-cache` revalidation needs.
std::string ETagFor(const fs::path& file, std::uintmax_t size) {
  std::error_code ec;
  auto mtime = fs::last_write_time(file, ec).time_since_epoch().count();
  char buf[64];
  // The quotes are part of the tag. A 4096-byte file gives "1000-<time in hex>", so a new size or
  // a new modification time changes it.
  std::snprintf(buf, sizeof buf, "\"%jx-%llx\"", size, static_cast<unsigned long long>(mtime));
  return buf;
}

bool ETagMatches(const std::string& if_none_match, const std::string& etag) {
  if (if_none_match == "*") return true;
  // Also finds the tag in a comma-separated list or behind a W/ prefix. The tag carries its own
  // quotes, so part of a longer tag cannot match.
  return if_none_match.find(etag) != std::string::npos;
}

// A gzip copy made by the build beside `file`, when the browser takes gzip and the copy is not
// older than the file.
std::optional<fs::path> GzipCopy(const fs::path& file, const httplib::Request& req) {
  if (req.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) return {};
  fs::path gz = file;
  gz += ".gz";
  std::error_code ec;
  if (!fs::is_regular_file(gz, ec)) return {};
  auto gz_time = fs::last_write_time(gz, ec);
  // The second last_write_time overwrites ec, so ec is tested twice: first for the copy's time,
  // last for the original's. Equal times count as fresh.
  if (ec || gz_time < fs::last_write_time(file, ec) || ec) return {};
  return gz;
}

// The version in a versioned target's query ("v=<hex>").
std::string_view TargetVersion(std::string_view target) {
  // Needs a target that IsVersionedTarget accepted, or substr(2) could throw. "/a.js?v=1f#x"
  // becomes "v=1f", then "1f".
  std::string_view query = target.substr(target.find('?') + 1);
  query = query.substr(0, query.find('#'));
  return query.substr(2);
}

void ServeFile(const fs::path& original, const httplib::Request& req, httplib::Response& res,
               const fs::path& root) {
  std::error_code ec;
  // The type is the original's; the bytes may be its compressed copy.
  std::string type(ContentTypeFor(original));
  fs::path file = original;
  // Sent with both forms, so a cache does not hand gzip bytes to a browser that did not ask for
  // them.
  res.set_header("Vary", "Accept-Encoding");
  if (auto gz = GzipCopy(original, req)) {
    file = *gz;
    res.set_header("Content-Encoding", "gzip");
  }
  std::uintmax_t size = fs::file_size(file, ec);
  // Shared because the content provider below runs after this function returns, and httplib keeps
  // it in a std::function, which must be copyable; an ifstream is not.
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (ec || !*stream) {
    res.status = 404;
    res.set_content("not found\n", "text/plain; charset=utf-8");
    return;
  }
  // Only the build now served is kept for good: a page of the last build still loading while a
  // new one lands would otherwise keep the new file under the old address.
  if (IsVersionedTarget(req.target) &&
      TargetVersion(req.target) == PageBuildVersion(root / "index.html")) {
    // Replaces the default no-cache: a new build asks for other URLs.
    res.headers.erase("Cache-Control");
    // set_header adds an entry instead of overwriting one, so without the erase both values would
    // be sent. 31536000 seconds is 365 days.
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");
  }
  std::string etag = ETagFor(file, size);
  res.set_header("ETag", etag);
  if (ETagMatches(req.get_header_value("If-None-Match"), etag)) {
    res.status = 304;
    return;
  }
  if (size == 0) {
    res.set_content("", type);
    return;
  }
  // Streamed, so the game's large data files are never held in memory whole; ranges work too.
  res.set_content_provider(static_cast<size_t>(size), type,
                           [stream](size_t offset, size_t length, httplib::DataSink& sink) {
                             char buf[64 * 1024];
                             // One stream serves repeated calls. A short read leaves failbit set,
                             // and seekg would then do nothing.
                             stream->clear();
                             stream->seekg(static_cast<std::streamoff>(offset));
                             while (length > 0) {
                               // A 150000-byte request goes out as 65536, 65536 and 18928 bytes.
                               size_t want = std::min(length, sizeof buf);
                               stream->read(buf, static_cast<std::streamsize>(want));
                               auto got = static_cast<size_t>(stream->gcount());
                               // A rebuild shrank the file mid-response: drop the connection.
                               if (got == 0 || !sink.write(buf, got)) return false;
                               length -= got;
                             }
                             return true;
                           });
}

}  // namespace

// Works in two stages: the text is decoded and split into plain names, then the filesystem
// resolves those names and the result is checked against the root. "/a/./b/../c%20d" gives the
// names "a" and "c d". The request handler answers nullopt with 404.
std::optional<fs::path> ResolveStaticPath(const fs::path& root, std::string_view url_path) {
  url_path = url_path.substr(0, url_path.find_first_of("?#"));
  if (url_path.empty() || url_path.front() != '/') return std::nullopt;
  bool wants_directory = url_path.back() == '/';

  // Decoded segment by segment: an encoded "/" is refused rather than given a second meaning,
  // and "." and ".." are resolved after decoding so "%2e%2e" cannot slip past.
  std::vector<std::string> segments;
  std::string segment;
  // Closes the segment gathered so far. Empty ones and "." are dropped, so "//" acts as one slash;
  // ".." removes the name before it.
  auto end_segment = [&] {
    if (segment == "..") {
      if (segments.empty()) return false;  // above the root: refused, not clamped
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    segment.clear();
    return true;
  };
  for (size_t i = 0; i < url_path.size(); ++i) {
    char c = url_path[i];
    if (c == '/') {
      if (!end_segment()) return std::nullopt;
      continue;
    }
    if (c == '%') {
      // Both digits must lie inside the view, so a target ending in "%2" is refused before
      // anything past its end is read.
      if (i + 2 >= url_path.size()) return std::nullopt;
      int hi = HexDigit(url_path[i + 1]), lo = HexDigit(url_path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // For "%2e" this is 2 * 16 + 14 = 46, the dot. Moving i past both digits means a decoded '%'
      // is not decoded again.
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
      if (c == '/') return std::nullopt;
    }
    auto byte = static_cast<unsigned char>(c);
    // The control range includes NUL, which would cut the name short in system calls. Bytes from
    // 0x80 up pass, so UTF-8 names work.
    if (c == '\\' || byte < 0x20 || byte == 0x7f) return std::nullopt;
    segment += c;
  }
  // The last segment has no slash after it to close it; after a trailing slash it is empty and
  // adds nothing.
  if (!end_segment()) return std::nullopt;

  std::error_code ec;
  fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  fs::path candidate = base;
  for (const std::string& s : segments) candidate /= s;  // plain names only, never absolute
  // Symlinks are followed, then the real location must still be under the real root.
  fs::path real = fs::canonical(candidate, ec);
  if (ec || !Inside(base, real)) return std::nullopt;
  if (fs::is_directory(real, ec)) {
    // index.html can itself be a symlink, so it is resolved and tested against the root as well.
    real = fs::canonical(real / "index.html", ec);
    if (ec || !Inside(base, real)) return std::nullopt;
  } else if (wants_directory) {
    // A trailing slash on a plain file, as in "/a.js/", is refused.
    return std::nullopt;
  }
  if (!fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

// Reads the page anew on each call, so ServeFile notices a rebuild without a restart. In
// `a.js?v=1f3c"` the scan stops at the quote and gives "1f3c". The limit of 64 digits matches
// IsVersionedTarget, and an empty result cannot equal a request's version, which has at least one
// digit.
std::string PageBuildVersion(const fs::path& index_html) {
  std::ifstream in(index_html, std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = page.find("?v=");
  if (at == std::string::npos) return "";
  size_t end = at + 3;
  while (end < page.size() && end - at - 3 < 64 && HexDigit(page[end]) >= 0) ++end;
  return page.substr(at + 3, end - at - 3);
}

bool IsVersionedTarget(std::string_view target) {
  size_t q = target.find('?');
  if (q == std::string_view::npos) return false;
  std::string_view query = target.substr(q + 1);
  query = query.substr(0, query.find('#'));
  // Lengths 3 to 66 mean "v=" and 1 to 64 digits. The minimum keeps out a bare "v=", which all_of
  // would accept because its range is empty.
  if (query.size() < 3 || query.size() > 2 + 64 || query.substr(0, 2) != "v=") return false;
  return std::all_of(query.begin() + 2, query.end(), [](char c) { return HexDigit(c) >= 0; });
}

// The returned view points at string literals, so it stays valid after the call.
std::string_view ContentTypeFor(const fs::path& file) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".css", "text/css"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".opus", "audio/ogg"},
      {".m4a", "audio/mp4"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".otf", "font/otf"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
  };
  std::string ext = file.extension().string();
  // Makes ".PNG" match ".png". The unsigned char parameter matters, because tolower is undefined
  // for negative char values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

// Keeps just the pointer, so the stream must outlive the server.
StaticServer::StaticServer(std::ostream* log) : log_(log) {}

// Joins the listener thread; destroying a std::thread that is still joinable would end the
// program.
StaticServer::~StaticServer() {
  Stop();
}

// Options and handlers are set before the bind, and the bind happens here rather than on the
// thread, so its failure can be returned to the caller. Each failure after the server is created
// resets server_, which leaves Running() false and Stop() with nothing to do.
bool StaticServer::Start(const fs::path& root, const std::string& host, int port,
                         const TlsCertificate* tls) {
  // Ends an earlier run first, because assigning to a joinable thread_ would terminate the
  // program.
  Stop();
  error_.clear();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error_ = "the folder to serve is missing: " + root.string();
    return false;
  }
  if (tls) {
    server_ = std::make_unique<httplib::SSLServer>(tls->cert_file.c_str(), tls->key_file.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // A plain Server reports itself valid, so this branch belongs to TLS, where tls is set.
  if (!server_->is_valid()) {
    error_ = "cannot load the certificate in " + tls->cert_file.parent_path().string() +
             ": delete that folder to make a new one";
    server_.reset();
    return false;
  }

  // httplib's default also sets SO_REUSEPORT, which would let a second server share the port
  // silently; SO_REUSEADDR alone still allows a quick restart.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Short, so Ctrl-C is not held up by a browser keeping its connection open.
  server_->set_keep_alive_timeout(2);
  // no-cache lets a browser store a file but makes it check the ETag before each reuse.
  server_->set_default_headers(
      {{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}});

  // A copy for the handler, which lives on after the caller's reference may be gone.
  fs::path served = root;
  // Runs before httplib's own routing and returns Handled in each case, so no routes are
  // registered. It passes on req.target, the text as received, because ResolveStaticPath does the
  // decoding; an already decoded path would be decoded twice.
  server_->set_pre_routing_handler([served](const httplib::Request& req, httplib::Response& res) {
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_content("method not allowed\n", "text/plain; charset=utf-8");
    } else if (auto file = ResolveStaticPath(served, req.target)) {
      ServeFile(*file, req, res, served);
    } else {
      res.status = 404;
      res.set_content("not found\n", "text/plain; charset=utf-8");
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  if (log_) {
    server_->set_logger([log = log_](const httplib::Request& req, const httplib::Response& res) {
      // httplib calls the logger from its worker threads, so the lock keeps lines whole. Being
      // static, it is shared by all servers in the process.
      static std::mutex mutex;
      std::lock_guard<std::mutex> lock(mutex);
      *log << req.method << ' ' << req.target.substr(0, 200) << ' ' << res.status << std::endl;
    });
  }

  // Cleared so that a bind that fails without setting errno does not report an old value. It is
  // read back right after the bind, before another call can change it.
  errno = 0;
  int bound =
      port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  int err = errno;
  if (bound < 0) {
    error_ = BindError(host, port, err);
    server_.reset();
    return false;
  }
  port_ = bound;
  // Reset before the thread exists: done_ is still true after an earlier run, and a later reset
  // could wipe out the new thread's own true.
  done_ = false;
  // Already listening: connections made from now on wait in the backlog until accepted.
  thread_ = std::thread([this] {
    // Blocks until Stop() or a listener failure. done_ is set either way, which ends the wait loop
    // in Stop() and makes Running() false.
    server_->listen_after_bind();
    done_ = true;
  });
  return true;
}

bool StaticServer::Running() const {
  return server_ && !done_;
}

void StaticServer::Stop() {
  if (!server_) return;
  if (thread_.joinable()) {
    // stop() does nothing until the listener has begun, so wait for that first.
    while (!done_ && !server_->is_running()) {
      // The loop also tests done_, so it ends when the listener failed before it began.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_->stop();
    // Must come before the reset below, since the thread uses *server_ until listen_after_bind
    // returns.
    thread_.join();
  }
  server_.reset();
}

namespace {

constexpr const char* kUsage =
    "usage: eighteen serve [--lan] [--port P] [--root DIR]\n"
    "  Serves the web build on http://127.0.0.1:8080.\n"
    "  --lan       also to phones on this network, over HTTPS with a self-signed certificate\n"
    "  --port P    listen on port P instead of 8080\n"
    "  --root DIR  serve DIR instead of build/web-release/site\n";

bool ParsePort(const std::string& s, int* port) {
  int value = -1;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end test refuses trailing text: "80x" parses as 80 but stops at the x. *port is left alone
  // on failure, and 0 is allowed, meaning a free port.
  if (ec != std::errc() || end != s.data() + s.size() || value < 0 || value > 65535) return false;
  *port = value;
  return true;
}

// Restores the signal mask when ServeMain returns, whichever way.
struct SignalBlock {
  sigset_t set{}, previous{};
  SignalBlock() {
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Keeps the old mask, so the destructor puts back what the caller had instead of simply
    // unblocking both signals.
    pthread_sigmask(SIG_BLOCK, &set, &previous);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
};

}  // namespace

// Returns 0 after --help or a stop by signal, 1 when the server cannot start or ends by itself,
// and 2 for bad arguments.
int ServeMain(const std::vector<std::string>& args) {
  const fs::path source = EIGHTEEN_SOURCE_DIR;
  bool lan = false;
  int port = 8080;
  fs::path root = source / "build" / "web-release" / "site";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    bool has_value = false;
    std::string name = a;
    // "--port=81" splits into name "--port" and value "81"; for "--port 81", take_value fetches
    // the next argument and moves i past it.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    auto take_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (name == "--help" || name == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (name == "--lan" && !has_value) {
      lan = true;
    } else if (name == "--port") {
      if (!take_value() || !ParsePort(value, &port)) {
        std::cerr << "eighteen serve: --port needs a number from 0 to 65535\n" << kUsage;
        return 2;
      }
    } else if (name == "--root") {
      if (!take_value() || value.empty()) {
        std::cerr << "eighteen serve: --root needs a folder\n" << kUsage;
        return 2;
      }
      root = value;
    } else {
      std::cerr << "eighteen serve: unknown argument '" << a << "'\n" << kUsage;
      return 2;
    }
  }

  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::cerr << "eighteen serve: the web build is missing (no folder " << root.string()
              << "): run ./play to build it\n";
    return 1;
  }

  // Blocked before any server thread exists, so every thread inherits it and Ctrl-C / SIGTERM
  // arrive only at the sigtimedwait below, where stopping is safe.
  SignalBlock signals;
  // A phone closing a TLS connection mid-write must not end the server.
  ::signal(SIGPIPE, SIG_IGN);

  std::optional<TlsCertificate> cert;
  std::vector<std::string> addresses;
  if (lan) {
    addresses = LanIPv4Addresses();
    std::string error;
    cert = EnsureTlsCertificate(source / "build" / "tls", addresses, &error);
    if (!cert) {
      std::cerr << "eighteen serve: " << error << '\n';
      return 1;
    }
  }

  // Declared after `signals` and so destroyed before it: the listener thread is joined by the time
  // the old signal mask returns.
  StaticServer server(&std::cout);
  if (!server.Start(root, lan ? "0.0.0.0" : "127.0.0.1", port, cert ? &*cert : nullptr)) {
    std::cerr << "eighteen serve: " << server.Error() << '\n';
    return 1;
  }
  // Asked of the server, since --port 0 leaves the choice to the system.
  const std::string port_text = std::to_string(server.Port());
  if (lan) {
    for (const std::string& a : addresses) {
      std::cout << "Serving Eighteen Days on https://" << a << ':' << port_text << '\n';
    }
    std::cout << "Serving Eighteen Days on https://127.0.0.1:" << port_text << " (this computer)\n";
    if (addresses.empty()) {
      std::cout << "No network address found: is this computer on the same Wi-Fi as the phone?\n";
    }
    if (cert->generated) {
      std::cout << "Made a new certificate in " << cert->cert_file.parent_path().string() << '\n';
    }
    for (const std::string& a : cert->uncovered) {
      std::cout << "The certificate does not name " << a << " (the network changed?); delete "
                << cert->cert_file.parent_path().string() << " to make a new one.\n";
    }
    std::cout << "Certificate SHA-256 fingerprint: " << cert->fingerprint << '\n'
              << "The phone will warn that this certificate is self-signed: check that its "
                 "SHA-256 fingerprint matches the one above, then accept it once.\n";
  } else {
    std::cout << "Serving Eighteen Days on http://127.0.0.1:" << port_text << '\n';
  }
  std::cout << "Press Ctrl-C to stop." << std::endl;

  int status = 0;
  for (;;) {
    // 200,000,000 ns is 0.2 s. On a timeout sigtimedwait returns -1, so the loop goes on to check
    // the listener about five times a second.
    timespec tick{0, 200'000'000};
    int sig = sigtimedwait(&signals.set, nullptr, &tick);
    if (sig == SIGINT || sig == SIGTERM) break;
    if (!server.Running()) {
      std::cerr << "eighteen serve: the server stopped unexpectedly\n";
      status = 1;
      break;
    }
  }
  server.Stop();
  if (status == 0) std::cout << "Stopped." << std::endl;
  return status;
}

}  // namespace tool
