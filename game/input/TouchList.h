/*
 * What the touch controls read from the engine's input: the current touch
 * list in the engine's order and the pointer lock, for the current world.
 * While a modal canvas is up (an advert, a dialog) the list is empty: those
 * touches are the modal's.
 */
#pragma once

#include <vector>

#include "engine/input/Touch.h"

namespace fw {

// The finger ids of the current touches, in the engine's touch order.
std::vector<int> currentFingerIds();
// The current touch of that finger, or null.
const Touch* currentTouch(int fingerId);
// Its index in the current touch list, or -1.
int touchIndexOf(int fingerId);
// The touch controls never keep the cursor locked.
void releaseCursorLock();

}  // namespace fw
