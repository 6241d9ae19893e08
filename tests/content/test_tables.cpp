/*
 * Feeds small in-memory XML documents to the story and investigation tables and checks the rows
 * they build or the error they report. A table loads in its constructor, so a test builds one,
 * asks Ok() and then reads rows through Find() or m_list, or reads Error() when loading failed.
 * Absent texts and some absent numbers become empty or zero values, whereas missing required
 * items, repeated names and malformed numbers fail the table. Several documents contain line
 * breaks on purpose, because the messages name a line.
 */
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "game/content/investigation_tables.h"
#include "game/content/story_tables.h"

namespace {

using content_test::ContentTest;
using content_test::One;
using namespace TextData;

// Relies on the compiler joining adjacent string literals, so ko must itself be a literal, not a
// variable. It expands to the two language children without a parent, and the caller writes the
// enclosing element around it.
#define T(ko) "<korean>" ko "</korean><japanese>j</japanese>"

class ContentTables : public ContentTest {};

// Place x comes first, with no group to join, and falls to 1; 4 is taken as it is, 9 is unknown
// and stays with 4, and 2 starts its own group. Moving a row can therefore change the group of an
// unknown code.
TEST_F(ContentTables, PartnerRowsJoinThePreviousGroupOnAnUnknownCode) {
  Partner p("partner",
            One("partner",
                "<root>"
                "<data place=\"x\"><affection10to0>……</affection10to0></data>"
                "<data place=\"4\"><player>" T(
                    "가") "</player>"
                          "<affection10to0>……</affection10to0></data>"
                          "<data place=\"9\"><affection10to0> 그/그녀 </affection10to0></data>"
                          "<data place=\"2\"><affection10to0>.</affection10to0></data>"
                          "</root>"));
  ASSERT_TRUE(p.Ok());
  ASSERT_EQ(p.m_list.size(), 4u);
  EXPECT_EQ(p.m_list[0].m_group, 1);
  EXPECT_EQ(p.m_list[1].m_group, 4);
  EXPECT_EQ(p.m_list[2].m_group, 4);
  EXPECT_EQ(p.m_list[3].m_group, 2);
  EXPECT_EQ(p.m_list[1].m_affection100.GetText(), "");  // absent answer shows empty
  EXPECT_EQ(p.m_list[2].m_affection10, " 그/그녀 ");    // plain string, untouched
}

TEST_F(ContentTables, NpcGroupsAlwaysExistAndCafeIsKeyedByName) {
  // The t_mer row has no children at all, yet its groups can be read without null checks: the item
  // text is empty and the cafe list has no entries.
  NPC n("npc", One("npc",
                   "<root><npc name=\"t_mer\"/>"
                   "<npc name=\"lawyer\"><cafe><_1>" T("둘") "</_1><_0>" T(
                       "하나") "</_0></cafe>"
                               "<box><sign>" T("@@원") "</sign></box></npc></root>"));
  ASSERT_TRUE(n.Ok());
  const auto* bare = n.Find("t_mer");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->m_item.m_talk.GetText(), "");
  EXPECT_TRUE(bare->m_cafe.m_text.empty());
  const auto* lawyer = n.Find("lawyer");
  ASSERT_EQ(lawyer->m_cafe.m_text.size(), 2u);
  EXPECT_EQ(lawyer->m_cafe.m_text.entries[0].first, "_1");  // document order
  EXPECT_EQ(lawyer->m_cafe.m_text.Find("_0")->GetText(), "하나");
  EXPECT_EQ(lawyer->m_box.m_sign.GetText(), "@@원");

  NPC dup("npc", One("npc", "<root><npc name=\"lawyer\"><cafe>\n<_0/>\n<_0/></cafe></npc></root>"));
  ASSERT_FALSE(dup.Ok());
  EXPECT_EQ(dup.Error()->Message(), "doc/ver_1/npc.xml:3: <cafe> has two children named <_0>");
}

