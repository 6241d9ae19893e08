// The game's tuning constants and the two language codes, shared by every subsystem.
#pragma once

#include <string_view>

class GameValue {
 public:
  // Half the visible world width in units. The screen layout rule sets it once at boot, before
  // anything reads it; every other value is fixed.
  static inline float Camera_Helf = 8.0f;

  static constexpr float Speed_Talk = 0.05f;
  static constexpr int Timeflow_Speed_Basic = 4;
  static constexpr int Timeflow_WeekDay = 3;
  static constexpr int Timeflow_EndingDay = 6 * Timeflow_WeekDay;
  static constexpr float Player_Moving_Left = -1.0f;
  static constexpr float Player_Bubble_y = -0.6f;
  static constexpr float Player_Think_y = 1.1f;
  static constexpr float Partner_Player_distance = 1.5f;
  static constexpr float Partner_CameraOut = 2.0f;
  static constexpr float Partner_Bubble_y = -0.6f;
  static constexpr float Partner_Fight_X = 5.0f;
  static constexpr float Prologue_Next_Time = 1.0f;
  static constexpr int MiniGame_Number_Time = 5;
  static constexpr int MiniGame_Salary_Time = 3;
  static constexpr float MiniGame_DontMove_Time = 4.0f;
  static constexpr float MiniGame_DontMove_Move = 0.1f;
  static constexpr float GameUI_Name_y = 1.0f;
  static constexpr int NPC_Coffee = 3;
  static constexpr int WaitTime_Date = 8;
  static constexpr int WaitTime_Sleep = 8;
  static constexpr float WaitTime_Working = 4.0f;
  static constexpr float Fingt_Select_Time = 1.0f;
  static constexpr int Advertis_Max = 5;
  static constexpr int Money_Start = 10000;
  static constexpr std::string_view Language_Korean = "korean";
  static constexpr std::string_view Language_Japanese = "japanese";

  // Back to the start value, for a fresh game world (tests build many in one process).
  static void Reset() { Camera_Helf = 8.0f; }
};
