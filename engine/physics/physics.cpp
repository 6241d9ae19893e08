/*
 * Moves bodies in fixed time steps, pushes overlapping shapes apart and reports new contacts to
 * scripts. Advance banks frame time and runs Step for each full kStep. Step rebuilds its shape
 * lists from the scene's colliders, integrates velocities, then resolves bodies against static
 * shapes and against each other. Node positions and the shapes' cached centres are changed
 * together, so later pairs in the same step see the corrected places. The contacts found are
 * compared with those of the step before, and hit events are sent after all pairs are resolved.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"

namespace eng {

namespace {

// A shape in world space: a circle, or an axis-aligned box (rotation is ignored).
struct Shape {
  Node* node;
  Body* body;  // null for static colliders
  bool circle;
  // A cached world position: code that moves the node during a step has to move this as well.
  Vec2 centre;
  float radius = 0;
  // Half extents, set for boxes only, as radius is for circles.
  Vec2 half;
};

// Returns false for a collider that is neither circle nor box, and the caller then leaves it out.
bool MakeShape(Collider& c, Body* body, Shape& out) {
  Node& n = c.GetNode();
  Affine2 w = n.WorldAffine();
  Vec2 centre = w.Apply(c.offset);
  // Axis lengths give the scale without its rotation or mirroring. A circle takes the larger one
  // to stay round: radius 1 under scale (2, 3) becomes 3.
  float sx = std::hypot(w.a, w.b), sy = std::hypot(w.c, w.d);
  out.node = &n;
  out.body = body;
  out.centre = centre;
  if (auto* cc = ComponentCast<CircleCollider>(&c)) {
    out.circle = true;
    out.radius = cc->radius * std::max(sx, sy);
    return true;
  }
  if (auto* bc = ComponentCast<BoxCollider>(&c)) {
    out.circle = false;
    out.half = {bc->size.x * sx * 0.5f, bc->size.y * sy * 0.5f};
    return true;
  }
  return false;
}

// Penetration normal (from b towards a) and depth; false when apart.
bool Overlap(const Shape& a, const Shape& b, Vec2& normal, float& depth) {
  Vec2 d = a.centre - b.centre;
  if (a.circle && b.circle) {
    float dist = std::hypot(d.x, d.y), r = a.radius + b.radius;
    if (dist >= r) return false;
    // Coincident centres have no direction to divide out, so straight up is chosen.
    normal = dist > 1e-6f ? d * (1.0f / dist) : Vec2{0, 1};
    depth = r - dist;
    return true;
  }
  if (!a.circle && !b.circle) {
    // The axis with the smaller overlap is the shortest way out. Half extents of 1 on both boxes
    // and d = (0.5, 1.8) give overlaps 1.5 and 0.2, so the push is 0.2 along y.
    float ox = a.half.x + b.half.x - std::fabs(d.x), oy = a.half.y + b.half.y - std::fabs(d.y);
    if (ox <= 0 || oy <= 0) return false;
    if (ox < oy)
      normal = {d.x < 0 ? -1.0f : 1.0f, 0}, depth = ox;
    else
      normal = {0, d.y < 0 ? -1.0f : 1.0f}, depth = oy;
    return true;
  }
  // Circle against box: nearest point of the box to the circle's centre.
  const Shape& c = a.circle ? a : b;
  const Shape& bx = a.circle ? b : a;
  Vec2 rel = c.centre - bx.centre;
  Vec2 nearest{std::clamp(rel.x, -bx.half.x, bx.half.x), std::clamp(rel.y, -bx.half.y, bx.half.y)};
  Vec2 diff = rel - nearest;
  float dist = std::hypot(diff.x, diff.y);
  Vec2 n;
  if (dist > 1e-6f) {
    if (dist >= c.radius) return false;
    n = diff * (1.0f / dist);
    depth = c.radius - dist;
  } else {  // centre inside the box: push out along the shallow axis
    // The depth includes the radius so that the whole circle leaves the box. With half extents 1,
    // rel (0.7, 0) and radius 0.5, ox is 0.3 and the depth 0.8, which puts the centre at 1.5.
    float ox = bx.half.x - std::fabs(rel.x), oy = bx.half.y - std::fabs(rel.y);
    if (ox < oy)
      n = {rel.x < 0 ? -1.0f : 1.0f, 0}, depth = ox + c.radius;
    else
      n = {0, rel.y < 0 ? -1.0f : 1.0f}, depth = oy + c.radius;
  }
  normal = a.circle ? n : n * -1.0f;  // from b towards a
  return true;
}

void Hit(Node& a, Node& b) {
  for (auto& c : a.Components())
    if (auto* s = ComponentCast<Script>(c.get()); s && s->Enabled()) s->OnHit(b);
}

}  // namespace

void Physics::Advance(Scene& scene, float dt) {
  if (m_bodies <= 0) {
    m_accumulator = 0;
    m_contacts.clear();
    return;
  }
  m_accumulator += dt;
  // A hidden tab's long frame is already clamped; keep at most a few steps per frame.
  int budget = 50;
  // The remainder below one step carries over: a dt of 0.05 runs two steps and leaves about 0.01.
  while (m_accumulator >= kStep && budget-- > 0) {
    m_accumulator -= kStep;
    Step(scene);
  }
  // Using up the 50 steps, one second of scaled time, discards the backlog so that the next frame
  // does not have to catch up.
  if (budget <= 0) m_accumulator = 0;
}

void Physics::Step(Scene& scene) {
  ++m_steps;
  std::vector<Shape> bodies, statics;
  std::vector<Collider*> colliders;
  scene.Root().FindInChildren(colliders, false);
  for (Collider* c : colliders) {
    if (!c->Enabled()) continue;
    Body* body = c->GetNode().Get<Body>();
    // A body that is not simulated counts as absent, so its collider acts as a static one if it is
    // solid.
    if (body && !body->simulated) body = nullptr;
    if (!body && !c->solid) continue;
    Shape s;
    if (!MakeShape(*c, body, s)) continue;
    (body ? bodies : statics).push_back(s);
  }
  if (bodies.empty()) {
    m_contacts.clear();
    return;
  }
  // Integrate.
  for (auto& s : bodies) {
    // Velocity is updated before position, so the move uses the new speed. From rest at gravity
    // scale 1, the first step gives -0.1962 and moves the body by -0.003924.
    s.body->velocity.y += kGravity * s.body->gravity_scale * kStep;
    Vec3 p = s.node->Position();
    p.x += s.body->velocity.x * kStep;
    p.y += s.body->velocity.y * kStep;
    s.node->SetPosition(p);
    s.centre = s.centre + s.body->velocity * kStep;
  }
  std::set<std::pair<const Node*, const Node*>> contacts;
  auto resolve = [&](Shape& a, Shape* b_dyn, const Shape& b) {
    Vec2 n;
    float depth;
    if (!Overlap(a, b, n, depth)) return;
    auto key = std::minmax<const Node*>(a.node, b.node);
    contacts.insert(key);
    // Two bodies split the correction evenly, as if of equal mass; against a static shape the body
    // takes all of it.
    float share = b_dyn ? 0.5f : 1.0f;
    Vec2 push = n * (depth * share);
    Vec3 p = a.node->Position();
    a.node->SetPosition({p.x + push.x, p.y + push.y, p.z});
    a.centre = a.centre + push;
    Vec2 va = a.body->velocity;
    Vec2 vb = b_dyn ? b_dyn->body->velocity : Vec2{};
    float rel = (va.x - vb.x) * n.x + (va.y - vb.y) * n.y;
    // Only approaching shapes get an impulse; a pair already separating keeps its velocities.
    // Falling at -3 onto a static floor with restitution 0.5 gives j = 4.5 and a rebound of 1.5.
    if (rel < 0) {
      float e = std::max(a.body->restitution, b_dyn ? b_dyn->body->restitution : 0.0f);
      float j = -(1 + e) * rel * share;
      a.body->velocity = va + n * j;
      // Friction along the surface.
      Vec2 t{-n.y, n.x};
      float vt = a.body->velocity.x * t.x + a.body->velocity.y * t.y;
      a.body->velocity = a.body->velocity - t * (vt * std::clamp(a.body->friction, 0.0f, 1.0f));
      if (b_dyn) b_dyn->body->velocity = vb - n * j;
    }
    if (b_dyn) {
      Vec3 q = b_dyn->node->Position();
      b_dyn->node->SetPosition({q.x - push.x, q.y - push.y, q.z});
      b_dyn->centre = b_dyn->centre - push;
    }
  };
  for (size_t i = 0; i < bodies.size(); ++i) {
    for (auto& st : statics)
      if (st.node != bodies[i].node) resolve(bodies[i], nullptr, st);
    // Starting at i + 1 visits each pair of bodies once.
    for (size_t j = i + 1; j < bodies.size(); ++j) resolve(bodies[i], &bodies[j], bodies[j]);
  }
  for (auto& key : contacts) {
    // A pair that was touching in the previous step stays silent, so a resting body does not fire
    // on every step.
    if (m_contacts.count(key)) continue;
    Node* a = const_cast<Node*>(key.first);
    Node* b = const_cast<Node*>(key.second);
    Hit(*a, *b);
    // The first handler may have destroyed either node, so both are checked before the second
    // call.
    if (scene.Alive(a) && scene.Alive(b)) Hit(*b, *a);
  }
  m_contacts = std::move(contacts);
}

}  // namespace eng
