// `eighteen serve`: the static file server that lets a browser or a phone play the web build.
#pragma once

#include <atomic>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tool {

struct TlsCertificate;

// The file under `root` that `url_path` (a request target, query allowed) names, or nullopt when
// it is malformed, leaves the root (by "..", or by a symlink pointing outside), or is no regular
// file. A directory stands for its index.html.
std::optional<std::filesystem::path> ResolveStaticPath(const std::filesystem::path& root,
                                                       std::string_view url_path);

// Whether a request target asks for one build's copy of a file: its query is exactly
// "v=<hex digits>", which the web build puts on every file the page loads. Such a copy never
// changes, so browsers may keep it for good.
bool IsVersionedTarget(std::string_view target);

// The build version the page at `index_html` hands to the files it loads (the first "?v=<hex>"
// in it), or "" when there is none or the file cannot be read.
std::string PageBuildVersion(const std::filesystem::path& index_html);

// The Content-Type for a file, by its extension.
std::string_view ContentTypeFor(const std::filesystem::path& file);

// Serves one folder on a background thread until Stop().
class StaticServer {
 public:
  // Requests are logged to `log` ("GET /index.html 200") when it is set.
  explicit StaticServer(std::ostream* log = nullptr);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // Binds host:port (0 picks a free port) and starts serving, over HTTPS when `tls` is given.
  // False when it cannot, with the reason in Error().
  bool Start(const std::filesystem::path& root, const std::string& host, int port,
             const TlsCertificate* tls = nullptr);
  int Port() const { return port_; }
  const std::string& Error() const { return error_; }
  // Whether the listener is still accepting connections.
  bool Running() const;
  void Stop();

 private:
  std::ostream* log_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> done_{false};
  int port_ = 0;
  std::string error_;
};

// `eighteen serve [--lan] [--port P] [--root DIR]`; args exclude the words "eighteen serve".
// Returns the process exit status. Blocks while serving.
int ServeMain(const std::vector<std::string>& args);

}  // namespace tool
