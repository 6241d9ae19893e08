// The other side of the save codec's interoperability test: the runtime's own BinaryFormatter.
//   nrbf_peer write DIR    writes stringelem.bin, localdata.bin, sample.bin and fresh.bin into DIR
//   nrbf_peer dump FILE    reads FILE and prints every value, one per line
//   nrbf_peer dump-sample  prints the sample built here, the same way (dump-fresh: the fresh one)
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
}
}

namespace Save {
[Serializable]
public class StringElem {
  public string m_name;
  public int state;
}

[Serializable]
public class HistoryInfo {
  public int m_day;
  public int m_v;
}

[Serializable]
public class Sample {
  public long time_now;
  public float m_player_x;
  public bool m_player_show;
  public Player.Situation.State m_player_situation;
  public int m_day;
  public Player.Situation.State m_player_date;
  public string m_partnername;
  public string m_place;
  public string m_touch;
  public List<StringElem> m_evidence;
  public List<StringElem> m_fight;
  public List<int> m_lastEvidence;
  public List<string> m_hint;
  public Queue<HistoryInfo>[] m_history;
  public Dictionary<string, BaseData.EndingData> m_EndingData;
  public DateTime m_affidavit_date;
  public string m_nothing;
  public double m_ratio;
}
}

namespace Save {
// Collections that never held anything, as in a new player's records.
[Serializable]
public class Fresh {
  public List<int> m_ints = new List<int>();
  public List<string> m_strings = new List<string>();
  public List<StringElem> m_elems = new List<StringElem>();
  public Queue<HistoryInfo> m_queue = new Queue<HistoryInfo>();
  public Dictionary<string, BaseData.EndingData> m_dict = new Dictionary<string, BaseData.EndingData>();
}
}

namespace BaseData {
[Serializable]
public class LocalData {
  public bool isSoundOn;
  public DateTime m_advertising_date;
  public int m_advertising_count;
  public bool m_isVisitLawyerOffice;
  public string m_language;
}

[Serializable]
public class EndingData {
  public string playerName;
  public bool playerIsMan;
}
}

public static class Peer {
  static Save.StringElem Elem(string name, int state) {
    return new Save.StringElem { m_name = name, state = state };
  }

  static Save.HistoryInfo Info(int day, int v) {
    return new Save.HistoryInfo { m_day = day, m_v = v };
  }

  // The same values as the C++ test's sample, built the runtime's way: lists grown by Add,
  // a queue that was dequeued, one literal shared by two members.
  static Save.Sample Sample() {
    var s = new Save.Sample();
    s.time_now = unchecked((long)0x88DC6D9B48E39280UL);
    s.m_player_x = -3.25f;
    s.m_player_show = true;
    s.m_player_situation = Player.Situation.State.DateOut;
    s.m_day = 7;
    s.m_player_date = Player.Situation.State.AloneOut;
    s.m_partnername = "지수";
    s.m_place = "bed";
    s.m_touch = "bed";
    s.m_evidence = new List<Save.StringElem> { Elem("knife", 13), Elem("민수", 1), Elem("美咲", 0) };
    s.m_fight = new List<Save.StringElem> { Elem("first", 2) };
    s.m_lastEvidence = new List<int> { 4, -1, 7 };
    s.m_hint = new List<string> { "hint_a", null, "" };
    s.m_history = new Queue<Save.HistoryInfo>[3];
    s.m_history[0] = new Queue<Save.HistoryInfo>();
    s.m_history[0].Enqueue(Info(0, 0));
    s.m_history[0].Enqueue(Info(1, 0));
    s.m_history[0].Enqueue(Info(2, 5));
    s.m_history[0].Dequeue();
    s.m_history[1] = new Queue<Save.HistoryInfo>();
    s.m_history[2] = new Queue<Save.HistoryInfo>();
    s.m_history[2].Enqueue(Info(3, -4));
    s.m_EndingData = new Dictionary<string, BaseData.EndingData>();
    s.m_EndingData["ending_a"] = new BaseData.EndingData { playerName = "없음", playerIsMan = true };
    s.m_EndingData["ending_b"] = new BaseData.EndingData { playerName = "Yuna", playerIsMan = false };
    s.m_affidavit_date = new DateTime(638505760890000000L, DateTimeKind.Local);
    s.m_nothing = null;
    s.m_ratio = 0.1;
    return s;
  }

  static void Save(string path, object o) {
    using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, o);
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
    } else if (v is double) {
      o.Append(path).Append(" = ").Append(((double)v).ToString("R", CultureInfo.InvariantCulture)).Append('\n');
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
      Save(Path.Combine(args[1], "stringelem.bin"), Elem("charger", 13));
      Save(Path.Combine(args[1], "localdata.bin"), new BaseData.LocalData {
        isSoundOn = false,
        m_advertising_date = new DateTime(638505760890000000L, DateTimeKind.Local),
        m_advertising_count = 2,
        m_isVisitLawyerOffice = true,
        m_language = "japanese" });
      Save(Path.Combine(args[1], "sample.bin"), Sample());
      Save(Path.Combine(args[1], "fresh.bin"), new Save.Fresh());
      return 0;
    }
    if (args.Length == 2 && args[0] == "dump") {
      using (var f = File.OpenRead(args[1])) Console.Write(Dumped(new BinaryFormatter().Deserialize(f)));
      return 0;
    }
    if (args.Length == 1 && args[0] == "dump-sample") {
      Console.Write(Dumped(Sample()));
      return 0;
    }
    if (args.Length == 1 && args[0] == "dump-fresh") {
      Console.Write(Dumped(new Save.Fresh()));
      return 0;
    }
    Console.Error.WriteLine("usage: nrbf_peer write DIR | dump FILE | dump-sample | dump-fresh");
    return 2;
  }
}
