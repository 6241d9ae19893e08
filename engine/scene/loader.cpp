/*
 * Turns a scene's XML into nodes and components under the scene root, in two passes. The first
 * walks the elements recursively: inside a node, an element builds a child, pulls in another file
 * or adds a component, with attributes read through small typed helpers. Script fields and scroll
 * contents are only queued there, because they may name nodes that come later or sit in another
 * file. The second pass looks those paths up in the finished tree and hands the values over. The
 * first problem found stops the load: a false result travels up the calls while the message waits
 * in the loader's error string.
 */
#include "engine/scene/loader.h"

#include <filesystem>
#include <set>

#include "engine/core/text.h"
#include "engine/core/xml.h"
#include "engine/scene/animator.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// One <field> waiting for ResolveFields. The script, descriptor and owner are borrowed pointers,
// and where is a ready "file:line: " prefix, since the XML element is no longer at hand when the
// value is set. LoadScript fills this struct by position, so its braces must change along with the
// member order.
struct PendingField {
  Script* script;
  const FieldDesc* field;
  std::string text;
  std::vector<std::string> paths;
  Node* owner;
  std::string where;
};

// Serves a single load: the stored documents and both queues build up over the object's life and
// are not reset. A bool method that returns false has already put its message in error.
class Loader {
 public:
  Loader(Scene& scene, const Assets& assets, const ScriptRegistry& scripts)
      : m_scene(scene), m_assets(assets), m_scripts(scripts) {}

  // Only the first call has top set; included files come through Include with top false and put
  // their nodes under the parent they are given. Nodes added before a failure stay in the tree.
  bool LoadFile(const std::string& file, Node& parent, bool top, int depth) {
    if (depth > 16) return Fail(file, 0, "includes nest too deep (is there a cycle?)");
    auto txt = m_assets.ReadText(file);
    if (!txt) return Fail(file, 0, "cannot read the file");
    std::string err;
    int line = 0;
    auto doc = Xml::Parse(*txt, &err, &line);
    // Fail adds file and line itself, so the parser's text is cut after its first colon: "7: bad
    // tag" leaves " bad tag". A text without a colon is kept whole.
    if (!doc)
      return Fail(file, line,
                  err.substr(err.find(':') == std::string::npos ? 0 : err.find(':') + 1));
    // The document moves to the heap before Root is called. Nested includes push more documents
    // while this one is still being walked, and the growing vector then relocates only pointers,
    // not the Xml objects.
    m_docs.push_back(std::make_unique<Xml>(std::move(*doc)));
    XmlNode root = m_docs.back()->Root();
    if (root.name() != "scene")
      return Fail(file, root.Line(), "the document element must be <scene>");
    if (!CheckAttrs(file, root, {"layers"})) return false;
    // Layers must be set before the children are read, because Sort turns layer names into indices
    // on the spot. Included files use the top file's layers for the same reason.
    if (auto layers = root.attr("layers")) {
      if (!top) return Fail(file, root.Line(), "layers belong in the top scene file only");
      std::vector<std::string> names;
      // Empty pieces are dropped, so extra spaces between names create no nameless layers, and a
      // value of blanks alone is refused below.
      for (auto& l : text::Split(*layers, ' '))
        if (!l.empty()) names.push_back(l);
      if (names.empty()) return Fail(file, root.Line(), "layers is empty");
      m_scene.SetLayers(names);
    }
    for (auto& child : root.children()) {
      if (child.name() == "node") {
        if (!LoadNode(file, child, parent)) return false;
      } else if (child.name() == "include") {
        if (!Include(file, child, parent, depth)) return false;
      } else {
        return Fail(file, child.Line(),
                    "<" + child.name() + "> cannot stand at the top of a scene");
      }
    }
    return true;
  }

  // Call this only once the whole tree is loaded. Values are set in reading order, and the first
  // failure leaves the later ones unset.
  bool ResolveFields() {
    for (auto& p : m_pending) {
      FieldSource src;
      src.text = p.text;
      src.assets = &m_assets;
      // src.nodes gets one entry per path, in the same order. An empty reference has no paths, so
      // the setter receives an empty list and its result decides whether that is acceptable.
      for (auto& path : p.paths) {
        Node* n = ResolveRef(p.owner, path);
        if (!n)
          return FailAt(p.where,
                        "reference '" + path + "' of field '" + p.field->name + "' names no node");
        src.nodes.push_back(n);
      }
      std::string err;
      if (!p.field->set(*p.script, src, &err))
        return FailAt(p.where, "field '" + p.field->name + "': " + err);
    }
    // The four names bind to ScrollRef's members by position. scroll points at the component held
    // by the node, so the write below reaches the attached object.
    for (auto& [scroll, path, where, owner] : m_scroll_refs) {
      Node* n = ResolveRef(owner, path);
      if (!n) return FailAt(where, "scroll content '" + path + "' names no node");
      scroll->content = n;
    }
    return true;
  }

