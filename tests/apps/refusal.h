#pragma once

#include "apps/sim/sim_error.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace dw::test {

/// The message of the SimError that `call` throws; a test failure, and an empty message, when it throws
/// none.
inline std::string RefusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SimError& error) {
        return error.what();
    }
    ADD_FAILURE() << "accepted";
    return {};
}

} // namespace dw::test
