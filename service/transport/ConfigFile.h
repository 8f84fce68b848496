// Reading a settings file of the room service (the server's config, the
// client's region list) whole and handing its text to a parser. Errors read
// "cannot open <kind> file PATH", or "PATH: <the parser's reason>".
#pragma once

#include <functional>
#include <string>

namespace fw::service {

// `parse` reads the text; on failure it returns false with its reason in
// `error` (when not null). Returns false, with the error set, when the file
// cannot be read or parsed.
bool loadConfigFile(const std::string& path, const char* kind, std::string* error,
                    const std::function<bool(const std::string& text, std::string* error)>& parse);

}  // namespace fw::service
