// The browser's stand-ins for cloud saved games (kept in localStorage) and advertising (house ads).
#pragma once

#include <string>

#include "engine/platform/services.h"

namespace eng::web {

// Saved games kept in this browser's localStorage; sign-in succeeds after a short pause.
class WebCloudSaves : public CloudSaves {
 public:
  explicit WebCloudSaves(PostFn post) : m_post(std::move(post)) {}

  bool SignedIn() override { return m_signed_in; }
  void SignIn(std::function<void(bool ok, std::string message)> done) override;
  void SignOut() override { m_signed_in = false; }
  std::string PlayerName() override;
  void Read(const std::string& name,
            std::function<void(CloudStatus, std::optional<Bytes>)> done) override;
  void Commit(const std::string& name, Bytes data, std::function<void(CloudStatus)> done) override;

  static constexpr double kSignInDelay = 0.2;  // seconds: a dot or two of the request

 private:
  PostFn m_post;
  bool m_signed_in = false;
  bool m_signing_in = false;
};

// The game's own ads: the banner draws nothing, a rewarded video is a 3-second page overlay.
class WebAds : public Ads {
 public:
  explicit WebAds(PostFn post);
  ~WebAds() override;

  void Init(std::function<void()> ready) override;
  void BannerRequestTop() override;
  void BannerShow() override { m_banner_visible = m_banner_loaded; }
  void BannerHide() override { m_banner_visible = false; }
  bool BannerVisible() override { return m_banner_visible; }
  void RewardedLoad() override;
  bool RewardedLoaded() override { return m_reward_loaded; }
  void RewardedShow() override;

  // The page's overlay ended; `earned` when it ran to the end.
  void RewardFinished(bool earned);
  // The ads of the running page (the overlay's callback finds them here), or null.
  static WebAds* Current() { return s_current; }

  static constexpr double kLoadDelay = 0.3;  // seconds

 private:
  void Emit(AdEvent event, std::string message = {});

  PostFn m_post;
  bool m_banner_loaded = false;
  bool m_banner_visible = false;
  bool m_reward_loading = false;
  bool m_reward_loaded = false;
  bool m_reward_showing = false;
  static inline WebAds* s_current = nullptr;
};

// Runs `fn` through `post` once `seconds` of real time have passed (checked once a frame).
void PostAfter(const PostFn& post, double seconds, std::function<void()> fn);

// Base64 of bytes (localStorage keeps strings only).
std::string EncodeBase64(const Bytes& data);
std::optional<Bytes> DecodeBase64(std::string_view text);

}  // namespace eng::web
