// Read-only XML documents for content tables and scene files, a thin layer over pugixml.
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
struct XmlDoc;
}

// One element of a parsed document: a light handle, valid while its Xml lives (moving the Xml
// keeps it valid). A default-constructed node is empty and false.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return static_cast<bool>(m_node); }

  // Structure: element children only (text, comments and processing instructions are skipped).
  std::string name() const;
  std::vector<XmlNode> children() const;
  std::vector<XmlNode> children(std::string_view name) const;
  std::optional<XmlNode> child(std::string_view name) const;

  // Attributes, in document order for attrs().
  std::optional<std::string> attr(std::string_view name) const;
  bool has_attr(std::string_view name) const;
  std::vector<std::pair<std::string, std::string>> attrs() const;

  // All descendant text and CDATA joined in document order, not trimmed.
  std::string InnerText() const;
  // 1-based line of the element's start tag in the source; 0 when unknown.
  int Line() const;

  pugi::xml_node Raw() const { return m_node; }

 private:
  friend class Xml;
  XmlNode(pugi::xml_node node, const detail::XmlDoc* doc) : m_node(node), m_doc(doc) {}

  pugi::xml_node m_node;
  const detail::XmlDoc* m_doc = nullptr;
};

// A parsed document; owns its text. Parsing uses pugixml's default options: entities and
// character references decoded, CDATA kept, line ends normalised to "\n", attribute white space
// turned into spaces, and text nodes made only of white space dropped (so the space between two
// elements is not part of InnerText). Comments, processing instructions and the declaration are
// not kept. The text is read as UTF-8.
class Xml {
 public:
  // On failure returns nothing and sets `error` to "line N: what" (and `error_line` to N).
  static std::optional<Xml> Parse(std::string_view text, std::string* error,
                                  int* error_line = nullptr);

  Xml(Xml&&) noexcept;
  Xml& operator=(Xml&&) noexcept;
  ~Xml();

  // The document element.
  XmlNode Root() const;

 private:
  Xml();
  std::unique_ptr<detail::XmlDoc> m_doc;
};

}  // namespace eng
