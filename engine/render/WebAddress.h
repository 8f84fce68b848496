/*
 * Opening a web address in the system's browser (or the app that takes it),
 * for links in menus. Headless worlds have no browser to show: they log the
 * address instead. Only http and https addresses of plain characters are
 * handed on; anything else is refused with a warning.
 *
 *   openWebAddress(world(), links->channelUrl);
 */
#pragma once

#include <string>

namespace fw {

class World;

// True when the address was handed to the system (or logged, headless).
bool openWebAddress(World& world, const std::string& address);
bool isWebAddress(const std::string& address);

}  // namespace fw
