/*
 * Where a banner goes: a strip along the bottom (or top) edge of the screen
 * that covers none of the rectangles to keep clear (the on-screen controls).
 * It takes the widest gap along the edge nearest the middle, up to the
 * wanted width; where no gap is wide enough it moves inward past what is in
 * the way. None when no place is found within the screen's outer half.
 */
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "packages/ads/AdTypes.h"

namespace fw {

std::optional<Rect> placeBanner(Vec2 screen, Vec2 wanted, float minWidth, BannerPosition position,
                                const std::vector<Rect>& keepClear);

}  // namespace fw
