#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/MathFunctions.h"
#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(Animator);

void Animator::onCreate() { world().system<AnimatorSystem>().add(*this); }

// ---------------------------------------------------------------- binding

bool Animator::bind() const { return const_cast<Animator*>(this)->bindNow(); }

// Ends at a pointer comparison while the controller stays the same. After a swap everything is
// rebuilt, so parameter values set before it are lost.
bool Animator::bindNow() {
  const std::shared_ptr<const AnimatorController> c = controller.shared();
  if (c == bound_) return bool(bound_);
  // A new controller: start it from its defaults, with the old one's
  // transforms back at rest.
  for (Target& t : targets_)
    t.transform->setLocalPosition(t.restPosition), t.transform->setLocalRotation(t.restRotation);
  // The transforms had to go back first, because their rest pose is read again below. With a rest
  // height of 1 and an offset of 0.2 still applied, the new rest would become 1.2.
  bound_ = c;
  values_.clear();
  layers_.clear();
  targets_.clear();
  trackTargets_.clear();
  if (!bound_) return false;

  // values_[i] belongs to parameters()[i]; conditions and speed parameters hold such indices and
  // read values_ with them directly.
  for (const AnimatorParameter& p : bound_->parameters()) values_.push_back(p.defaultValue);
  for (const AnimatorLayer& l : bound_->layers()) {
    layers_.push_back({.state = l.defaultState});
    auto& perState = trackTargets_.emplace_back();
    for (const AnimatorState& s : l.states) {
      auto& perTrack = perState.emplace_back();
      for (const TransformTrack& track : s.tracks) {
        Transform* t = track.target.empty() ? &transform() : transform().find(track.target);
        if (!t) {
          warnOnce(stringHash("track:" + track.target),
                   "Animator on \"" + object().name() + "\": no child \"" + track.target + "\" to animate");
          perTrack.push_back(-1);
          continue;
        }
        // Tracks on the same transform, in whatever state or layer, share one Target, so their
        // offsets add up. With separate entries the last one written in drive() would win.
        auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& x) { return x.transform == t; });
        if (it == targets_.end()) {
          targets_.push_back({t, t->localPosition(), t->localRotation()});
          it = targets_.end() - 1;
        }
        perTrack.push_back(int(it - targets_.begin()));
      }
    }
  }
  return true;
}

void Animator::warnOnce(int32_t hash, const std::string& text) const {
  if (warned_.insert(hash).second) world().log().warning(text);
}

// Gate for the parameter accessors: turns a hash into an index in values_, or gives -1 after a
// warning. The type must match exactly, so setFloat on an Int parameter is refused.
int Animator::parameter(int32_t hash, AnimatorParameterType type, const char* what) const {
  if (!bind()) {
    warnOnce(0, "Animator on \"" + object().name() + "\" has no state machine");
    return -1;
  }
  const int i = bound_->parameterIndex(hash);
  if (i < 0) {
    warnOnce(hash, "Animator on \"" + object().name() + "\": no parameter with hash " + std::to_string(hash));
    return -1;
  }
  const AnimatorParameter& p = bound_->parameters()[size_t(i)];
  if (p.type != type) {
    warnOnce(hash, "Animator on \"" + object().name() + "\": parameter \"" + p.name + "\" is not a " + what);
    return -1;
  }
  return i;
}

// ---------------------------------------------------------------- parameters

