/*
 * The small input vocabulary of the user interface: what a finger did, and
 * the editing keys that text fields understand. The platform input layer
 * (or a test) feeds these to UiSystem.
 */
#pragma once

namespace fw {

enum class PointerPhase { Down, Move, Up, Cancel };

enum class UiKey { Backspace, Delete, Left, Right, Home, End, Return, Escape, Tab };

}  // namespace fw
