// libFuzzer target: see InputScriptOne in fuzz_bodies.h.
#include "fuzz_bodies.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dw::fuzz::InputScriptOne(data, size);
    return 0;
}
