// The `eighteen` tool: serves the web build and plays the game headless.
#include <iostream>
#include <string>
#include <vector>

#include "tools/eighteen/content_check.h"
#include "tools/eighteen/run.h"
#include "tools/eighteen/save_dump.h"
#include "tools/eighteen/serve.h"

namespace {
// Goes to standard error even when help was asked for, so standard output carries only what a
// command prints.
void Usage() {
  std::cerr << "usage: eighteen <command> [options]\n"
               "  serve [--lan] [--port P] [--root DIR]   serve the web build\n"
               "  run [options] SCRIPT                    play a script headless (run --help)\n"
               "  content check [DIR]                     check the content tables (assets/doc/ver_1)\n"
               "  save dump FILE                          print a save or record file as JSON\n";
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A bare `eighteen` is a usage error and exits with 2; asking for help prints the same text but
  // exits with 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    Usage();
    return args.empty() ? 2 : 0;
  }
  std::string cmd = args[0];
  // Drops only the command word, so a subcommand word stays: `save dump F` reaches SaveDumpMain as
  // {"dump", "F"}.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "serve") return tool::ServeMain(rest);
  if (cmd == "run") return tool::RunMain(rest);
  if (cmd == "content") return tool::ContentCheckMain(rest);
  if (cmd == "save") return tool::SaveDumpMain(rest);
  std::cerr << "eighteen: unknown command '" << cmd << "'\n";
  Usage();
  return 2;
}
