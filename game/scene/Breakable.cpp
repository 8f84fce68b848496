/*
 * Watches the body's velocity from frame to frame and, on a sudden gain, swaps the prop for a grid
 * of small rigid bodies. Break runs once and hides the prop but keeps its object alive, because
 * this component's onFrame then has to time the fade. The pieces are separate world objects held
 * in pieces_, so both the end of the fade and onDestroy must remove them.
 */
#include "game/scene/Breakable.h"

#include <algorithm>
#include <string>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

FW_REGISTER_TYPE(Breakable);

void Breakable::onFirstFrame() {
  body_ = getComponent<RigidBody>();
  if (body_) lastVelocity_ = body_->velocity();
}

void Breakable::onFrame() {
  if (broken_) {
    fade(world().time().time() - brokenAt_);
    return;
  }
  if (!body_) return;
  const Vec3 v = body_->velocity();
  // Sped up, not stopped: a landing or a return from a fall slows it down.
  const bool spedUp = glm::length(v) > glm::length(lastVelocity_);
  // The change is measured as a vector: from rest to 1.2 m/s breaks at the default 1, while
  // landing from 5 m/s to 0 fails the spedUp test however large the change.
  if (spedUp && glm::length(v - lastVelocity_) > breakSpeed) {
    Break();
    return;
  }
  lastVelocity_ = v;
}

// Pieces never outlive their prop.
void Breakable::onDestroy() {
  for (const auto& p : pieces_) {
    if (p) world().destroy(*p);
  }
  pieces_.clear();
}

void Breakable::Break() {
  if (broken_) return;
  broken_ = true;
  brokenAt_ = world().time().time();

  // The pieces cut the box collider (or the mesh's bounds) in split³.
  Vec3 size(0.5f), centre(0);
  if (auto* box = getComponent<BoxCollider>()) {
    size = box->size();
    centre = box->centre();
  }
  MeshRenderer* look = getComponent<MeshRenderer>();
  if (!look) look = object().getComponentInChildren<MeshRenderer>();
  // A box collider takes precedence over the mesh bounds; with neither, the size stays a 0.5 cube.
  if (!getComponent<BoxCollider>() && look && look->mesh) {
    size = look->mesh->boundsMax() - look->mesh->boundsMin();
    centre = look->mesh->boundsCenter();
  }
  // The cap limits a break to 4 × 4 × 4 = 64 bodies.
  const int n = std::clamp(split, 1, 4);
  const Vec3 scale = transform().lossyScale();
  // A mirrored prop has a negative scale, hence the absolute value.
  const Vec3 pieceSize = glm::abs(size * scale) / float(n);
  const auto pieceMesh = Mesh::box(pieceSize);
  // Read before the body is switched off below, so the pieces carry on with the prop's motion.
  const Vec3 speed = body_ ? body_->velocity() : Vec3(0);
  const float mass = (body_ ? body_->mass() : 1.0f) / float(n * n * n);
  const Mat4& toWorld = transform().localToWorld();
  const Vec3 middle = Vec3(toWorld * Vec4(centre, 1));
  const Quat rotation = transform().rotation();

  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        // Gives cell centres: for n = 2 they lie at -0.25 and 0.25, for n = 1 at 0.
        const Vec3 cell = (Vec3(i, j, k) + 0.5f) / float(n) - 0.5f;  // -0.5 .. 0.5 of the box
        // Uses the unscaled size, since the matrix applies the scale; pieceSize has it multiplied
        // in already.
        const Vec3 at = Vec3(toWorld * Vec4(centre + cell * size, 1));
        SceneObject& piece = world().createObject(object().name() + " piece");
        piece.setLayer(object().layer());
        piece.transform().setPosition(at);
        piece.transform().setRotation(rotation);
        // The mesh sits on a child so that fade can shrink it without scaling the piece's collider
        // and body.
        SceneObject& shape = world().createObject("Look", &piece);
        auto& r = shape.addComponent<MeshRenderer>();
        r.mesh = pieceMesh;
        if (look) {
          r.color = look->color;
          r.setSharedMaterial(look->sharedMaterial());
        }
        piece.addComponent<BoxCollider>().setSize(pieceSize);
        auto& b = piece.addComponent<RigidBody>();
        b.setMass(mass);
        const Vec3 out = at - middle;
        const float len = glm::length(out);
        // A piece right at the middle has no outward direction and goes up instead, as with split
        // 1 or the centre cell of split 3.
        b.setVelocity(speed + (len > 1e-4f ? out / len : Vec3(0, 1, 0)) * scatter);
        pieces_.emplace_back(piece);
      }
    }
  }

  // The prop itself is gone from view and from physics; this component stays
  // on to fade the pieces.
  for (MeshRenderer* m : object().getComponentsInChildren<MeshRenderer>()) m->setEnabled(false);
  for (Collider* c : object().getComponentsInChildren<Collider>()) c->setEnabled(false);
  if (body_) body_->setEnabled(false);

  EventTrace& trace = world().trace();
  if (trace.enabled()) {
    trace.emit("broken", {{"id", object().id()}, {"name", object().name()}, {"pieces", int(pieces_.size())}});
  }
}

void Breakable::fade(double sinceBreak) {
  // Tested before the shrinking, so a fadeSeconds of 0 removes the pieces at full size.
  if (sinceBreak >= pieceSeconds) {
    for (const auto& p : pieces_) {
      if (p) world().destroy(*p);
    }
    pieces_.clear();
    world().destroy(object());
    return;
  }
  const double fadeFrom = pieceSeconds - std::max(0.0f, fadeSeconds);
  if (sinceBreak <= fadeFrom) return;
  // With the defaults shrinking starts at 4 s, and at 4.5 s this is 0.5.
  const float left = float((pieceSeconds - sinceBreak) / std::max(1e-3, double(pieceSeconds) - fadeFrom));
  for (const auto& p : pieces_) {
    // A piece may have been destroyed by something else meanwhile.
    if (!p) continue;
    for (Transform* child : p->transform().children()) child->setLocalScale(Vec3(std::clamp(left, 0.0f, 1.0f)));
  }
}

}  // namespace fw