  std::string error;

 private:
  bool Fail(const std::string& file, int line, const std::string& what) {
    error = file + ":" + std::to_string(line) + ": " + what;
    return false;
  }
  bool FailAt(const std::string& where, const std::string& what) {
    error = where + what;
    return false;
  }
  // Builds the same prefix as Fail, for example "a.xml:12: ", as text that can be stored and given
  // to FailAt later.
  static std::string Where(const std::string& file, const XmlNode& n) {
    return file + ":" + std::to_string(n.Line()) + ": ";
  }

  // Without this check a misspelt attribute would be ignored and a default would stay in place
  // unnoticed. A loader that starts reading a new attribute must also add it to its allowed list.
  bool CheckAttrs(const std::string& file, const XmlNode& n, std::set<std::string> allowed) {
    for (auto& [k, v] : n.attrs())
      if (!allowed.count(k))
        return Fail(file, n.Line(),
                    std::string("<").append(n.name()) + "> has no attribute '" + k + "'");
    return true;
  }

  // "./a/b" and "../x" are relative to the node carrying the reference; others start at the root.
  Node* ResolveRef(Node* owner, const std::string& path) {
    // rfind with position 0 is a prefix test. A path such as ".x" does not match and is looked up
    // from the root.
    if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "." || path == "..") {
      Node* at = owner;
      std::string_view rest = path;
      // Takes leading "./" and "../" steps off one at a time and leaves the rest to FindPath. From
      // node A/B, "../x" moves to A and then finds x below it, while "../" leaves nothing over and
      // gives A itself. Climbing above the root makes at null, which ends the loop.
      while (at) {
        if (rest == ".") return at;
        if (rest == "..") return at->Parent();
        if (rest.rfind("./", 0) == 0) {
          rest.remove_prefix(2);
        } else if (rest.rfind("../", 0) == 0) {
          at = at->Parent();
          rest.remove_prefix(3);
        } else {
          return rest.empty() ? at : at->FindPath(rest);
        }
      }
      return nullptr;
    }
    // This holds for included files too: a plain path starts at the scene root, not at the node
    // that holds the include.
    return m_scene.Root().FindPath(path);
  }

  // An include creates no node of its own; the file's top nodes become direct children of parent.
  bool Include(const std::string& file, const XmlNode& n, Node& parent, int depth) {
    if (!CheckAttrs(file, n, {"file"})) return false;
    auto inc = n.attr("file");
    if (!inc || inc->empty()) return Fail(file, n.Line(), "an include needs file=\"...\"");
    // The path is relative to the folder of the including file and is tidied as text only:
    // "ui/main.xml" with "../hud.xml" gives "ui/../hud.xml", then "hud.xml".
    std::string path = (fs::path(file).parent_path() / *inc).lexically_normal().string();
    if (!m_assets.ReadText(path))
      return Fail(file, n.Line(), "included file '" + path + "' cannot be read");
    return LoadFile(path, parent, false, depth + 1);
  }

  // The attribute readers from here on share a contract: an absent attribute returns true and
  // leaves out alone, so whatever the caller put there beforehand is the default. False means the
  // text was present but could not be used.
  bool Float(const std::string& file, const XmlNode& n, const char* attr, float& out) {
    if (auto v = n.attr(attr)) {
      auto f = text::ParseFloat(*v);
      if (!f) return Fail(file, n.Line(), std::string(attr) + "=\"" + *v + "\" is not a number");
      out = *f;
    }
    return true;
  }
  bool Int(const std::string& file, const XmlNode& n, const char* attr, int& out) {
    if (auto v = n.attr(attr)) {
      auto f = text::ParseInt(*v);
      if (!f) return Fail(file, n.Line(), std::string(attr) + "=\"" + *v + "\" is not an integer");
      out = *f;
    }
    return true;
  }
  bool Bool(const std::string& file, const XmlNode& n, const char* attr, bool& out) {
    if (auto v = n.attr(attr)) {
      auto f = text::ParseBool(*v);
      if (!f)
        return Fail(file, n.Line(), std::string(attr) + "=\"" + *v + "\" is not true or false");
      out = *f;
    }
    return true;
  }
  bool V2(const std::string& file, const XmlNode& n, const char* attr, Vec2& out) {
    if (auto v = n.attr(attr))
      if (!detail::ParseVec2(*v, out))
        return Fail(file, n.Line(), std::string(attr) + "=\"" + *v + "\" is not two numbers");
    return true;
  }
  bool V3(const std::string& file, const XmlNode& n, const char* attr, Vec3& out) {
    if (auto v = n.attr(attr))
      if (!detail::ParseVec3(*v, out))
        return Fail(file, n.Line(),
                    std::string(attr) + "=\"" + *v + "\" is not two or three numbers");
    return true;
  }
  bool Col(const std::string& file, const XmlNode& n, const char* attr, Color& out) {
    if (auto v = n.attr(attr))
      if (!detail::ParseColor(*v, out))
        return Fail(file, n.Line(), std::string(attr) + "=\"" + *v + "\" is not a colour");
    return true;
  }
  // An empty picture counts as absent and leaves out unchanged. Otherwise out receives the raw
  // pointer that Assets returns; no copy of the sprite data is made here.
  bool Pic(const std::string& file, const XmlNode& n, const SpriteInfo*& out) {
    if (auto v = n.attr("picture"); v && !v->empty()) {
      out = m_assets.Sprite(*v);
      if (!out) return Fail(file, n.Line(), "picture '" + *v + "' is not in the sprite manifest");
    }
    return true;
  }
  // Unlike the plain readers, this one sets out.layer even when the attribute is absent.
  bool Sort(const std::string& file, const XmlNode& n, SortKey& out) {
    if (auto v = n.attr("layer")) {
      out.layer = m_scene.LayerIndex(*v);
      if (out.layer < 0)
        return Fail(file, n.Line(), "layer '" + *v + "' is not a layer of the scene");
    } else {
      // In a scene without a layer called "default" the lookup gives a negative index, which max
      // raises to 0.
      out.layer = std::max(0, m_scene.LayerIndex("default"));
    }
    return Int(file, n, "order", out.order);
  }
  template <class E>
  bool Enum(const std::string& file, const XmlNode& n, const char* attr,
            std::initializer_list<std::pair<const char*, E>> table, E& out) {
    auto v = n.attr(attr);
    if (!v) return true;
    // The attribute is a std::string, so == compares text rather than pointers. The match is
    // exact, so "Left" does not match "left".
    for (auto& [name, e] : table)
      if (*v == name) {
        out = e;
        return true;
      }
    return Fail(file, n.Line(), std::string(attr) + "=\"" + *v + "\" is not a known value");
  }

  bool LoadNode(const std::string& file, const XmlNode& x, Node& parent) {
    if (!CheckAttrs(file, x, {"name", "pos", "scale", "euler", "active"})) return false;
    auto name = x.attr("name");
    if (!name) return Fail(file, x.Line(), "a node needs a name");
    // The node joins the tree before its values are parsed, because its children and components
    // need it as their parent. A bad attribute therefore leaves the node behind when the load
    // fails.
    Node* node = parent.AddChild(*name);
    Vec3 pos, scale{1, 1, 1}, euler;
    bool active = true;
    if (!V3(file, x, "pos", pos) || !V3(file, x, "scale", scale) || !V3(file, x, "euler", euler) ||
        !Bool(file, x, "active", active))
      return false;
    // A scale of two numbers must not flatten or stretch depth, whatever ParseVec3 left in z: "2
    // 3" splits into two parts and becomes (2, 3, 1), while "2 3 4" keeps its 4.
    if (x.has_attr("scale") && text::Split(*x.attr("scale"), ' ').size() < 3) scale.z = 1;
    node->SetLocalPosition(pos);
    node->SetLocalScale(scale);
    node->SetLocalEuler(euler);
    node->SetActive(active);
    // Children and components are added in document order and may be mixed freely.
    for (auto& c : x.children()) {
      std::string k = c.name();
      bool ok = true;
      if (k == "node")
        ok = LoadNode(file, c, *node);
      else if (k == "include")
        ok = Include(file, c, *node, 0);
      else if (k == "sprite")
        ok = LoadSprite(file, c, *node);
      else if (k == "image")
        ok = LoadImage(file, c, *node);
      else if (k == "label")
        ok = LoadLabel(file, c, *node);
      else if (k == "box")
        ok = LoadBox(file, c, *node);
      else if (k == "circle")
        ok = LoadCircle(file, c, *node);
      else if (k == "clip")
        ok = LoadClip(file, c, *node);
      else if (k == "hole")
        ok = LoadHole(file, c, *node);
      else if (k == "scroll")
        ok = LoadScroll(file, c, *node);
      else if (k == "audio")
        ok = LoadAudio(file, c, *node);
      else if (k == "body")
        ok = LoadBody(file, c, *node);
      else if (k == "animator")
        ok = LoadAnimator(file, c, *node);
      else if (k == "script")
        ok = LoadScript(file, c, *node);
      else
        ok = Fail(file, c.Line(), "unknown element <" + k + ">");
      if (!ok) return false;
    }
    return true;
  }

  // Shows the pattern of most component loaders: read into a local object, and add it only when
  // every attribute was good. The || chain stops at the first bad attribute, so the error names
  // that one.
  bool LoadSprite(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"picture", "color", "layer", "order", "enabled"})) return false;
    Sprite s;
    bool enabled = true;
    if (!Pic(file, x, s.picture) || !Col(file, x, "color", s.color) || !Sort(file, x, s.sort) ||
        !Bool(file, x, "enabled", enabled))
      return false;
    // Add copies the local object into the node, and SetEnabled then acts on that copy.
    node.Add<Sprite>(s).SetEnabled(enabled);
    return true;
  }

  // fill and amount are read independently, so an amount is accepted even when no fill mode is
  // given.
  bool LoadImage(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(
            file, x,
            {"picture", "color", "size", "pivot", "fill", "amount", "layer", "order", "enabled"}))
      return false;
    Image s;
    bool enabled = true;
    if (!Pic(file, x, s.picture) || !Col(file, x, "color", s.color) ||
        !V2(file, x, "size", s.size) || !V2(file, x, "pivot", s.pivot) ||
        !Float(file, x, "amount", s.fill_amount) || !Sort(file, x, s.sort) ||
        !Bool(file, x, "enabled", enabled) ||
        !Enum<FillMode>(file, x, "fill",
                        {{"none", FillMode::None},
                         {"horizontal", FillMode::Horizontal},
                         {"vertical", FillMode::Vertical},
                         {"radial", FillMode::Radial}},
                        s.fill))
      return false;
    node.Add<Image>(s).SetEnabled(enabled);
    return true;
  }

  bool LoadLabel(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x,
                    {"text", "font", "size", "color", "rect", "pivot", "halign", "valign",
                     "spacing", "wrap", "fit", "layer", "order", "enabled"}))
      return false;
    Label s;
    bool enabled = true;
    // A text attribute wins over the element's content, even when it is empty: text="" gives an
    // empty label whatever stands between the tags.
    s.text = x.attr("text").value_or(x.InnerText());
    if (auto f = x.attr("font")) {
      s.font = m_assets.FontId(*f);
      if (s.font < 0) return Fail(file, x.Line(), "font '" + *f + "' is not in the font list");
    }
    // Here size is the font size and rect is the label's area, whereas on an image or a box size
    // is the area.
    if (!Float(file, x, "size", s.font_size) || !Col(file, x, "color", s.color) ||
        !V2(file, x, "rect", s.size) || !V2(file, x, "pivot", s.pivot) ||
        !Float(file, x, "spacing", s.line_spacing) || !Bool(file, x, "wrap", s.wrap) ||
        !Sort(file, x, s.sort) || !Bool(file, x, "enabled", enabled) ||
        !Enum<LabelFit>(file, x, "fit", {{"shrink", LabelFit::Shrink}, {"grow", LabelFit::Grow}},
                        s.fit) ||
        !Enum<HAlign>(
            file, x, "halign",
            {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}},
            s.halign) ||
        !Enum<VAlign>(
            file, x, "valign",
            {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}},
            s.valign))
      return false;
    node.Add<Label>(s).SetEnabled(enabled);
    return true;
  }

  // Each <box> or <circle> element adds another component; nothing here looks for a collider the
  // node already has.
  bool LoadBox(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"size", "offset", "solid", "enabled"})) return false;
    BoxCollider s;
    bool enabled = true;
    if (!V2(file, x, "size", s.size) || !V2(file, x, "offset", s.offset) ||
        !Bool(file, x, "solid", s.solid) || !Bool(file, x, "enabled", enabled))
      return false;
    node.Add<BoxCollider>(s).SetEnabled(enabled);
    return true;
  }

  bool LoadCircle(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"radius", "offset", "solid", "enabled"})) return false;
    CircleCollider s;
    bool enabled = true;
    if (!Float(file, x, "radius", s.radius) || !V2(file, x, "offset", s.offset) ||
        !Bool(file, x, "solid", s.solid) || !Bool(file, x, "enabled", enabled))
      return false;
    node.Add<CircleCollider>(s).SetEnabled(enabled);
    return true;
  }

  // There is no enabled attribute here, so CheckAttrs refuses one.
  bool LoadClip(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"size", "pivot"})) return false;
    RectClip s;
    if (!V2(file, x, "size", s.size) || !V2(file, x, "pivot", s.pivot)) return false;
    node.Add<RectClip>(s);
    return true;
  }

  // Layer and order go through Sort as for a sprite, so a hole without a layer lands in the same
  // default layer.
  bool LoadHole(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"size", "color", "layer", "order", "enabled"})) return false;
    SpriteMask s;
    bool enabled = true;
    if (!V2(file, x, "size", s.size) || !Col(file, x, "color", s.color) || !Sort(file, x, s.sort) ||
        !Bool(file, x, "enabled", enabled))
      return false;
    node.Add<SpriteMask>(s).SetEnabled(enabled);
    return true;
  }

  bool LoadScroll(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x,
                    {"content", "viewport", "content-size", "vertical", "horizontal", "inertia"}))
      return false;
    ScrollArea s;
    if (!V2(file, x, "viewport", s.viewport) || !V2(file, x, "content-size", s.content_size) ||
        !Bool(file, x, "vertical", s.vertical) || !Bool(file, x, "horizontal", s.horizontal) ||
        !Bool(file, x, "inertia", s.inertia))
      return false;
    // The queue needs the address of the added component, not of the local s, which dies on
    // return. That address stays good as the node gains components, because the node holds each
    // one through a unique_ptr.
    auto& added = node.Add<ScrollArea>(s);
    if (auto c = x.attr("content")) m_scroll_refs.push_back({&added, *c, Where(file, x), &node});
    return true;
  }

  bool LoadAudio(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(
            file, x,
            {"clip", "volume", "loop", "spatial", "play-on-awake", "loop-start", "loop-end"}))
      return false;
    AudioSource s;
    // The clip stays a name: unlike pictures and fonts, it is not looked up while loading. Without
    // the attribute the name is empty.
    s.clip = x.attr("clip").value_or("");
    if (!Float(file, x, "volume", s.volume) || !Bool(file, x, "loop", s.loop) ||
        !Bool(file, x, "spatial", s.spatial) || !Bool(file, x, "play-on-awake", s.play_on_awake) ||
        !Float(file, x, "loop-start", s.loop_start) || !Float(file, x, "loop-end", s.loop_end))
      return false;
    node.Add<AudioSource>(s);
    return true;
  }

  bool LoadBody(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"gravity", "restitution", "friction", "simulated", "velocity"}))
      return false;
    Body s;
    if (!Float(file, x, "gravity", s.gravity_scale) ||
        !Float(file, x, "restitution", s.restitution) || !Float(file, x, "friction", s.friction) ||
        !Bool(file, x, "simulated", s.simulated) || !V2(file, x, "velocity", s.velocity))
      return false;
    node.Add<Body>(s);
    return true;
  }

  bool LoadAnimator(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"controller", "speed"})) return false;
    auto name = x.attr("controller");
    if (!name) return Fail(file, x.Line(), "an animator needs a controller");
    // The controller is looked up before Add, so an unknown name leaves no animator on the node.
    const AnimController* c = m_assets.Controller(*name);
    if (!c) return Fail(file, x.Line(), "controller '" + *name + "' is not in the animations");
    auto& a = node.Add<Animator>();
    // Speed is read straight into the attached animator and is in place by the time SetController
    // runs.
    if (!Float(file, x, "speed", a.speed)) return false;
    a.SetController(c);
    return true;
  }

  // Creates and attaches the script at once but only queues its fields, so the script sits in the
  // tree with its initial values until ResolveFields runs.
  bool LoadScript(const std::string& file, const XmlNode& x, Node& node) {
    if (!CheckAttrs(file, x, {"type", "enabled"})) return false;
    auto type = x.attr("type");
    if (!type) return Fail(file, x.Line(), "a script needs a type");
    std::unique_ptr<Script> s = m_scripts.Create(*type);
    if (!s) return Fail(file, x.Line(), "unknown script type '" + *type + "'");
    bool enabled = true;
    if (!Bool(file, x, "enabled", enabled)) return false;
    // Set before attaching, so AddComponent already sees the final flag.
    s->SetEnabled(enabled);
    // Ownership passes to the node and s is null from here on; raw is what the queued fields refer
    // to.
    Script* raw = static_cast<Script*>(node.AddComponent(std::move(s)));
    // Duplicates are tracked per script element, so two scripts on one node may each set a field
    // of the same name.
    std::set<std::string> seen;
    for (auto& f : x.children()) {
      if (f.name() != "field") return Fail(file, f.Line(), "a script holds only <field> elements");
      if (!CheckAttrs(file, f, {"name", "value", "ref", "refs"})) return false;
      auto fname = f.attr("name");
      if (!fname) return Fail(file, f.Line(), "a field needs a name");
      const FieldDesc* desc = raw->Class().Field(*fname);
      if (!desc) return Fail(file, f.Line(), *type + " has no field '" + *fname + "'");
      if (!seen.insert(*fname).second)
        return Fail(file, f.Line(), "field '" + *fname + "' is set twice");
      PendingField p{raw, desc, {}, {}, &node, Where(file, f)};
      bool is_ref = desc->kind == FieldKind::Node || desc->kind == FieldKind::Component ||
                    desc->kind == FieldKind::NodeList;
      if (is_ref) {
        // ref is one path and is never split; refs is a list, where "a; b;" gives "a" and "b"
        // because blank pieces are dropped. If both are present, ref wins. An empty ref is allowed
        // and yields no paths.
        if (auto r = f.attr("ref")) {
          if (!r->empty()) p.paths.push_back(*r);
        } else if (auto rs = f.attr("refs")) {
          for (auto& part : text::Split(*rs, ';'))
            if (!text::Trim(part).empty()) p.paths.push_back(text::Trim(part));
        } else {
          return Fail(file, f.Line(), "field '" + *fname + "' is a reference: give ref=\"path\"");
        }
        // The raw attribute text goes along with the paths, with the same preference for ref over
        // refs.
        p.text = f.attr("ref").value_or(f.attr("refs").value_or(""));
      } else {
        if (f.has_attr("ref") || f.has_attr("refs"))
          return Fail(file, f.Line(), "field '" + *fname + "' takes value=, not a reference");
        // A value attribute wins over the element's content. The text is not checked here; a bad
        // value shows up when the field's setter runs.
        p.text = f.attr("value").value_or(f.InnerText());
      }
      m_pending.push_back(std::move(p));
    }
    return true;
  }

  // The scene, assets and script registry are borrowed and must outlive the loader.
  Scene& m_scene;
  const Assets& m_assets;
  const ScriptRegistry& m_scripts;
  std::vector<std::unique_ptr<Xml>> m_docs;
  // Filled by LoadScript and read in order by ResolveFields, which does not clear it.
  std::vector<PendingField> m_pending;
  // Filled by braces in LoadScroll and unpacked by position in ResolveFields. path and where are
  // both strings, so swapping them would still compile and would mix up the lookup path and the
  // error prefix.
  struct ScrollRef {
    ScrollArea* scroll;
    std::string path;
    std::string where;
    Node* owner;
  };
  std::vector<ScrollRef> m_scroll_refs;
};

}  // namespace

// On failure the scene keeps the layers, nodes and components loaded so far; nothing is rolled
// back. error may be null, and it is left untouched on success, so callers should go by the return
// value.
bool LoadSceneFile(Scene& scene, const Assets& assets, const ScriptRegistry& scripts,
                   const std::string& file, std::string* error) {
  Loader loader(scene, assets, scripts);
  // The || keeps ResolveFields from running on a partly loaded tree.
  if (!loader.LoadFile(file, scene.Root(), true, 0) || !loader.ResolveFields()) {
    if (error) *error = loader.error;
    return false;
  }
  return true;
}

}  // namespace eng
