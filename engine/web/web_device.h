// The browser's device facts: language, network, canvas size, vibration, wake lock, motion.
#pragma once

#include <string>

#include "engine/platform/services.h"

namespace eng::web {

class WebDevice : public Device {
 public:
  explicit WebDevice(std::string version) : m_version(std::move(version)) {}

  std::string SystemLanguage() override;
  Reachability Network() override;
  std::string AppVersion() override { return m_version; }
  Vec2 ScreenPixels() override;
  SafeArea Insets() override;
  void Vibrate() override;
  void KeepAwake(bool on) override;
  void TargetFrameRate(int fps) override;
  Vec3 Acceleration() override;
  MotionState Motion() override;
  void AskMotion(bool wanted) override;
  int MotionAsks() const override { return m_motion_asks; }

  // Browser-only facts.
  bool KeptAwake() const { return m_keep_awake; }
  int TargetFps() const { return m_target_fps; }

 private:
  std::string m_version;
  bool m_keep_awake = false;
  int m_target_fps = 0;
  int m_motion_asks = 0;  // wishes for the sensor so far
};

}  // namespace eng::web
