#pragma once

#include <cstdint>
#include <limits>

namespace dw {

/// A coin balance plus `amount`, held within the range the saved balance can
/// store: a damaged near-limit balance saturates instead of wrapping round.
inline std::int32_t AddCoins(std::int32_t balance, std::int64_t amount) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int64_t limited =
        amount > kMax - kMin ? kMax - kMin : (amount < kMin - kMax ? kMin - kMax : amount);
    const std::int64_t sum = static_cast<std::int64_t>(balance) + limited;
    return static_cast<std::int32_t>(sum > kMax ? kMax : (sum < kMin ? kMin : sum));
}

} // namespace dw
