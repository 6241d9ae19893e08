// The save records as the runtime's own BinaryFormatter sees them: the same classes, fields
// and enums as the game's records, for the interoperability test.
//   records_peer write DIR   writes gamedata.bin, alldata.bin, cloud.bin and localdata.bin
//   records_peer dump FILE   reads FILE and prints every value, one per line
//   records_peer dump-NAME   prints the record built here (gamedata, alldata, cloud, localdata)
// Built as GameLogic.exe so that its classes live in "GameLogic, Version=1.0.0.0".
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Player {
public class Situation {
  public enum State { Nothing, Work, DateIn, DateOut, AloneIn, AloneOut }
  public enum OutDate { nothing, Park, Cafe, Res }
  public enum FightState { none, day }
}
}

namespace TimeFlow {
public class Situation {
  public enum State { morning, evening, midnight }
}
}

namespace Save {
[Serializable]
public class StringElem {
  public string m_name;
  public int state;
  public StringElem(string name) { m_name = name; state = 0; }
}

[Serializable]
public class TouchElem {
  public string m_name;
  public bool m_isTouch;
  public int m_isShow;
  public TouchElem(string name) { m_name = name; }
}

[Serializable]
public class PlaceElem {
  public string m_name;
  public float m_pos;
  public int m_location;
  public int m_location_wait;
  public List<TouchElem> m_touch = new List<TouchElem>();
  public PlaceElem(string name) { m_name = name; }
}

[Serializable]
public class HistoryInfo {
  public int m_day;
  public int m_v;
  public HistoryInfo(int day, int v) { m_day = day; m_v = v; }
}

[Serializable]
public class GameData {
  public long time_now;
  public float m_player_x;
  public float m_player_y;
  public bool m_player_sex;
  public bool m_player_show;
  public int m_player_affection;
  public Player.Situation.State m_player_situation;
  public int m_day;
  public int m_money;
  public TimeFlow.Situation.State m_timeflow_situation = TimeFlow.Situation.State.evening;
  public string m_partnername = "";
  public int m_partner_isShow;
  public float m_partner_pos;
  public Player.Situation.FightState m_fight_state;
  public bool m_fight_afternoon;
  public List<StringElem> m_evidence = new List<StringElem>();
  public List<StringElem> m_fight = new List<StringElem>();
  public List<StringElem> m_item = new List<StringElem>();
  public List<StringElem> m_affirmation = new List<StringElem>();
  public List<PlaceElem> m_place = new List<PlaceElem>();
  public int m_flow_count;
  public Player.Situation.OutDate m_player_date;
  public int m_player_anim;
  public int m_game_speed;
  public Queue<HistoryInfo>[] m_history = NewHistory();
  public int m_history_number;
  public int m_player_mood;

  static Queue<HistoryInfo>[] NewHistory() {
    var h = new Queue<HistoryInfo>[8];
    for (int i = 0; i < 8; ++i) h[i] = new Queue<HistoryInfo>();
    return h;
  }
}

[Serializable]
public class AllData {
  public List<GameData> m_datas = new List<GameData>();
}
}

namespace BaseData {
[Serializable]
public class EndingData {
  public string playerName = "없음";
  public bool playerIsMan = true;
}

[Serializable]
public class LocalData {
  public bool isSoundOn = true;
  public DateTime m_advertising_date;
  public int m_advertising_count = 5;
  public bool m_isVisitLawyerOffice;
  public string m_language = "korean";
}

[Serializable]
public class Cloud {
  public Dictionary<string, EndingData> m_EndingData = new Dictionary<string, EndingData>();
  public int m_crystal;
  public bool m_isHiredLawyer;
  public List<int> m_lastEvidence = new List<int>();
  public DateTime m_oneday_crystal;
  public bool m_getLast;
  public string m_affidavit_partnerName = "";
  public string m_affidavit_nickName = "";
  public DateTime m_affidavit_date;
  public List<string> m_hint = new List<string>();
}
}

public static class Peer {
  // The values of the C++ test's filled record, built the runtime's way: lists grown by Add,
  // history queues that were dequeued, literals shared.
  static Save.GameData FilledGameData() {
    var d = new Save.GameData();
    d.time_now = unchecked((long)(638505760890000000UL | 0x8000000000000000UL));
    d.m_player_x = -3.25f;
    d.m_player_y = 0.5f;
    d.m_player_sex = true;
    d.m_player_show = true;
    d.m_player_affection = 73;
    d.m_player_situation = Player.Situation.State.AloneOut;
    d.m_day = 7;
    d.m_money = -120;
    d.m_timeflow_situation = TimeFlow.Situation.State.midnight;
    d.m_partnername = "지수";
    d.m_partner_isShow = 4;
    d.m_partner_pos = 2.75f;
    d.m_fight_state = Player.Situation.FightState.day;
    d.m_fight_afternoon = true;
    foreach (int s in new[] { 0, 1, 2, 3, 10, 11, 12, 13 })
      d.m_evidence.Add(new Save.StringElem("evidence_" + s) { state = s });
    d.m_fight.Add(new Save.StringElem("fight_phone") { state = 2 });
    d.m_item.Add(new Save.StringElem("tracker") { state = 3 });
    d.m_item.Add(new Save.StringElem("bad_potion") { state = 12 });
    d.m_affirmation.Add(new Save.StringElem("美咲") { state = 10000 });
    d.m_affirmation.Add(new Save.StringElem("recollect_2") { state = 1312 });
    var street = new Save.PlaceElem("street") { m_pos = 12.5f, m_location = 2, m_location_wait = 1 };
    street.m_touch.Add(new Save.TouchElem("npc_merchant") { m_isShow = 1 });
    var living = new Save.PlaceElem("eveningliving") { m_pos = -4 };
    for (int show = 0; show < 4; ++show)
      living.m_touch.Add(new Save.TouchElem("bed" + show) { m_isShow = show, m_isTouch = show % 2 == 1 });
    d.m_place.Add(street);
    d.m_place.Add(living);
    d.m_flow_count = 1;
    d.m_player_date = Player.Situation.OutDate.Res;
    d.m_player_anim = 1;
    d.m_game_speed = 11;
    d.m_history[0].Enqueue(new Save.HistoryInfo(0, 9));
    d.m_history[0].Enqueue(new Save.HistoryInfo(1, 0));
    d.m_history[0].Enqueue(new Save.HistoryInfo(3, 0));
    d.m_history[0].Dequeue();
    d.m_history[6].Enqueue(new Save.HistoryInfo(2, -15));
    d.m_history[6].Enqueue(new Save.HistoryInfo(5, 30));
    d.m_history_number = -1;
    d.m_player_mood = 2;
    return d;
  }

