/*
 * Checks the XML wrapper by parsing small documents and reading them back through nodes: text,
 * child order, attributes, line numbers and errors. Parsing yields an optional document, and nodes
 * reached from its root are light views into that document's tree. Tests that expect valid input
 * go through one helper, while the error and move tests call the parser directly to look at its
 * results.
 */
#include <gtest/gtest.h>

#include "engine/core/xml.h"

namespace eng {
namespace {

// A parse failure is recorded without stopping the test, and a tiny valid document is returned in
// its place so that the caller still has a root to read.
Xml MustParse(std::string_view text) {
  std::string error;
  std::optional<Xml> xml = Xml::Parse(text, &error);
  if (!xml) {
    ADD_FAILURE() << error;
    xml = Xml::Parse("<empty/>", nullptr);
  }
  // Dereferencing the optional gives an lvalue, so the move is needed to hand the document over
  // instead of asking for a copy.
  return std::move(*xml);
}

TEST(Xml, InnerTextJoinsNestedTextAndCdataUntrimmed) {
  const Xml xml = MustParse(
      "<row>\n"
      "  <text>  앞 <b>굵게</b> 뒤&amp;<![CDATA[<그대로>]]> 끝  </text>\n"
      "  <gap><b>가</b> <b>나</b></gap>\n"
      "  <empty></empty>\n"
      "  <blank>   </blank>\n"
      "</row>");
  const XmlNode row = xml.Root();
  EXPECT_EQ(row.child("text")->InnerText(), "  앞 굵게 뒤&<그대로> 끝  ");
  EXPECT_EQ(row.child("empty")->InnerText(), "");
  // Text made only of white space is dropped by the parser's default options.
  EXPECT_EQ(row.child("blank")->InnerText(), "");
  // The space between the two elements is a text node of white space alone and is dropped, whereas
  // spaces beside other characters, as in the first check, are kept.
  EXPECT_EQ(row.child("gap")->InnerText(), "가나");
}

TEST(Xml, ChildrenSkipCommentsAndPisAndKeepOrder) {
  const Xml xml = MustParse(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<scene>\n"
      "  <!-- 0: the top bar -->\n"
      "  <node name=\"a\"/>\n"
      "  <?editor fold?>\n"
      "  text between\n"
      "  <item id=\"1\"/>\n"
      "  <node name=\"b\"/>\n"
      "</scene>");
  const XmlNode root = xml.Root();
  EXPECT_EQ(root.name(), "scene");
  const auto all = root.children();
  // Fatal on purpose: the indexing below would run past the end if fewer children came back.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].attr("name"), "a");
  EXPECT_EQ(all[1].name(), "item");
  EXPECT_EQ(all[2].attr("name"), "b");
  const auto nodes = root.children("node");
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].attr("name"), "b");
  EXPECT_EQ(root.child("item")->attr("id"), "1");
  EXPECT_FALSE(root.child("missing").has_value());
}

TEST(Xml, Attributes) {
  const Xml xml = MustParse("<n a=\"1\" b=\"&lt;x&gt;\" empty=\"\"/>");
  const XmlNode n = xml.Root();
  EXPECT_EQ(n.attr("a"), "1");
  EXPECT_EQ(n.attr("b"), "<x>");
  EXPECT_TRUE(n.has_attr("empty"));
  EXPECT_EQ(n.attr("empty"), "");
  EXPECT_FALSE(n.has_attr("c"));
  // A missing attribute is an empty optional, distinct from one that is present with an empty
  // value.
  EXPECT_EQ(n.attr("c"), std::nullopt);
  ASSERT_EQ(n.attrs().size(), 3u);
  // Attributes keep their written order, and their entities are already decoded.
  EXPECT_EQ(n.attrs()[1], (std::pair<std::string, std::string>{"b", "<x>"}));
}

TEST(Xml, LinesOfElements) {
  const Xml xml = MustParse(
      "<root>\r\n"
      "  <a/>\r\n"
      "\r\n"
      "  <b>\n"
      "    <c x=\"1\"\n"
      "       y=\"2\"/>\n"
      "  </b>\n"
      "</root>\n");
  const XmlNode root = xml.Root();
  // A CR LF pair counts as one line break, and an element's line is where its tag starts: c
  // reports 5 although its tag ends on 6.
  EXPECT_EQ(root.Line(), 1);
  EXPECT_EQ(root.child("a")->Line(), 2);
  EXPECT_EQ(root.child("b")->Line(), 4);
  EXPECT_EQ(root.child("b")->child("c")->Line(), 5);
  EXPECT_EQ(XmlNode().Line(), 0);
}

TEST(Xml, ParseErrorNamesTheLine) {
  struct Case {
    std::string text;
    int line;
  } cases[] = {
      {"<a>\n  <b>\n</a>\n", 3},       // mismatched end tag
      {"<a>\n\n  <b x=1/>\n</a>", 3},  // unquoted attribute
      {"<a>\n  text", 2},              // never closed
      {"", 1},                         // no element at all
  };
  for (const auto& c : cases) {
    std::string error;
    // Starts at a value no case expects, so a parse that leaves it unset is noticed.
    int line = -1;
    EXPECT_FALSE(Xml::Parse(c.text, &error, &line).has_value()) << c.text;
    EXPECT_EQ(line, c.line) << c.text << " -> " << error;
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
  }
  EXPECT_FALSE(Xml::Parse("<a>", nullptr).has_value());  // no error wanted: fine
}

TEST(Xml, NodesSurviveMovingTheDocument) {
  std::optional<Xml> parsed = Xml::Parse("<a>\n<b>텍스트</b></a>", nullptr);
  ASSERT_TRUE(parsed);
  const XmlNode b = *parsed->Root().child("b");
  Xml moved = std::move(*parsed);
  // Destroys the moved-from document, so b must still reach its tree through the new owner.
  parsed.reset();
  EXPECT_EQ(b.InnerText(), "텍스트");
  EXPECT_EQ(b.Line(), 2);
  EXPECT_EQ(moved.Root().name(), "a");
}

}  // namespace
}  // namespace eng
