/*
 * Forwards each device query or switch to a browser glue call at the moment it is made, so
 * readings are fetched fresh rather than cached.
 */
#include "engine/web/web_device.h"

#include "engine/web/web_js.h"

namespace eng::web {

namespace {
// A phone's "vibrate" is a short buzz.
constexpr int kVibrateMs = 300;
}  // namespace

std::string WebDevice::SystemLanguage() {
  return ReadJsString(eighteen_js_language);
}

Reachability WebDevice::Network() {
  // The glue answers just yes or no, so being online counts as LocalArea whatever the connection
  // is.
  return eighteen_js_online() ? Reachability::LocalArea : Reachability::NotReachable;
}

Vec2 WebDevice::ScreenPixels() {
  float wh[2] = {0, 0};
  eighteen_js_canvas_size(wh);
  return {wh[0], wh[1]};
}

void WebDevice::Vibrate() {
  eighteen_js_vibrate(kVibrateMs);
}

void WebDevice::KeepAwake(bool on) {
  m_keep_awake = on;
  eighteen_js_keep_awake(on ? 1 : 0);
}

void WebDevice::TargetFrameRate(int fps) {
  m_target_fps = fps;
  eighteen_js_target_fps(fps);
}

Vec3 WebDevice::Acceleration() {
  // This start value is what the caller gets if the glue writes no reading.
  float xyz[3] = {0, 0, -1};
  eighteen_js_acceleration(xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

// The page settles the state (web/services.js): readings, permission, half a second of silence.
MotionState WebDevice::Motion() {
  int m = eighteen_js_motion_state();
  // Codes other than 0 and 1 all become Absent.
  return m == 0 ? MotionState::Ready : m == 1 ? MotionState::Waiting : MotionState::Absent;
}

void WebDevice::AskMotion(bool wanted) {
  // A call with false still reaches the page but leaves the count alone.
  if (wanted) ++m_motion_asks;
  eighteen_js_ask_motion(wanted ? 1 : 0);
}

SafeArea WebDevice::Insets() {
  float trbl[4] = {0, 0, 0, 0};
  eighteen_js_safe_area(trbl);
  return {trbl[0], trbl[1], trbl[2], trbl[3]};
}

}  // namespace eng::web
