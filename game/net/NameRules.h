/*
 * The checks the lobby's panels make on typed room and nick names before they
 * reach the room service, with the reason in words for the panel:
 *
 *   if (std::string why = roomNameProblem(typed); !why.empty()) { label.setText(why); return; }
 *
 * A name is refused when it holds control characters (or is not text) or is
 * longer than the service takes; an empty name is no problem here (the
 * service has its own rule for it). isBlankName is the name panel's test.
 * acceptRoomName is the room panels' check: the reason goes on the panel's
 * label (when it has one), and a good name clears it.
 */
#pragma once

#include <string>

namespace fw {

class Text;

// Empty, or nothing but white space (ASCII and the Unicode spaces).
bool isBlankName(const std::string& name);
std::string roomNameProblem(const std::string& name);
std::string nickNameProblem(const std::string& name);
bool acceptRoomName(const std::string& name, Text* message);

}  // namespace fw
