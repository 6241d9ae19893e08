/*
 * Provides cloud saves and ads with what the page offers: cloud games are kept as Base64 text in
 * localStorage, and rewarded ads are shown by an overlay in the page. Reads and commits touch
 * storage at once, but their results go back through the post function, so callers are not called
 * back from inside the call. Delays are made by re-posting until the time is reached. The
 * overlay's end comes back through a C function, which finds the current WebAds through a static
 * pointer.
 */
#include "engine/web/web_services.h"

#include <emscripten.h>

#include <memory>

#include "engine/web/web_js.h"

namespace eng::web {

namespace {

constexpr char kCloudPrefix[] = "eighteen.cloud.";
constexpr char kPlayerKey[] = "eighteen.cloud-player";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Re-posts itself every frame until its moment has come.
struct Delayed {
  PostFn post;
  double due_ms;
  std::function<void()> fn;

  static void Check(std::shared_ptr<Delayed> self) {
    if (emscripten_get_now() >= self->due_ms) {
      self->fn();
      return;
    }
    // Copied out first because self is moved into the lambda: the post function must not live in
    // an object that may be freed while it is being called.
    PostFn post = self->post;
    post([self = std::move(self)]() mutable { Check(std::move(self)); });
  }
};

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void PostAfter(const PostFn& post, double seconds, std::function<void()> fn) {
  auto delayed = std::make_shared<Delayed>(
      Delayed{post, emscripten_get_now() + seconds * 1000.0, std::move(fn)});
  post([delayed]() mutable { Delayed::Check(std::move(delayed)); });
}

std::string EncodeBase64(const Bytes& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  // "Man" is 77, 97, 110, which packs into 0x4D616E and splits into 19, 22, 5, 46: TWFu. Testing i
  // + 2 avoids size() - 2, which would wrap for sizes below 2.
  for (; i + 2 < data.size(); i += 3) {
    uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    for (int shift : {18, 12, 6, 0}) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  size_t rest = data.size() - i;
  if (rest > 0) {
    // One byte left over, "M", gives TQ==; two, "Ma", give TWE=.
    uint32_t v = data[i] << 16;
    if (rest == 2) v |= data[i + 1] << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<Bytes> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    int pad = 0;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding counts only in the last two places of the last group; anywhere else '=' goes to
      // Sextet and is rejected, as is a letter after padding (TQ=A).
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      int s = Sextet(c);
      if (s < 0 || pad > 0) return std::nullopt;
      v = (v << 6) | static_cast<uint32_t>(s);
    }
    // TQ== leaves v at 0x4D0000 with pad 2, so only the top byte, 0x4D, is kept.
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// --- cloud ----------------------------------------------------------------------------------

void WebCloudSaves::SignIn(std::function<void(bool ok, std::string message)> done) {
  if (m_signed_in) {
    // Posted even though the answer is known, so done is not run inside SignIn.
    m_post([done = std::move(done)] {
      if (done) done(true, {});
    });
    return;
  }
  m_signing_in = true;
  PostAfter(m_post, kSignInDelay, [this, done = std::move(done)] {
    m_signing_in = false;
    // A browser that refuses localStorage (private mode, storage off) cannot keep cloud games.
    bool ok = eighteen_js_local_set(kPlayerKey, PlayerName().c_str()) != 0;
    m_signed_in = ok;
    if (done) done(ok, ok ? std::string() : std::string("storage unavailable"));
  });
}

std::string WebCloudSaves::PlayerName() {
  if (!m_signed_in && !m_signing_in) return {};
  std::string name =
      ReadJsString([](char* buf, int cap) { return eighteen_js_local_get(kPlayerKey, buf, cap); });
  return name.empty() ? std::string("Player") : name;
}

void WebCloudSaves::Read(const std::string& name,
                         std::function<void(CloudStatus, std::optional<Bytes>)> done) {
  CloudStatus status = CloudStatus::Success;
  std::optional<Bytes> bytes;
  if (!m_signed_in) {
    status = CloudStatus::NotAuthorized;
  } else {
    std::string key = kCloudPrefix + name;
    std::string text(256, '\0');
    int need = eighteen_js_local_get(key.c_str(), text.data(), static_cast<int>(text.size()));
    // The buffer of 256 holds 255 characters plus the NUL, so a need of 256 already calls for the
    // retry. The int cast keeps -1 and -2 below the size; compared as unsigned they would look
    // huge.
    if (need >= static_cast<int>(text.size())) {
      text.assign(need + 1, '\0');
      need = eighteen_js_local_get(key.c_str(), text.data(), static_cast<int>(text.size()));
    }
    if (need == -2) {
      status = CloudStatus::InternalError;
    } else if (need == -1) {
      status = CloudStatus::NotFound;
    } else {
      text.resize(need);
      bytes = DecodeBase64(text);
      if (!bytes) status = CloudStatus::InternalError;
    }
  }
  m_post([done = std::move(done), status, bytes = std::move(bytes)]() mutable {
    if (done) done(status, std::move(bytes));
  });
}

void WebCloudSaves::Commit(const std::string& name, Bytes data,
                           std::function<void(CloudStatus)> done) {
  CloudStatus status = CloudStatus::NotAuthorized;
  if (m_signed_in) {
    std::string key = kCloudPrefix + name;
    // The glue takes C strings, so raw bytes would be cut at the first zero; Base64 text has none.
    bool ok = eighteen_js_local_set(key.c_str(), EncodeBase64(data).c_str()) != 0;
    status = ok ? CloudStatus::Success : CloudStatus::InternalError;
  }
  m_post([done = std::move(done), status] {
    if (done) done(status);
  });
}

// --- ads ------------------------------------------------------------------------------------

WebAds::WebAds(PostFn post) : m_post(std::move(post)) {
  s_current = this;
}

WebAds::~WebAds() {
  // A newer instance may have taken the slot and must keep it.
  if (s_current == this) s_current = nullptr;
}

void WebAds::Emit(AdEvent event, std::string message) {
  m_post([this, event, message = std::move(message)] {
    if (on_event) on_event(event, message);
  });
}

void WebAds::Init(std::function<void()> ready) {
  m_post([ready = std::move(ready)] {
    if (ready) ready();
  });
}

void WebAds::BannerRequestTop() {
  m_banner_loaded = true;
  Emit(AdEvent::BannerLoaded);
}

void WebAds::RewardedLoad() {
  if (m_reward_loaded || m_reward_loading) return;
  m_reward_loading = true;
  PostAfter(m_post, kLoadDelay, [this] {
    m_reward_loading = false;
    m_reward_loaded = true;
    if (on_event) on_event(AdEvent::RewardLoaded, {});
  });
}

void WebAds::RewardedShow() {
  if (!m_reward_loaded || m_reward_showing) {
    Emit(AdEvent::RewardFailed, m_reward_showing ? "already showing" : "not loaded");
    return;
  }
  // Each show uses up the loaded ad. The flags and the opened event come before the page call, so
  // an end reported at once is still accepted and queued after it.
  m_reward_loaded = false;
  m_reward_showing = true;
  Emit(AdEvent::RewardOpened);
  eighteen_js_ad_show_reward();
}

void WebAds::RewardFinished(bool earned) {
  // Ignores an end without a show, or a second one, so a reward is not reported twice.
  if (!m_reward_showing) return;
  m_reward_showing = false;
  if (earned) Emit(AdEvent::RewardEarned);
  Emit(AdEvent::RewardClosed);
}

}  // namespace eng::web

extern "C" EMSCRIPTEN_KEEPALIVE void eighteen_ad_reward_finished(int earned) {
  if (eng::web::WebAds* ads = eng::web::WebAds::Current()) ads->RewardFinished(earned != 0);
}
