/*
 * Fetches a table's XML through a replaceable reader, parses it and gives derived tables the
 * document element and helpers for picking fields out of it. Tables start with Document(), which
 * calls Load() itself and returns nothing if the asset is missing, the XML is malformed or the
 * root element has the wrong name. The helpers report problems through Fail and return empty
 * values instead of throwing, so whoever builds a table has to check its error afterwards.
 */
#include "game/content/loader.h"

#include <fstream>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/assets.h"

namespace TextData {

ResourceReader AssetsReader() {
  // The engine is looked up on each read, so the reader may be created before an engine exists.
  // With no current engine a read gives nothing, which Load reports as a missing asset.
  return [](std::string_view path) -> std::optional<std::string> {
    if (!eng::Engine::HasCurrent()) return std::nullopt;
    return eng::Engine::Current().GetAssets().ReadText(std::string(path) + ".xml");
  };
}

ResourceReader FolderReader(std::string dir) {
  return [dir = std::move(dir)](std::string_view path) -> std::optional<std::string> {
    // Load puts the resource folder in front of the path; stripping it lets `dir` take that
    // folder's place.
    if (path.substr(0, kResourceFolder.size()) == kResourceFolder)
      path.remove_prefix(kResourceFolder.size());
    std::ifstream in(dir + "/" + std::string(path) + ".xml", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
}

std::string LoadError::Message() const {
  return MessageIn(kResourceFolder.substr(0, kResourceFolder.size() - 1));
}

std::string LoadError::MessageIn(std::string_view dir) const {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += asset + ".xml:";
  if (line > 0) out += std::to_string(line) + ":";
  return out + " " + what;
}

Loader::Loader(std::string pathName, ResourceReader reader, std::string finder)
    : m_finder(std::move(finder)), m_pathName(std::move(pathName)), m_reader(std::move(reader)) {}

bool Loader::Load() {
  // Calling an empty std::function would throw, so a loader without a reader is handled as a
  // missing asset.
  textAsset = m_reader ? m_reader(std::string(kResourceFolder) + m_pathName) : std::nullopt;
  if (!textAsset) {
    m_error = LoadError{m_pathName, 0, "the asset is missing"};
    return false;
  }
  std::string err;
  int line = 0;
  m_doc = eng::Xml::Parse(*textAsset, &err, &line);
  if (!m_doc) {
    // The parser says "line N: what"; keep only the what.
    const auto colon = err.find(": ");
    m_error =
        LoadError{m_pathName, line,
                  "malformed XML: " + (colon == std::string::npos ? err : err.substr(colon + 2))};
    return false;
  }
  return true;
}

std::optional<eng::XmlNode> Loader::Document() {
  if (!Load()) return std::nullopt;
  eng::XmlNode root = m_doc->Root();
  if (!root || root.name() != m_finder) {
    m_error = LoadError{m_pathName, root ? root.Line() : 0,
                        "the document element must be <" + m_finder + ">, not <" +
                            (root ? root.name() : std::string()) + ">"};
    return std::nullopt;
  }
  return root;
}

Translate Loader::CreateTranslate(const eng::XmlNode& node, std::string_view selectNode) {
  Translate t;
  if (auto child = node.child(selectNode)) t.Load(*child);
  return t;
}

void Loader::Fail(const eng::XmlNode& at, std::string what) {
  // The first error wins, so later problems that merely follow from it cannot replace it.
  if (!m_error) m_error = LoadError{m_pathName, at.Line(), std::move(what)};
}

std::string Loader::RequiredAttr(const eng::XmlNode& node, std::string_view name) {
  auto v = node.attr(name);
  if (!v) {
    Fail(node, Tag(node.name()) + " needs the attribute \"" + std::string(name) + "\"");
    return {};
  }
  return *v;
}

eng::XmlNode Loader::RequiredChild(const eng::XmlNode& node, std::string_view name) {
  // An empty parent was already reported when it was looked up, so nested lookups can be chained
  // without a test in between.
  if (!node) return {};
  auto c = node.child(name);
  if (!c) {
    Fail(node, Tag(node.name()) + " needs a child <" + std::string(name) + ">");
    return {};
  }
  return *c;
}

std::string Loader::RequiredValue(const eng::XmlNode& node, std::string_view name) {
  eng::XmlNode c = RequiredChild(node, name);
  return c ? c.InnerText() : std::string();
}

// The fallback covers an absent child or an empty node; a child that is present but blank gives
// its own empty text.
std::string Loader::OptionalValue(const eng::XmlNode& node, std::string_view name,
                                  std::string fallback) {
  if (!node) return fallback;
  auto c = node.child(name);
  return c ? c->InnerText() : fallback;
}

Translate Loader::RequiredText(const eng::XmlNode& node, std::string_view name) {
  Translate t;
  if (eng::XmlNode c = RequiredChild(node, name)) t.Load(c);
  return t;
}

void Loader::CheckInt(const eng::XmlNode& at, std::string_view what, const std::string& value) {
  if (!eng::text::ParseInt(value))
    Fail(at, std::string(what) + " must be an integer, not \"" + value + "\"");
}

void Loader::CheckFloat(const eng::XmlNode& at, std::string_view what, const std::string& value) {
  if (!eng::text::ParseFloat(value))
    Fail(at, std::string(what) + " must be a number, not \"" + value + "\"");
}

}  // namespace TextData
