#pragma once

#include <stdexcept>
#include <string>

namespace dw {

/// A bad command line or input script: the simulator reports the message and exits with code 2.
class SimError : public std::runtime_error {
  public:
    explicit SimError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace dw
