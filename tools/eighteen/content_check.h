// `eighteen content check [DIR]`: loads every content table as the boot would and checks the
// rules that tie the tables together.
#pragma once

#include <string>
#include <vector>

namespace tool {

struct ContentFinding {
  std::string file;   // DIR/<asset>.xml
  int line = 0;       // 0: the file as a whole
  bool error = true;  // false: legal, but likely a mistake
  std::string what;
  // "file:line: what" (warnings say so after the place).
  std::string Text() const;
};

struct ContentReport {
  std::vector<ContentFinding> findings;
  int Errors() const;
  int Warnings() const;
};

// Checks the tables in `dir` (the files `<asset>.xml`).
ContentReport CheckContent(const std::string& dir);

// args exclude "eighteen content"; an optional leading "check" is accepted. Returns the exit
// status: 0 clean or warnings only, 1 errors, 2 no such folder or bad usage.
int ContentCheckMain(const std::vector<std::string>& args);

}  // namespace tool