  static Save.AllData FilledAllData() {
    var a = new Save.AllData();
    a.m_datas.Add(null);
    a.m_datas.Add(FilledGameData());
    a.m_datas.Add(null);
    a.m_datas.Add(new Save.GameData());
    return a;
  }

  static BaseData.Cloud FilledCloud() {
    var c = new BaseData.Cloud();
    c.m_EndingData["ending_divorce"] = new BaseData.EndingData { playerName = "지수", playerIsMan = true };
    c.m_EndingData["ending_alone"] = new BaseData.EndingData { playerName = "없음", playerIsMan = false };
    c.m_EndingData["ending_trip"] = new BaseData.EndingData { playerName = "美咲", playerIsMan = true };
    c.m_crystal = 1234;
    c.m_isHiredLawyer = true;
    c.m_lastEvidence.Add(0);
    c.m_lastEvidence.Add(4);
    c.m_lastEvidence.Add(9);
    c.m_oneday_crystal = new DateTime(638505760890000000L, DateTimeKind.Local);
    c.m_getLast = true;
    c.m_affidavit_partnerName = "지수";
    c.m_affidavit_nickName = "  ";
    c.m_affidavit_date = new DateTime(638505000000000000L, DateTimeKind.Utc);
    c.m_hint.Add("ending_trip");
    c.m_hint.Add("ending_alone");
    return c;
  }

  static BaseData.LocalData FilledLocalData() {
    return new BaseData.LocalData {
      isSoundOn = false,
      m_advertising_date = new DateTime(638505760890000000L, DateTimeKind.Local),
      m_advertising_count = 2,
      m_isVisitLawyerOffice = true,
      m_language = "japanese" };
  }

  static object Built(string name) {
    switch (name) {
      case "gamedata": return FilledGameData();
      case "alldata": return FilledAllData();
      case "cloud": return FilledCloud();
      case "localdata": return FilledLocalData();
    }
    return null;
  }

  static void Dump(StringBuilder o, string path, object v) {
    if (v == null) {
      o.Append(path).Append(" = null\n");
    } else if (v is string) {
      o.Append(path).Append(" = \"").Append((string)v).Append("\"\n");
    } else if (v is Enum) {
      o.Append(path).Append(" = enum ").Append(Convert.ToInt64(v)).Append('\n');
    } else if (v is DateTime) {
      var d = (DateTime)v;
      o.Append(path).Append(" = DateTime ").Append(d.Ticks).Append(' ').Append(d.Kind).Append('\n');
    } else if (v is float) {
      o.Append(path).Append(" = ").Append(((float)v).ToString("R", CultureInfo.InvariantCulture)).Append('\n');
    } else if (v.GetType().IsPrimitive) {
      o.Append(path).Append(" = ").Append(Convert.ToString(v, CultureInfo.InvariantCulture)).Append('\n');
    } else if (v is IDictionary) {
      foreach (DictionaryEntry e in (IDictionary)v) Dump(o, path + "[" + e.Key + "]", e.Value);
    } else if (v is IEnumerable) {
      int i = 0;
      foreach (object item in (IEnumerable)v) Dump(o, path + "[" + i++ + "]", item);
      o.Append(path).Append(".count = ").Append(i).Append('\n');
    } else {
      o.Append(path).Append(" : ").Append(v.GetType().FullName).Append('\n');
      foreach (FieldInfo f in v.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
        Dump(o, path + "." + f.Name, f.GetValue(v));
    }
  }

  static string Dumped(object v) {
    var o = new StringBuilder();
    Dump(o, "root", v);
    return o.ToString();
  }

  public static int Main(string[] args) {
    Console.OutputEncoding = new UTF8Encoding(false);
    if (args.Length == 2 && args[0] == "write") {
      foreach (string name in new[] { "gamedata", "alldata", "cloud", "localdata" })
        using (var f = File.Create(Path.Combine(args[1], name + ".bin")))
          new BinaryFormatter().Serialize(f, Built(name));
      return 0;
    }
    if (args.Length == 2 && args[0] == "dump") {
      using (var f = File.OpenRead(args[1])) Console.Write(Dumped(new BinaryFormatter().Deserialize(f)));
      return 0;
    }
    if (args.Length == 1 && args[0].StartsWith("dump-") && Built(args[0].Substring(5)) != null) {
      Console.Write(Dumped(Built(args[0].Substring(5))));
      return 0;
    }
    Console.Error.WriteLine("usage: records_peer write DIR | dump FILE | dump-NAME");
    return 2;
  }
}
