/*
 * Parses UTF-8 XML into a heap-held document and answers queries through light XmlNode handles.
 * Xml::Parse copies the text, indexes its line starts and then lets pugixml parse that copy in
 * place, so the buffer, the tree and the index have to live together. Root hands out the first
 * handle, and each further handle carries the same document pointer, which Line needs to turn a
 * byte offset into a line number. Query results are copied into standard strings and vectors.
 */
#include "engine/core/xml.h"

#include <algorithm>

namespace eng {

namespace detail {

// Heap-held so that nodes keep pointing at the same document and buffer when the Xml moves.
struct XmlDoc {
  // Declared before doc so that it is destroyed after it: the tree must not outlive the buffer its
  // strings point into.
  std::string text;  // parsed in place: pugixml's strings point into it
  pugi::xml_document doc;
  std::vector<size_t> line_starts;  // byte offset of the first character of each line

  // Counts the line starts at or before the offset, which is the 1-based line. With
  // "<a>\n<b/>\n</a>" the starts are 0, 4 and 9; offset 5 has two of them at or before it, so the
  // answer is 2. A negative offset means unknown and gives 0.
  int LineAt(ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const auto it =
        std::upper_bound(line_starts.begin(), line_starts.end(), static_cast<size_t>(offset));
    return static_cast<int>(it - line_starts.begin());
  }
};

}  // namespace detail

namespace {

// The type test matters for an empty name, which would otherwise match text nodes, as their name
// is empty too.
bool NameIs(pugi::xml_node node, std::string_view name) {
  return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

// Recurses at the place where a child element stands, which keeps document order:
// "<p>one<b>two</b>three</p>" gives "onetwothree".
void AppendText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      out += c.value();
    } else if (c.type() == pugi::node_element) {
      AppendText(c, out);
    }
  }
}

}  // namespace

std::string XmlNode::name() const {
  return m_node.name();
}

std::vector<XmlNode> XmlNode::children() const {
  std::vector<XmlNode> out;
  for (pugi::xml_node c = m_node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) out.push_back({c, m_doc});
  }
  return out;
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
  std::vector<XmlNode> out;
  for (pugi::xml_node c = m_node.first_child(); c; c = c.next_sibling()) {
    if (NameIs(c, name)) out.push_back({c, m_doc});
  }
  return out;
}

std::optional<XmlNode> XmlNode::child(std::string_view name) const {
  for (pugi::xml_node c = m_node.first_child(); c; c = c.next_sibling()) {
    if (NameIs(c, name)) return XmlNode(c, m_doc);
  }
  return std::nullopt;
}

// An attribute with an empty value returns an empty string, while an absent one returns nothing.
// If a name is repeated, the first one wins.
std::optional<std::string> XmlNode::attr(std::string_view name) const {
  for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
    if (std::string_view(a.name()) == name) return std::string(a.value());
  }
  return std::nullopt;
}

bool XmlNode::has_attr(std::string_view name) const {
  return attr(name).has_value();
}

std::vector<std::pair<std::string, std::string>> XmlNode::attrs() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
    out.emplace_back(a.name(), a.value());
  }
  return out;
}

std::string XmlNode::InnerText() const {
  std::string out;
  AppendText(m_node, out);
  return out;
}

int XmlNode::Line() const {
  if (!m_node || !m_doc) return 0;
  return m_doc->LineAt(m_node.offset_debug());
}

// The special members are defined here because unique_ptr needs the complete XmlDoc to destroy it,
// and the header only declares that type.
Xml::Xml() : m_doc(std::make_unique<detail::XmlDoc>()) {}
Xml::Xml(Xml&&) noexcept = default;
Xml& Xml::operator=(Xml&&) noexcept = default;
Xml::~Xml() = default;

std::optional<Xml> Xml::Parse(std::string_view text, std::string* error, int* error_line) {
  Xml xml;
  detail::XmlDoc& d = *xml.m_doc;
  d.text.assign(text);
  // The index must be built before parsing, since the in-place parser rewrites the buffer as it
  // decodes entities and line ends.
  d.line_starts.push_back(0);
  for (size_t i = 0; i < d.text.size(); ++i) {
    if (d.text[i] == '\n') d.line_starts.push_back(i + 1);
  }
  const pugi::xml_parse_result result = d.doc.load_buffer_inplace(
      d.text.data(), d.text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    const int line = d.LineAt(std::max<ptrdiff_t>(0, result.offset));
    if (error) *error = "line " + std::to_string(line) + ": " + result.description();
    if (error_line) *error_line = line;
    return std::nullopt;
  }
  return xml;
}

XmlNode Xml::Root() const {
  if (!m_doc) return {};  // moved from
  return {m_doc->doc.document_element(), m_doc.get()};
}

}  // namespace eng
