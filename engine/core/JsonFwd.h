/*
 * The name of the content JSON type without the JSON library itself, for
 * headers that only pass it by reference. Code that reads or builds JSON
 * includes engine/core/Json.h in its .cpp file.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace fw {

using Json = nlohmann::ordered_json;

}  // namespace fw
