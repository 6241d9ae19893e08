/*
 * Checks a static file server, from its helper functions up to real requests. Tables of inputs
 * cover how a URL becomes a file under the root, which content type a name gets and which
 * addresses count as versioned. The server tests build a small site in a temporary directory,
 * start on loopback with port 0, read the chosen port back and send requests through an httplib
 * client. Because each test has a site of its own, it can add or overwrite files freely. Other
 * tests cover the certificate on disk, HTTPS with it, and the exit codes of the command.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/eighteen/serve.h"
#include "tools/eighteen/tls.h"

namespace fs = std::filesystem;

namespace {

// A small web build beside a folder it must never expose:
//   site/index.html  site/game.js  site/game.wasm  site/sub/{index.html,page.txt}  site/nodir/
//   site/link_in -> game.js   site/link_out -> ../outside/secret.txt   site/link_dir -> ../outside
//   outside/secret.txt
class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "serve_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The temporary directory may itself lie behind a symlink. Resolving it here lets tests
    // compare resolved results directly with paths built from site_.
    dir_ = fs::canonical(pattern);
    site_ = dir_ / "site";
    fs::create_directories(site_ / "sub");
    fs::create_directories(site_ / "nodir");
    fs::create_directories(dir_ / "outside");
    Write(site_ / "index.html", "<p>home</p>");
    Write(site_ / "game.js", "console.log('eighteen');");
    // The length is given because the content starts with a zero byte; without it the string would
    // end there and the file would be empty.
    Write(site_ / "game.wasm", std::string("\0asm\1\0\0\0", 8));
    Write(site_ / "sub" / "index.html", "<p>sub</p>");
    Write(site_ / "sub" / "page.txt", "page");
    Write(dir_ / "outside" / "secret.txt", "secret");
    fs::create_symlink("game.js", site_ / "link_in");
    // A link's target is read from the directory that holds the link, so ".." here climbs from
    // site to the temporary directory and leaves the root.
    fs::create_symlink("../outside/secret.txt", site_ / "link_out");
    fs::create_directory_symlink("../outside", site_ / "link_dir");
  }
  void TearDown() override {
    // remove_all deletes the links themselves and does not follow them; the error_code keeps a
    // failed cleanup from throwing.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Replaces a file that already exists, which tests use to change the page. The parent directory
  // must be there.
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  fs::path dir_, site_;
};

TEST_F(ServeTest, ResolveStaticPathStaysInsideTheRoot) {
  const std::string outside_abs = (dir_ / "outside" / "secret.txt").string();
  // The query and fragment are cut off before the path is judged, so "/game.js?v=3&x=/../.." is
  // still game.js. Escapes are decoded once: "/sub%2F..%2F..%2Foutside/secret.txt" becomes a path
  // that climbs out and is refused, while "%252e" becomes the literal text "%2e", which names
  // nothing here. Dots that stay inside, as in "/sub/../game.js", are allowed.
  struct Case {
    std::string url;
    std::string expect;  // relative to the site; empty when refused
  } cases[] = {
      {"/index.html", "index.html"},
      {"/", "index.html"},
      {"/game.js?v=3&x=/../..", "game.js"},
      {"/game.js#top", "game.js"},
      {"/sub/page.txt?v=0123abcdef45", "sub/page.txt"},
      {"/?v=0123abcdef45", "index.html"},
      {"/sub/", "sub/index.html"},
      {"/sub", "sub/index.html"},
      {"/sub/page.txt", "sub/page.txt"},
      {"/sub/../game.js", "game.js"},
      {"/./sub/./page.txt", "sub/page.txt"},
      {"//sub//page.txt", "sub/page.txt"},
      {"/%67ame.js", "game.js"},
      {"/link_in", "game.js"},
      // Leaving the root, plainly or encoded.
      {"/..", ""},
      {"/../outside/secret.txt", ""},
      {"/sub/../../outside/secret.txt", ""},
      {"/%2e%2e/outside/secret.txt", ""},
      {"/%2E%2E%2Foutside%2Fsecret.txt", ""},
      {"/sub%2F..%2F..%2Foutside/secret.txt", ""},
      {"/%252e%252e/outside/secret.txt", ""},
      // Absolute-looking paths stay relative to the root.
      {"/%2F" + outside_abs.substr(1), ""},
      {"/" + outside_abs, ""},
      {"game.js", ""},
      {"http://localhost/game.js", ""},
      // Bytes no file name here needs.
      {"/game.js%00.html", ""},
      {std::string("/game.js\0.html", 14), ""},
      {"/sub\\page.txt", ""},
      {"/sub%5cpage.txt", ""},
      {"/%0agame.js", ""},
      {"/%zz", ""},
      {"/game.js%4", ""},
      // Symlinks out of the root.
      {"/link_out", ""},
      {"/link_dir/secret.txt", ""},
      // Not a servable file.
      {"/nodir/", ""},
      {"/missing.html", ""},
      {"/game.js/", ""},
  };
  for (const Case& c : cases) {
    auto got = tool::ResolveStaticPath(site_, c.url);
    if (c.expect.empty()) {
      // The text after << is evaluated only when the check fails, and then got holds a path.
      EXPECT_FALSE(got) << c.url << " -> " << got->string();
    } else {
      ASSERT_TRUE(got) << c.url;
      // The result is the resolved path, so "/link_in" has to come back as game.js and not as the
      // link.
      EXPECT_EQ(*got, fs::canonical(site_ / c.expect)) << c.url;
    }
  }
}

TEST_F(ServeTest, ResolveStaticPathFollowsASymlinkedRoot) {
  // Here the root is a link. The file resolves to a path under site, which does not begin with
  // "current", so the inside-the-root test works only if the root is resolved as well.
  fs::create_directory_symlink(site_, dir_ / "current");
  auto got = tool::ResolveStaticPath(dir_ / "current", "/sub/page.txt");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, site_ / "sub" / "page.txt");
  // A root that does not exist gives an empty result, not an exception.
  EXPECT_FALSE(tool::ResolveStaticPath(dir_ / "missing", "/index.html"));
}

TEST(ServeContentType, ByExtension) {
  // Letter case does not matter, and the last extension decides: "archive.tar.gz" is looked up as
  // gz, not tar. A name without an extension gets the general binary type.
  struct Case {
    const char* file;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"INDEX.HTML", "text/html; charset=utf-8"},
      {"eighteen.js", "text/javascript"},
      {"eighteen.wasm", "application/wasm"},
      {"eighteen.data", "application/octet-stream"},
      {"site.webmanifest", "application/manifest+json"},
      {"icon.svg", "image/svg+xml"},
      {"theme.mp3", "audio/mpeg"},
      {"Noto.woff2", "font/woff2"},
      {"archive.tar.gz", "application/octet-stream"},
      {"LICENSE", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(tool::ContentTypeFor(c.file), c.type) << c.file;
}

TEST_F(ServeTest, ServesFilesOverLoopback) {
  tool::StaticServer server;
  // Port 0 asks the system for a free port, which Port() then reports; this keeps tests clear of
  // ports already in use.
  ASSERT_TRUE(server.Start(site_, "127.0.0.1", 0)) << server.Error();
  ASSERT_GT(server.Port(), 0);
  httplib::Client cli("127.0.0.1", server.Port());
  // Short limits turn a server that does not answer into a failed request instead of a hanging
  // test.
  cli.set_connection_timeout(2);
  cli.set_read_timeout(2);

  auto res = cli.Get("/game.js");
  // The result is false when no response came at all, and then it must not be dereferenced. An
  // HTTP error such as 404 still counts as a response.
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "console.log('eighteen');");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/javascript");
  // no-cache lets a browser store the file but makes it ask again before each use, which is what
  // the ETag check below relies on.
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
  EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");

  res = cli.Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "<p>home</p>");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");

  res = cli.Get("/game.wasm");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(res->body, std::string("\0asm\1\0\0\0", 8));

  // Revalidation after a rebuild check: unchanged file, no body.
  std::string etag = res->get_header_value("ETag");
  // Without a tag the conditional request below would prove nothing.
  ASSERT_FALSE(etag.empty());
  res = cli.Get("/game.wasm", {{"If-None-Match", etag}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 304);
  EXPECT_TRUE(res->body.empty());

  // Both ends of a range are included and counting starts at 0. "console." fills bytes 0 to 7, so
  // bytes 8 to 10 are "log".
  res = cli.Get("/game.js", {{"Range", "bytes=8-10"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 206);
  EXPECT_EQ(res->body, "log");

  res = cli.Head("/game.js");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(res->body.empty());
  // HEAD reports the length that a GET would have: the script is 24 bytes long, though no body is
  // sent.
  EXPECT_EQ(res->get_header_value("Content-Length"), "24");

  // A refused path looks the same as a missing file. Two of these URLs contain the word "secret"
  // themselves, so the body check also fails if the error page repeats the requested path.
  for (const char* bad :
       {"/../outside/secret.txt", "/%2e%2e/outside/secret.txt", "/link_out", "/missing.js"}) {
    res = cli.Get(bad);
    ASSERT_TRUE(res) << bad;
    EXPECT_EQ(res->status, 404) << bad;
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << bad;
  }

  // The file exists, so the refusal is about the method, and Allow lists the ones that work.
  res = cli.Post("/index.html", "x", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 405);
  EXPECT_EQ(res->get_header_value("Allow"), "GET, HEAD");

  // The port is taken: the second server says so instead of sharing it.
  tool::StaticServer second;
  EXPECT_FALSE(second.Start(site_, "127.0.0.1", server.Port()));
  // The message must name the port, the reason and the option that changes it.
  EXPECT_NE(second.Error().find("port " + std::to_string(server.Port())), std::string::npos)
      << second.Error();
  EXPECT_NE(second.Error().find("already in use"), std::string::npos) << second.Error();
  EXPECT_NE(second.Error().find("--port"), std::string::npos) << second.Error();

  server.Stop();
  EXPECT_FALSE(server.Running());
  // With the listener gone the request gets no response, so the result itself is false.
  EXPECT_FALSE(cli.Get("/game.js"));
}

// The build's gzip copy goes to browsers that take gzip, under the original's type; a copy older
// than its file (a rebuild that failed half-way) is never sent.
TEST_F(ServeTest, SendsTheGzipCopyToBrowsersThatTakeIt) {
  // These bodies are plain words, not real gzip data, so each reply shows which file on disk was
  // sent.
  Write(site_ / "big.wasm", "plain bytes");
  Write(site_ / "big.wasm.gz", "gzip bytes");
  Write(site_ / "old.js", "new script");
  Write(site_ / "old.js.gz", "stale copy");
  auto now = fs::last_write_time(site_ / "old.js");
  // Files written moments apart may have equal times, so the copy is set back a full hour to make
  // it clearly older than its script.
  fs::last_write_time(site_ / "old.js.gz", now - std::chrono::hours(1));
  tool::StaticServer server;
  ASSERT_TRUE(server.Start(site_, "127.0.0.1", 0)) << server.Error();
  httplib::Client cli("127.0.0.1", server.Port());
  cli.set_connection_timeout(2);
  cli.set_read_timeout(2);
  // The "gzip bytes" are not a valid gzip stream, so a client that tried to unpack them could not
  // return them for comparison.
  cli.set_decompress(false);  // the bytes as sent
  struct Case {
    const char* path;
    bool gzip;
    const char* body;
    const char* encoding;
  } cases[] = {
      {"/big.wasm", true, "gzip bytes", "gzip"},
      {"/big.wasm", false, "plain bytes", ""},
      {"/big.wasm?v=0123abcdef45", true, "gzip bytes", "gzip"},
      {"/old.js", true, "new script", ""},
      {"/game.js", true, "console.log('eighteen');", ""},
  };
  for (const Case& c : cases) {
    httplib::Headers headers;
    if (c.gzip) headers.emplace("Accept-Encoding", "gzip, deflate, br");
    auto res = cli.Get(c.path, headers);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->body, c.body) << c.path << " " << c.gzip;
    // A header that is absent reads as an empty string, so the empty entries in the table mean
    // that no encoding was announced.
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding) << c.path;
    // Expected on plain replies too: a cache has to know that the answer depends on
    // Accept-Encoding, or it could hand one browser's copy to another that cannot read it.
    EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding");
  }
  auto res = cli.Get("/big.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(res);
  // The type follows the requested name, big.wasm, although the bytes came from the .gz file.
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/wasm");
}

TEST(ServeVersionedTarget, OnlyAQueryOfVAndHexDigits) {
  // The whole query must be a lower-case v, an equals sign and at least one hex digit of either
  // case. "?v=3fa2g" fails on the g, "?v=3fa2&x=1" on the second parameter, and "/v=3fa2" has no
  // query at all.
  struct Case {
    const char* target;
    bool versioned;
  } cases[] = {
      {"/eighteen_web.wasm?v=3fa2c0ffee12", true},
      {"/shell.js?v=ABCDEF0123", true},
      {"/a/b.data?v=0", true},
      {"/eighteen_web.wasm", false},
      {"/eighteen_web.wasm?", false},
      {"/eighteen_web.wasm?v=", false},
      {"/eighteen_web.wasm?v=3fa2g", false},
      {"/eighteen_web.wasm?v=3fa2&x=1", false},
      {"/eighteen_web.wasm?x=1&v=3fa2", false},
      {"/eighteen_web.wasm?V=3fa2", false},
      {"/eighteen_web.wasm?version=3fa2", false},
      {"/eighteen_web.wasm?v=3fa2/../..", false},
      {"/v=3fa2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(tool::IsVersionedTarget(c.target), c.versioned) << c.target;
}

// A versioned URL names one build's copy, which browsers keep for good; the page itself and any
// unversioned or missing file is revalidated every time.
TEST_F(ServeTest, VersionedUrlsAreKeptAndTheRestRevalidated) {
  // The page names the build it loads; an address of another build is only revalidated.
  Write(site_ / "index.html", "<script src=\"game.js?v=3fa2c0ffee12\"></script>");
  tool::StaticServer server;
  ASSERT_TRUE(server.Start(site_, "127.0.0.1", 0)) << server.Error();
  httplib::Client cli("127.0.0.1", server.Port());
  cli.set_connection_timeout(2);
  cli.set_read_timeout(2);
  // max-age counts seconds: 365 days of 86400 seconds make 31536000, one year.
  const std::string kept = "public, max-age=31536000, immutable";
  // The version has to be well formed and also be the one in the page. The page names it for
  // game.js, yet game.wasm with the same version is kept too, so the match is on the version and
  // not on the file name. A missing file is not kept even with the right version, or browsers
  // would hold on to the 404.
  struct Case {
    const char* path;
    int status;
    std::string cache;
  } cases[] = {
      {"/game.wasm?v=3fa2c0ffee12", 200, kept},
      {"/game.js?v=3fa2c0ffee12", 200, kept},
      {"/game.wasm", 200, "no-cache"},
      {"/", 200, "no-cache"},
      {"/index.html", 200, "no-cache"},
      {"/game.wasm?v=3fa2&dev=1", 200, "no-cache"},
      {"/missing.wasm?v=3fa2c0ffee12", 404, "no-cache"},
      {"/game.wasm?v=0123456789ab", 200, "no-cache"},  // the build before
  };
  for (const Case& c : cases) {
    auto res = cli.Get(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    // Reading the value returns a single header, so a second, conflicting one would go unseen
    // without this count.
    EXPECT_EQ(res->get_header_value_count("Cache-Control"), 1u) << c.path;
    EXPECT_EQ(res->get_header_value("Cache-Control"), c.cache) << c.path;
  }
  // The query affects caching alone; the bytes and the type are those of the plain file.
  auto res = cli.Get("/game.wasm?v=3fa2c0ffee12");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, std::string("\0asm\1\0\0\0", 8));
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/wasm");
}

TEST_F(ServeTest, StopRightAfterStartReturns) {
  // Stopping at once can overlap with the server still starting up. Such a clash depends on
  // timing, so one round could miss it; a Stop that waits forever would show as a test that does
  // not end.
  for (int i = 0; i < 20; ++i) {
    tool::StaticServer server;
    ASSERT_TRUE(server.Start(site_, "127.0.0.1", 0)) << server.Error();
    server.Stop();
  }
}

TEST_F(ServeTest, CertificateIsMadeOnceAndReused) {
  // Neither build nor tls exists yet, so the call has to create both levels.
  const fs::path tls = dir_ / "build" / "tls";
  std::string error;
  auto first = tool::EnsureTlsCertificate(tls, {"192.0.2.7"}, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(first->generated);
  EXPECT_TRUE(fs::exists(first->cert_file));
  ASSERT_TRUE(fs::exists(first->key_file));
  struct stat st {};
  ASSERT_EQ(::stat(first->key_file.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode. What remains must be 0600: the owner may read
  // and write the private key, and nobody else has access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // SHA-256: 32 bytes as "AB:CD:..".
  ASSERT_EQ(first->fingerprint.size(), 95u) << first->fingerprint;
  // The 95 characters are 64 hex digits and 31 colons between the 32 pairs, so the first colon is
  // at index 2.
  EXPECT_EQ(first->fingerprint[2], ':');

  // Asks for one more address than the certificate was made for. The old one is kept, so browsers
  // that accepted it need not do so again, and the new address is reported as uncovered.
  auto again = tool::EnsureTlsCertificate(tls, {"192.0.2.7", "198.51.100.9"}, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_FALSE(again->generated);
  EXPECT_EQ(again->fingerprint, first->fingerprint);
  EXPECT_EQ(again->uncovered, std::vector<std::string>{"198.51.100.9"});

  // A damaged certificate is replaced, not fatal.
  std::ofstream(first->cert_file) << "not a certificate";
  auto remade = tool::EnsureTlsCertificate(tls, {"192.0.2.7"}, &error);
  ASSERT_TRUE(remade) << error;
  EXPECT_TRUE(remade->generated);
  // A different fingerprint shows that a new certificate was made and not the old one restored.
  EXPECT_NE(remade->fingerprint, first->fingerprint);
}

TEST_F(ServeTest, ServesHttpsWithTheCertificate) {
  std::string error;
  // No extra addresses are passed, yet the client below connects to the loopback address by
  // number, so the certificate has to cover it by default.
  auto cert = tool::EnsureTlsCertificate(dir_ / "tls", {}, &error);
  ASSERT_TRUE(cert) << error;
  tool::StaticServer server;
  // The server gets a pointer into the optional. cert is declared before server and so is
  // destroyed after it.
  ASSERT_TRUE(server.Start(site_, "127.0.0.1", 0, &*cert)) << server.Error();

  // Verified against the certificate itself: validity, key usage and the 127.0.0.1 name.
  httplib::SSLClient cli("127.0.0.1", server.Port());
  // The certificate is self-signed, so it acts as its own authority; with verification on, the
  // request fails unless the server presents a matching one.
  cli.set_ca_cert_path(cert->cert_file.string());
  cli.enable_server_certificate_verification(true);
  cli.set_connection_timeout(2);
  cli.set_read_timeout(2);
  auto res = cli.Get("/sub/");
  ASSERT_TRUE(res) << httplib::to_string(res.error()) << " " << cli.get_openssl_verify_result();
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "<p>sub</p>");
}

TEST(ServeMain, RefusesBadArgumentsAndAMissingBuild) {
  ::testing::internal::CaptureStderr();
  // Exit code 1 stands for a build that is not there, and 2, further down, for arguments that
  // cannot be used.
  EXPECT_EQ(tool::ServeMain({"--root", "/nonexistent/eighteen/site"}), 1);
  // Fetching the text also ends the capture. gtest allows one stderr capture at a time, so this
  // must happen before the next one starts.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("run ./play"), std::string::npos);

  ::testing::internal::CaptureStderr();
  // Port numbers end at 65535, so 70000 is a number but not a port.
  EXPECT_EQ(tool::ServeMain({"--port", "70000"}), 2);
  EXPECT_EQ(tool::ServeMain({"--bogus"}), 2);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