TEST_F(ContentTables, PlayerDatesTuningAndWork) {
  Player p(
      "player",
      One("player", "<root><fight>" T(
                        "싸웠다") "</fight>"
                                  "<date><home><money>0</money><affection>6</affection></home>"
                                  "<res><money>9000</money><affection>18</affection></res></date>"
                                  "<night_affection>4</night_affection><date_talk>2</date_talk>"
                                  "<work><x>1.5</x></work><phone>" T("폰") "</phone></root>"));
  ASSERT_TRUE(p.Ok()) << p.Error()->Message();
  // GetDate takes a place index: 0 reads home, 3 reads res and 1 reads park, so an index whose
  // element is absent gives null.
  EXPECT_EQ(p.GetDate(3)->Money(), 9000);
  EXPECT_EQ(p.GetDate(0)->Affection(), 6);
  EXPECT_EQ(p.GetDate(1), nullptr);  // "park" absent: the user's setup stops on it
  EXPECT_EQ(p.NightAffection(), 4);
  EXPECT_FLOAT_EQ(p.WorkX(), 1.5f);
  EXPECT_EQ(p.m_work_y, p.m_work_x);  // one value serves both offsets
  EXPECT_EQ(p.m_phone.GetText(), "폰");
  EXPECT_EQ(p.m_nomoney.GetText(), "");
}

// Missing required items and numbers that do not parse fail the table at their line.
TEST_F(ContentTables, RequiredItemsAndNumbersFailAtTheirLine) {
  struct Case {
    std::function<std::optional<LoadError>()> load;
    const char* message;
  };
  // Returns the error by value, because the table passed in is a temporary that is gone by the
  // time the loop looks at the message.
  auto err = [](const Loader& l) { return l.Error(); };
  const Case cases[] = {
      {[&] {
         return err(Player("player", One("player",
                                         "<root>\n<date/>\n<night_affection>x4"
                                         "</night_affection><date_talk>2</date_talk>"
                                         "<work><x>1</x></work></root>")));
       },
       "player.xml:3: <night_affection> must be an integer, not \"x4\""},
      {[&] { return err(Player("player", One("player", "<root>\n<date/></root>"))); },
       "player.xml:1: <root> needs a child <night_affection>"},
      {[&] {
         // Leading digits are not enough: the whole value must be a number, so 5만 is refused
         // instead of being read as 5.
         return err(Evidence("evidence", One("evidence",
                                             "<root>\n<data name=\"call\" "
                                             "important=\"1\" alimony=\"5만\"/>"
                                             "</root>")));
       },
       "evidence.xml:2: alimony must be an integer, not \"5만\""},
      {[&] {
         return err(Evidence("evidence", One("evidence",
                                             "<root><data name=\"call\" "
                                             "alimony=\"5\"/></root>")));
       },
       "evidence.xml:1: <data> needs the attribute \"important\""},
      {[&] {
         return err(Item("item", One("item",
                                     "<root>\n<item name=\"coffee\"><price>1,500"
                                     "</price></item></root>")));
       },
       "item.xml:2: <price> must be an integer, not \"1,500\""},
      {[&] {
         // A single space is a legal affection and reads as 0, which is why the message names it
         // next to integers.
         return err(Fight("fight", One("fight",
                                       "<root><data situation=\"a\">\n<a1><select1 "
                                       "shot=\"경고\" affection=\"-5x\"/></a1></data>"
                                       "</root>")));
       },
       "fight.xml:2: affection must be an integer or \" \", not \"-5x\""},
      {[&] {
         return err(FightWord("fight_word0", One("fight_word0",
                                                 "<root><data name=\"경고\"/>\n"
                                                 "<data name=\"경고\"/></root>")));
       },
       "fight_word0.xml:2: the name \"경고\" is already used"},
      {[&] {
         return err(RecollectionTalk("recollection_talk", One("recollection_talk",
                                                              "<root>\n<Data name=\"p\"><talk1/>"
                                                              "<talk2/><talk3/></Data></root>")));
       },
       "recollection_talk.xml:2: <Data> needs a child <talk4>"},
      {[&] {
         // The children are looked up by name: with _0 and _2 present, the gap at _1 is still
         // reported.
         return err(Affirmation("affirmation", One("affirmation",
                                                   "<root><recollection "
                                                   "name=\"p\"><_0/><_2/>"
                                                   "</recollection></root>")));
       },
       "affirmation.xml:1: <recollection> needs a child <_1>"},
      {[&] { return err(Ending("ending_special", "special", One("ending_special", "<root/>"))); },
       "ending_special.xml:1: the document element must be <special>, not <root>"},
      {[&] {
         return err(MiniGame("minigame", One("minigame",
                                             "<root><game name=\"salary\">"
                                             "<_1>3천</_1></game></root>")));
       },
       "minigame.xml:1: <_1> must be an integer, not \"3천\""},
      {[&] { return err(Tutorial("tutorial", One("tutorial", "<root><normal/></root>"))); },
       "tutorial.xml:1: <root> needs a child <end>"},
      {[&] {
         return err(PartnerAnswer(
             "partner_answer",
             One("partner_answer", "<root><voodoodoll><t>" T("a") "</t></voodoodoll></root>")));
       },
       "partner_answer.xml:1: <voodoodoll> needs a child <burn>"},
  };
  for (const Case& c : cases) {
    const auto e = c.load();
    ASSERT_TRUE(e.has_value()) << c.message;
    EXPECT_EQ(e->Message(), std::string("doc/ver_1/") + c.message);
  }
}

