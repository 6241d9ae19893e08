// Helpers for the content tests: tables fed from strings, and log capture.
#pragma once

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/xml.h"
#include "game/content/loader.h"
#include "game/content/manager.h"

namespace content_test {

// A resource store holding the given assets by name ("evidence" -> its XML text).
inline TextData::ResourceReader Memory(std::map<std::string, std::string> assets) {
  return [assets = std::move(assets)](std::string_view path) -> std::optional<std::string> {
    std::string_view name = path;
    if (name.substr(0, TextData::kResourceFolder.size()) == TextData::kResourceFolder)
      name.remove_prefix(TextData::kResourceFolder.size());
    auto it = assets.find(std::string(name));
    if (it == assets.end()) return std::nullopt;
    return it->second;
  };
}

inline TextData::ResourceReader One(const std::string& name, const std::string& xml) {
  return Memory({{name, xml}});
}

// A bilingual text element read from a snippet.
inline TextData::Translate TextOf(const std::string& xml) {
  auto doc = eng::Xml::Parse(xml, nullptr);
  TextData::Translate t;
  if (doc) t.Load(doc->Root());
  return t;
}

// Every test starts from a fresh content state with a quiet, empty log.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TextData::ResetContentState();
    eng::Log::Clear();
    eng::Log::SetEcho(false);
  }
  void TearDown() override {
    TextData::ResetContentState();
    eng::Log::SetEcho(true);
  }
  static int LinesWith(std::string_view fragment) {
    int n = 0;
    for (const auto& l : eng::Log::Lines())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace content_test
