/*
 * The error of a bad content file (template, scene, resource, settings of a
 * layer): its text reads "file:line: what".
 */
#pragma once

#include <stdexcept>

namespace fw {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fw