TEST_F(ContentTables, OptionalNumbersDefaultToZero) {
  // The consulting row has no price: the number is 0 and the kept string is "0" as well, not
  // empty.
  Item i("item", One("item",
                     "<root><item name=\"consulting\"/><item name=\"coffee\"><price>1500"
                     "</price><think><wait>" T("ㅇㅇ") "</wait></think></item></root>"));
  ASSERT_TRUE(i.Ok());
  EXPECT_EQ(i.Find("consulting")->Price(), 0);
  EXPECT_EQ(i.Find("consulting")->m_price, "0");
  EXPECT_EQ(i.Find("coffee")->Price(), 1500);
  EXPECT_EQ(i.Find("coffee")->m_wait.GetText(), "ㅇㅇ");

  // The middle amount, _1, is left out. Amount goes by element name, so index 2 still yields 6000
  // and the later value does not slide down to index 1.
  MiniGame m("minigame", One("minigame",
                             "<root><game name=\"salary\"><_0>1000</_0><_2>6000</_2>"
                             "</game></root>"));
  ASSERT_TRUE(m.Ok());
  EXPECT_EQ(m.Find("salary")->Amount(0), 1000);
  EXPECT_EQ(m.Find("salary")->Amount(1), 0);
  EXPECT_EQ(m.Find("salary")->Amount(2), 6000);
}

TEST_F(ContentTables, FightStepsKeepDocumentOrderAndChoices) {
  Fight f("fight",
          One("fight",
              "<root><data situation=\"충전기\">"
              "<b><talk talker=\"배우자\" effect=\"-\">" T(
                  "뭐야") "</talk>"
                          "<select1 shot=\"경고\" affection=\" \">" T(
                              "말해") "</select1>"
                                      "<select2 shot=\"사과\" affection=\"-5\">" T(
                                          "미안") "</select2></b>"
                                                  "<a><talk talker=\"배우자a\" effect=\"o\">" T(
                                                      "사실은") "</talk></a>"
                                                                "<z><talk talker=\"플레이어\" "
                                                                "effect=\"-\">" T(
                                                                    "끝") "</talk></z>"
                                                                          "</data></root>"));
  ASSERT_TRUE(f.Ok()) << f.Error()->Message();
  const auto* d = f.Find("충전기");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->m_elem.size(), 3u);
  // The steps are named b, a, z in the document, an order that sorting by name would change to a,
  // b, z.
  EXPECT_EQ(d->m_elem.entries[0].first, "b");
  const auto& first = d->m_elem.entries[0].second;
  // The blank affection counts as 0 and -5 keeps its sign. Step b has both selects, so the
  // optionals may be dereferenced here.
  EXPECT_EQ(first.m_select1->Affection(), 0);
  EXPECT_EQ(first.m_select2->Affection(), -5);
  // A shot maps to a face number: 경고 to 2, 당당 to 1 and 사과 to 0.
  EXPECT_EQ(Fight::Face(first.m_select1->m_shot), 2);
  EXPECT_EQ(Fight::Face("당당"), 1);
  EXPECT_EQ(Fight::Face(first.m_select2->m_shot), 0);
  EXPECT_FALSE(d->m_elem.entries[1].second.m_select1.has_value());
  EXPECT_EQ(d->m_elem.entries[1].second.m_talk->m_effect, "o");
  EXPECT_NE(f.GetDoc(), nullptr);
}

