// Base of every content table (TextData.Loader): fetches one asset, parses it and records the
// first reading failure with the asset, the line and what is wrong.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/xml.h"
#include "game/content/translate.h"

namespace TextData {

// Reads a resource by its path ("doc/ver_1/" + asset name); nothing when it does not exist.
using ResourceReader = std::function<std::optional<std::string>(std::string_view path)>;

// The game's reader: the engine's assets folder, file = path + ".xml".
ResourceReader AssetsReader();
// A reader over a plain folder that holds the tables themselves (`DIR/<name>.xml`).
ResourceReader FolderReader(std::string dir);

inline constexpr std::string_view kResourceFolder = "doc/ver_1/";

// "<name>", for messages.
inline std::string Tag(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '<';
  out += name;
  out += '>';
  return out;
}

struct LoadError {
  std::string asset;  // asset name, e.g. "evidence"
  int line = 0;       // 0: the asset as a whole
  std::string what;
  // "doc/ver_1/evidence.xml:12: what"
  std::string Message() const;
  // The same with the asset's file placed in `dir`.
  std::string MessageIn(std::string_view dir) const;
};

// Children keyed by element name, in document order; a duplicate name fails the load.
template <class T>
class Keyed {
 public:
  const T* Find(std::string_view key) const {
    for (const auto& e : entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

  std::vector<std::pair<std::string, T>> entries;
};

class Loader {
 public:
  Loader(std::string pathName, ResourceReader reader, std::string finder = "root");
  virtual ~Loader() = default;
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Each table reads its rows here; the table's constructor calls it.
  virtual void LoadXml() {}

  // Fetches "doc/ver_1/" + m_pathName and parses it into m_doc; false (and Error()) on failure.
  bool Load();

  // A new text; filled from the child `selectNode` of `node` when there is one, else empty.
  static Translate CreateTranslate(const eng::XmlNode& node, std::string_view selectNode);

  bool Ok() const { return !m_error.has_value(); }
  const std::optional<LoadError>& Error() const { return m_error; }
  const std::string& PathName() const { return m_pathName; }

  std::string m_finder;
  std::string m_pathName;
  std::optional<std::string> textAsset;
  std::optional<eng::Xml> m_doc;

 protected:
  // Loads the asset and returns its document element when it is `m_finder`.
  std::optional<eng::XmlNode> Document();

 public:
  // Reading helpers, also used by the row classes: each records the first failure and returns an
  // empty value, so a table reads on and checks Ok() once.
  void Fail(const eng::XmlNode& at, std::string what);
  std::string RequiredAttr(const eng::XmlNode& node, std::string_view name);
  eng::XmlNode RequiredChild(const eng::XmlNode& node, std::string_view name);
  // A required child's inner text.
  std::string RequiredValue(const eng::XmlNode& node, std::string_view name);
  // An optional child's inner text, `fallback` when absent.
  std::string OptionalValue(const eng::XmlNode& node, std::string_view name, std::string fallback);
  // A required bilingual text child.
  Translate RequiredText(const eng::XmlNode& node, std::string_view name);
  // Integer and decimal checks: the value stays a string; `at` names the line.
  void CheckInt(const eng::XmlNode& at, std::string_view what, const std::string& value);
  void CheckFloat(const eng::XmlNode& at, std::string_view what, const std::string& value);
  // Every child element of `node` under its element name.
  template <class T, class Fn>
  Keyed<T> ReadKeyed(const eng::XmlNode& node, Fn read) {
    Keyed<T> out;
    for (const auto& c : node.children()) {
      std::string key = c.name();
      if (out.Contains(key)) {
        Fail(c, Tag(node.name()) + " has two children named <" + key + ">");
        continue;
      }
      out.entries.emplace_back(std::move(key), read(c));
    }
    return out;
  }

 private:
  ResourceReader m_reader;
  std::optional<LoadError> m_error;
};

}  // namespace TextData
