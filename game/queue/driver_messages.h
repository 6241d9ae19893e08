// The messages the in-game driver (`s_Update`, game/flow/updater.h) answers. They are named here,
// below the driver, because the day cycle sends the night's requests to it from a lower layer.
#pragma once

namespace Action::Driver {

inline constexpr const char* kGameStart = "GameStart";  // the title starts the driver
inline constexpr const char* kOnBlack = "OnBlack";
inline constexpr const char* kOffBlack = "OffBlack";
inline constexpr const char* kSleepStart = "sleepstart";
inline constexpr const char* kSleep = "sleep";  // with the night's length in seconds
inline constexpr const char* kSleepEnd = "sleepend";
inline constexpr const char* kThink = "think";

}  // namespace Action::Driver