TEST_F(ContentTables, HintLayoutsAndEndingRanges) {
  // A uitype of 2 selects money, while 7 ends up as basic without failing the load.
  Hint h("hint", One("hint",
                     "<root><data name=\"a\" uitype=\"2\"/><data name=\"b\" uitype=\"7\"/>"
                     "</root>"));
  ASSERT_TRUE(h.Ok());
  EXPECT_EQ(h.Find("a")->GetUiType(), Hint::UiType::money);
  EXPECT_EQ(h.Find("b")->GetUiType(), Hint::UiType::basic);

  // ParseRange returns the two bounds and leaves the comparison to its user. Here both ends count,
  // so 30 and 100 are inside while 29 and 101 are outside. A lone number or a part that is not a
  // number gives no range.
  auto range = ParseRange("30,100");
  ASSERT_TRUE(range);
  auto inside = [&](int v) { return v >= range->first && v <= range->second; };
  EXPECT_TRUE(inside(30) && inside(100));
  EXPECT_FALSE(inside(29) || inside(101));
  EXPECT_FALSE(ParseRange("30"));
  EXPECT_FALSE(ParseRange("a,1"));

  // A format string whose one %s is the important range, so the two documents differ in that value
  // alone. A literal percent sign added here would have to be doubled.
  const char* row =
      "<normal><data name=\"재결합\"><state>good</state><condition>"
      "<affection>71,100</affection><money></money><evidence><normal>0,9</normal>"
      "<special></special><important>%s</important></evidence></condition>"
      "<contents>" T("ㅇㅇ와 다시") "</contents><callname>" T(
          "재결합") "</callname></data></normal>";
  char good[1024], bad[1024];
  std::snprintf(good, sizeof good, row, "");
  std::snprintf(bad, sizeof bad, row, "1~3");
  Ending e("ending_normal", "normal", One("ending_normal", good));
  ASSERT_TRUE(e.Ok()) << e.Error()->Message();
  const auto* r = e.Find("재결합");
  EXPECT_EQ(r->m_condition_money, "");
  EXPECT_EQ(r->m_condition_evidence_item, "");
  EXPECT_EQ(r->m_callName.GetText(), "재결합");
  Ending broken("ending_normal", "normal", One("ending_normal", bad));
  ASSERT_FALSE(broken.Ok());
  EXPECT_NE(broken.Error()->what.find("<important> must be \"min,max\" or empty"),
            std::string::npos);
}

TEST_F(ContentTables, MovingTalksAndTutorialOrder) {
  MovingTalk m("movingtalk", One("movingtalk", "<root><data place=\"집\"><talk1><player>" T(
                                                   "a") "</player></talk1><talk2/></data></root>"));
  ASSERT_TRUE(m.Ok());
  // The talk2 element exists but is empty, so it is found and its partner text reads as empty;
  // talk4 is absent, and Contains tells the two situations apart.
  const auto& row = m.m_list[0];
  EXPECT_EQ(row.m_place, "집");
  EXPECT_FALSE(row.m_talk.Contains("talk4"));  // the user's setup stops on it
  EXPECT_EQ(row.m_talk.Find("talk2")->m_partner.GetText(), "");

  // The seq values run 2, 0, 1 in the document and InOrder sorts by them, giving 하나, 둘, 셋. The
  // type x is accepted too; it just does not count as the lawyer.
  Tutorial t(
      "tutorial",
      One("tutorial",
          "<root><normal>"
          "<talk seq=\"2\" type=\"player\">" T(
              "셋") "</talk>"
                    "<talk seq=\"0\" type=\"lawyer\">" T(
                        "하나") "</talk>"
                                "<talk seq=\"1\" type=\"x\">" T("둘") "</talk>"
                                                                      "</normal><end/></root>"));
  ASSERT_TRUE(t.Ok()) << t.Error()->Message();
  const auto order = t.m_normal.InOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->m_text.GetText(), "하나");
  EXPECT_TRUE(order[0]->IsLawyer());
  EXPECT_EQ(order[1]->m_text.GetText(), "둘");
  EXPECT_FALSE(order[1]->IsLawyer());
  EXPECT_EQ(order[2]->m_text.GetText(), "셋");
  EXPECT_TRUE(t.m_end.m_talks.empty());
}

TEST_F(ContentTables, RowElementsThatAreTextsReadAttributesThenText) {
  // The row element holds both the name attribute and the language children, with no wrapper
  // around the text.
  Touch t("touch", One("touch", "<root><staff name=\"charger\">" T("충전기") "</staff></root>"));
  Place p("place", One("place", "<root><place name=\"bed\">" T("침실") "</place></root>"));
  ASSERT_TRUE(t.Ok() && p.Ok());
  EXPECT_EQ(t.Find("charger")->m_text.GetKorean(), "충전기");
  EXPECT_EQ(p.Find("bed")->m_callName.GetText(), "침실");
  // An unknown name gives null, so a caller must test the result before using it.
  EXPECT_EQ(p.Find("street"), nullptr);
}

}  // namespace
