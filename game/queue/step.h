// A step: one scripted action of the game, run by the step queue. Each kind's name is its class's
// simple name; views release a waiting step by that name.
#pragma once

namespace Action {

class iData {
 public:
  virtual ~iData() = default;
  // Runs the step; sets isWait when it must hold the queue until released.
  virtual void Do() = 0;
  virtual const char* KindName() const = 0;

  bool isWait = false;
};

}  // namespace Action

// In a step class: its kind name, the class's own simple name.
#define ACTION_KIND(T)                    \
  const char* KindName() const override { \
    return #T;                            \
  }
