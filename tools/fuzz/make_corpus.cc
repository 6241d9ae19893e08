// Writes the fuzzers' seed corpus: small records made by our own writer, and damaged copies of
// them, so fuzzing starts from streams the reader accepts and from the errors it must refuse.
// Usage: make_corpus OUT_DIR, which writes OUT_DIR/nrbf/* and OUT_DIR/records/* (make_corpus.sh).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace Save::Nrbf;

Save::GameData PlayedGame() {
  Save::GameData d;
  d.time_now = Save::TimeNowOf(638505760890000000);
  d.m_player_x = -3.25f;
  d.m_player_sex = true;
  d.m_player_situation = 5;
  d.m_day = 7;
  d.m_money = -120;
  d.m_timeflow_situation = 2;
  d.m_partnername = "지수";
  d.m_fight_state = 1;
  d.m_evidence.Add(Save::StringElem("evidence_1")).state = 13;
  d.m_evidence.Add(Save::StringElem("美咲")).state = 1;
  d.m_item.Add(Save::StringElem("tracker")).state = 3;
  Save::PlaceElem street("street");
  street.m_pos = 12.5f;
  street.m_location = 2;
  Save::TouchElem& bed = street.m_touch.Add(Save::TouchElem("bed"));
  bed.m_isShow = 3;
  bed.m_isTouch = true;
  d.m_place.Add(street);
  d.m_history[0] = {{1, 0}, {3, 0}};
  d.m_history[6] = {{2, -15}};
  d.m_player_mood = 2;
  return d;
}

BaseData::Cloud FilledCloud() {
  BaseData::Cloud c;
  c.SaveEnding("ending_a", "지수", true);
  c.SaveEnding("ending_b", "Yuna", false);
  c.m_crystal = 1234;
  c.m_isHiredLawyer = true;
  c.m_lastEvidence = {0, 3, 7};
  c.m_oneday_crystal = DateTime::Make(638505760890000000ull, DateTime::Local);
  c.m_affidavit_partnerName = "美咲";
  c.m_affidavit_nickName = "";
  c.m_hint = {"hint_a", "hint_b"};
  return c;
}

// A graph of the generic shapes the records do not all use: a queue, a dictionary of ints, a
// shared string, arrays of doubles and of objects, a null.
Bytes GenericShapes() {
  Graph g;
  const std::string lib(kGameLibrary);
  const MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
  Object& queue = MakeQueue(g, i32, {Value::Int32(1), Value::Int32(-2)});
  Object& dict =
      MakeDictionary(g, MemberType::String(), i32,
                     {{g.String("a"), Value::Int32(1)}, {g.String("b"), Value::Int32(2)}});
  Object& doubles = MakeArray(g, MemberType::Primitive(PrimitiveType::Double),
                              {Value::Double(0.5), Value::Double(-1e300)});
  Value shared = g.String("shared");
  Object& objects = MakeArray(g, MemberType::Object(), {shared, Value::Null(), Value::Int32(9)});
  Object& root = ClassBuilder(g, "Fuzz.Shapes", lib)
                     .Member("m_queue", QueueType(i32), Value::Of(queue))
                     .Member("m_dict", DictionaryType(MemberType::String(), i32), Value::Of(dict))
                     .Member("m_doubles", ArrayOf(MemberType::Primitive(PrimitiveType::Double)),
                             Value::Of(doubles))
                     .Member("m_objects", MemberType::ObjectArray(), Value::Of(objects))
                     .Member("m_a", MemberType::String(), shared)
                     .Member("m_b", MemberType::String(), shared)
                     .Member("m_none", MemberType::String(), Value::Null())
                     .Enum("m_state", "Player.Situation+State", lib, 3)
                     .Date("m_when", DateTime::Make(638505760890000000ull, DateTime::Utc))
                     .Build();
  WriteResult w = Write(root);
  if (!w.ok()) {
    std::fprintf(stderr, "make_corpus: %s\n", w.error.c_str());
    std::exit(1);
  }
  return w.bytes;
}

void Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_corpus: cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
}

// The damaged copies each exercise one refusal: a cut stream, a missing end record, a record
// type the format does not have, and a length that runs past the end.
void PutDamaged(const fs::path& dir, const std::string& stem, const Bytes& good) {
  Put(dir, stem + "-cut_half", Bytes(good.begin(), good.begin() + long(good.size() / 2)));
  Put(dir, stem + "-no_end", Bytes(good.begin(), good.end() - 1));
  Bytes badType = good;
  badType[17] = 0x7f;  // the first record after the 17-byte header
  Put(dir, stem + "-bad_record_type", badType);
  Bytes longName = good;
  // The library record's name length (after its type byte and id) claims far more bytes.
  if (longName.size() > 22) longName[22] = 0xff;
  Put(dir, stem + "-long_length", longName);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path nrbf = out / "nrbf";
  const fs::path records = out / "records";
  for (const fs::path& dir : {nrbf, records}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  Save::AllData all;
  all.m_datas = {PlayedGame(), std::nullopt, Save::GameData(), std::nullopt};
  BaseData::LocalData config;
  config.m_language = "japanese";
  config.m_advertising_date = DateTime::Make(638505760890000000ull, DateTime::Local);
  Save::GameData badEnum;
  badEnum.m_player_situation = Save::GameData::kSituationStates;  // one past the last state

  const std::vector<std::pair<std::string, Bytes>> good = {
      {"game_fresh", Save::Codec::ToBytes(Save::GameData())},
      {"game_played", Save::Codec::ToBytes(PlayedGame())},
      {"all_data", Save::Codec::ToBytes(all)},
      {"config", BaseData::Codec::ToBytes(config)},
      {"cloud", BaseData::Codec::ToBytes(FilledCloud())},
  };
  // A seed our own decoders refuse would start the records fuzzer from errors only.
  const bool decoded[] = {
      Save::Codec::DecodeGameData(good[0].second).ok(),
      Save::Codec::DecodeGameData(good[1].second).ok(),
      Save::Codec::DecodeAllData(good[2].second).ok(),
      BaseData::Codec::DecodeLocalData(good[3].second).ok(),
      BaseData::Codec::DecodeCloud(good[4].second).ok(),
  };
  for (size_t i = 0; i < good.size(); ++i) {
    const auto& [name, bytes] = good[i];
    if (!decoded[i] || !Save::Nrbf::Read(bytes).ok()) {
      std::fprintf(stderr, "make_corpus: our own %s does not read back\n", name.c_str());
      return 1;
    }
    for (const fs::path& dir : {nrbf, records}) Put(dir, name, bytes);
  }
  PutDamaged(records, "game_played", good[1].second);
  PutDamaged(records, "cloud", good[4].second);
  // Readable streams the binders must refuse: an enum out of range, and another record's class.
  Put(records, "game-bad_enum", Save::Codec::ToBytes(badEnum));
  Put(records, "string_elem", Save::Codec::ToBytes(Save::StringElem("tracker")));

  Put(nrbf, "shapes", GenericShapes());
  PutDamaged(nrbf, "shapes", GenericShapes());
  PutDamaged(nrbf, "all_data", good[2].second);
  return 0;
}
