#include "apps/sim/general_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dw {

namespace {

__extension__ typedef unsigned __int128
    u128; // GCC and Clang have it; the browser build does not use this file

constexpr int kMaxPow10 = 38;

struct Powers {
    u128 of10[kMaxPow10 + 1];
    constexpr Powers() : of10() {
        of10[0] = 1;
        for (int i = 1; i <= kMaxPow10; ++i) {
            of10[i] = of10[i - 1] * 10;
        }
    }
};
constexpr Powers kPowers;

int BitWidth(u128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    const auto low = static_cast<std::uint64_t>(v);
    return high != 0 ? 128 - __builtin_clzll(high) : (low != 0 ? 64 - __builtin_clzll(low) : 0);
}

// round_half_even(mant * 2^e * 10^k) when every term fits in 128 bits; false when one does not.
bool ScaledAndRounded(std::uint64_t mant, int e, int k, u128& result) {
    if (k > kMaxPow10 || -k > kMaxPow10) {
        return false;
    }
    u128 numerator = mant;
    if (k >= 0) {
        const u128 scale = kPowers.of10[k];
        if (BitWidth(numerator) + BitWidth(scale) > 127) {
            return false;
        }
        numerator *= scale;
    }
    if (e >= 0) {
        if (BitWidth(numerator) + e > 127) {
            return false;
        }
        numerator <<= e;
    }
    if (k >= 0 && e < 0) {
        // The common case, a number of a few digits with a fraction: the divisor is 2^-e, a shift.
        const int shift = -e;
        if (shift >= 127) {
            return false;
        }
        result = numerator >> shift;
        const u128 rest = numerator - (result << shift);
        const u128 half = static_cast<u128>(1) << (shift - 1);
        if (rest > half || (rest == half && (result & 1) != 0)) {
            ++result;
        }
        return true;
    }
    u128 denominator = k < 0 ? kPowers.of10[-k] : 1;
    if (e < 0) {
        if (BitWidth(denominator) + (-e) > 126) {
            return false;
        }
        denominator <<= -e;
    }
    result = numerator / denominator;
    const u128 twiceRest = (numerator % denominator) * 2;
    if (twiceRest > denominator || (twiceRest == denominator && (result & 1) != 0)) {
        ++result;
    }
    return true;
}

char* Fallback(char* out, double value, int precision) {
    return std::to_chars(out, out + 32, value, std::chars_format::general, precision).ptr;
}

} // namespace

char* FormatGeneral(char* out, double value, int precision) {
    if (value == 0.0) {
        if (std::signbit(value)) {
            *out++ = '-';
        }
        *out++ = '0';
        return out;
    }
    // value = mant * 2^e exactly, and 2^(exp2 - 1) <= |value| < 2^exp2.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mant = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : biased - 1075;
    const int exp2 = e + 64 - __builtin_clzll(mant);
    // The decimal exponent of the value rounded to `precision` digits: a guess from the binary
    // exponent (at most one too low), then corrected.
    int exponent = static_cast<int>(std::floor((exp2 - 1) * 0.30102999566398120));
    const u128 low = kPowers.of10[precision - 1];
    const u128 high = low * 10;
    u128 digits = 0;
    for (int tries = 0;; ++tries) {
        if (tries == 4 || !ScaledAndRounded(mant, e, precision - 1 - exponent, digits)) {
            return Fallback(out, value, precision);
        }
        if (digits >= high) {
            ++exponent;
        } else if (digits < low) {
            --exponent;
        } else {
            break;
        }
    }
    char text[40];
    auto small = static_cast<std::uint64_t>(digits); // fewer than 18 digits: it fits
    for (int i = precision - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + static_cast<int>(small % 10));
        small /= 10;
    }
    // %g drops the zeros that end the digits (and a point with nothing after it).
    int significant = precision;
    while (significant > 1 && text[significant - 1] == '0') {
        --significant;
    }
    if (std::signbit(value)) {
        *out++ = '-';
    }
    if (exponent < -4 || exponent >= precision) {
        *out++ = text[0];
        if (significant > 1) {
            *out++ = '.';
            for (int i = 1; i < significant; ++i) {
                *out++ = text[i];
            }
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100) {
            *out++ = static_cast<char>('0' + magnitude / 100);
        }
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -exponent - 1; ++i) {
            *out++ = '0';
        }
        for (int i = 0; i < significant; ++i) {
            *out++ = text[i];
        }
        return out;
    }
    for (int i = 0; i <= exponent; ++i) {
        *out++ = text[i];
    }
    if (significant > exponent + 1) {
        *out++ = '.';
        for (int i = exponent + 1; i < significant; ++i) {
            *out++ = text[i];
        }
    }
    return out;
}

} // namespace dw
