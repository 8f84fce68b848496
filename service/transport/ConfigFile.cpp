#include "service/transport/ConfigFile.h"

#include <fstream>
#include <sstream>

namespace fw::service {

bool loadConfigFile(const std::string& path, const char* kind, std::string* error,
                    const std::function<bool(const std::string& text, std::string* error)>& parse) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = std::string("cannot open ") + kind + " file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!parse(text.str(), error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace fw::service