void Animator::setFloat(int32_t hash, float value) {
  if (const int i = parameter(hash, AnimatorParameterType::Float, "float"); i >= 0) values_[size_t(i)] = value;
}
float Animator::getFloat(int32_t hash) const {
  const int i = parameter(hash, AnimatorParameterType::Float, "float");
  return i >= 0 ? values_[size_t(i)] : 0.0f;
}
void Animator::setInteger(int32_t hash, int value) {
  if (const int i = parameter(hash, AnimatorParameterType::Int, "whole number"); i >= 0)
    values_[size_t(i)] = float(value);
}
int Animator::getInteger(int32_t hash) const {
  const int i = parameter(hash, AnimatorParameterType::Int, "whole number");
  return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::setBool(int32_t hash, bool value) {
  if (const int i = parameter(hash, AnimatorParameterType::Bool, "bool"); i >= 0)
    values_[size_t(i)] = value ? 1.0f : 0.0f;
}
bool Animator::getBool(int32_t hash) const {
  const int i = parameter(hash, AnimatorParameterType::Bool, "bool");
  return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::setTrigger(int32_t hash) {
  if (const int i = parameter(hash, AnimatorParameterType::Trigger, "trigger"); i >= 0) values_[size_t(i)] = 1;
}
void Animator::resetTrigger(int32_t hash) {
  if (const int i = parameter(hash, AnimatorParameterType::Trigger, "trigger"); i >= 0) values_[size_t(i)] = 0;
}

// Writes the rest pose at once instead of waiting for the next advance(). The fresh LayerState
// also drops a transition under way.
void Animator::resetToDefaults() {
  if (!bind()) return;
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = bound_->parameters()[i].defaultValue;
  for (size_t l = 0; l < layers_.size(); ++l) layers_[l] = {.state = bound_->layers()[l].defaultState};
  for (Target& t : targets_) {
    t.transform->setLocalPosition(t.restPosition);
    t.transform->setLocalRotation(t.restRotation);
  }
}

// ---------------------------------------------------------------- states

int Animator::layerCount() const { return bind() ? int(layers_.size()) : 0; }

AnimatorStateInfo Animator::info(int layer, int state, float time) const {
  const AnimatorState& s = bound_->layers()[size_t(layer)].states[size_t(state)];
  return {s.hash, s.fullPathHash, time, s.length, stateSpeed(s), s.loop};
}

AnimatorStateInfo Animator::currentState(int layer) const {
  if (!bind() || layer < 0 || size_t(layer) >= layers_.size()) return {};
  const LayerState& l = layers_[size_t(layer)];
  return info(layer, l.state, l.time);
}

AnimatorStateInfo Animator::nextState(int layer) const {
  if (!isInTransition(layer)) return {};
  const LayerState& l = layers_[size_t(layer)];
  return info(layer, l.next, l.nextTime);
}

bool Animator::isInTransition(int layer) const {
  return bind() && layer >= 0 && size_t(layer) < layers_.size() && layers_[size_t(layer)].next >= 0;
}

// Replacing the whole LayerState cancels a transition under way. Events before normalizedTime are
// not raised, as the next step counts from there.
void Animator::play(std::string_view state, int layer, float normalizedTime) {
  if (!bind() || layer < 0 || size_t(layer) >= layers_.size()) return;
  const int s = bound_->stateIndex(layer, stringHash(state));
  if (s < 0) {
    warnOnce(stringHash(state), "Animator on \"" + object().name() + "\": no state \"" + std::string(state) + "\"");
    return;
  }
  layers_[size_t(layer)] = {.state = s, .time = normalizedTime};
}

int Animator::addEventListener(EventListener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Animator::removeEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// ---------------------------------------------------------------- running

float Animator::stateSpeed(const AnimatorState& s) const {
  return s.speed * (s.speedParameter >= 0 ? values_[size_t(s.speedParameter)] : 1.0f);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const float v = values_[size_t(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0; break;
      case ConditionMode::IfNot: ok = v == 0; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEquals: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called once a transition is certain to be taken. Clearing triggers during the test would lose
// them when a later condition fails.
void Animator::consumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    if (bound_->parameters()[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[size_t(c.parameter)] = 0;
  }
}

// Covers from <= at < to, so an event on the border of two frames fires once. For a looping event
// at 0.25, from 0.9 and to 1.3 give ceil(0.65) + 0.25 = 1.25, inside the range. A state that
// stands still or runs backwards raises nothing.
void Animator::raiseEvents(const AnimatorState& s, float from, float to) {
  if (s.events.empty() || to <= from) return;
  for (const AnimatorEvent& e : s.events) {
    // Looping states raise their events once per run through.
    const float first = std::ceil(from - e.time) + e.time;
    // A one-shot state's event at its very end fires when the state gets there.
    const bool atEnd = !s.loop && e.time >= 1.0f && to >= 1.0f;
    // One long step can pass a looping event several times. The inclusive end does not repeat: a
    // state resting at 1 has to equal to from and returns early.
    for (float at = std::max(first, e.time); at < to || (atEnd && at <= to); at += 1.0f) {
      if (at >= from) pendingEvents_.push_back(&e.name);
      if (!s.loop) break;
    }
  }
}

void Animator::stepLayer(size_t index, float dt) {
  const AnimatorLayer& layer = bound_->layers()[index];
  LayerState& l = layers_[index];
  const AnimatorState& current = layer.states[size_t(l.state)];

  const float before = l.time;
  // Time counts runs through the state: 0.1 s at speed 2 in a state 0.5 s long adds 0.4.
  l.time += dt * stateSpeed(current) / current.length;
  // A one-shot state stops at 1, but one started beyond 1 by play() stays where it is instead of
  // being pulled back.
  if (!current.loop) l.time = std::min(l.time, std::max(before, 1.0f));
  raiseEvents(current, before, l.time);

  // While fading, both states run and raise events and no transition is tested, so a trigger set
  // meanwhile waits until the fade is over.
  if (l.next >= 0) {
    const AnimatorState& next = layer.states[size_t(l.next)];
    const float nb = l.nextTime;
    l.nextTime += dt * stateSpeed(next) / next.length;
    if (!next.loop) l.nextTime = std::min(l.nextTime, std::max(nb, 1.0f));
    raiseEvents(next, nb, l.nextTime);
    l.fade += dt;
    if (l.fade >= l.fadeDuration) l = {.state = l.next, .time = l.nextTime};
    return;
  }

  // Any-state transitions first, then the current state's, in file order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : layer.transitions) {
      if (pass == 0 ? t.from != -1 : t.from != l.state) continue;
      // Otherwise an any-state transition whose conditions stay true would keep restarting its own
      // target.
      if (t.from == -1 && t.to == l.state && !t.toSelf) continue;
      // l.time does not wrap, so in a looping state an exit time of 2 means after two full runs,
      // and the test holds from then on.
      if (t.hasExitTime && l.time < t.exitTime) continue;
      if (!conditionsHold(t)) continue;
      consumeTriggers(t);
      if (t.duration > 0) {
        l.next = t.to;
        l.nextTime = 0;
        l.fade = 0;
        l.fadeDuration = t.duration;
      } else {
        l = {.state = t.to};
      }
      return;
    }
  }
}

// Layers step in order on the same values, so a trigger consumed by layer 0 is already clear when
// layer 1 tests it.
void Animator::advance(float dt) {
  if (!bind()) return;
  pendingEvents_.clear();
  for (size_t i = 0; i < layers_.size(); ++i) stepLayer(i, dt);
  drive();
  // Handlers run last, with the machine in its new state.
  for (const std::string* name : pendingEvents_) {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(*name);
    for (const auto& c : object().components()) {
      if (!c->isActiveAndEnabled()) continue;
      const RemoteCallInfo* call = c->type().remoteCall(*name);
      if (call && call->argTypes.empty()) world().guarded(*c, name->c_str(), [&] { call->invoke(*c, {}); });
    }
  }
}

void Animator::drive() {
  if (targets_.empty()) return;
  for (Target& t : targets_) t.offset = Vec3(0), t.turn = identityRotation();

  const auto sample = [&](size_t layer, int state, float normalized, float weight) {
    const AnimatorState& s = bound_->layers()[layer].states[size_t(state)];
    // A looping time of 2.25 in a 2 s state samples at 0.5 s; a one-shot state holds its last
    // pose.
    const float local = (s.loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0f)) * s.length;
    for (size_t k = 0; k < s.tracks.size(); ++k) {
      const int ti = trackTargets_[layer][size_t(state)][k];
      if (ti < 0) continue;
      Target& target = targets_[size_t(ti)];
      const TransformTrack& track = s.tracks[k];
      if (!track.position.empty()) target.offset += track.position.evaluate(local) * weight;
      if (!track.rotation.empty()) {
        // The weight turns that fraction of the way from no rotation. Later samples multiply on
        // the left, so the order of layers and tracks matters.
        target.turn =
            glm::slerp(identityRotation(), eulerToRotation(track.rotation.evaluate(local)), weight) * target.turn;
      }
    }
  };
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerState& l = layers_[i];
    // fadeDuration is above 0 whenever next is set, since stepLayer() cuts straight over
    // otherwise. At 0.1 s into a 0.4 s fade, the old state weighs 0.75 and the next 0.25.
    const float w = l.next >= 0 ? std::clamp(l.fade / l.fadeDuration, 0.0f, 1.0f) : 0.0f;
    sample(i, l.state, l.time, 1.0f - w);
    if (l.next >= 0) sample(i, l.next, l.nextTime, w);
  }
  // Overwrites what other code wrote to these local transforms. A target that no playing state
  // animates lands back at rest.
  for (Target& t : targets_) {
    t.transform->setLocalPosition(t.restPosition + t.offset);
    t.transform->setLocalRotation(t.restRotation * t.turn);
  }
}

}  // namespace fw
