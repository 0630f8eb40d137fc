// The game's behaviour pinned: the traces of a few fixed plays (a script, the autoplayer at two skills
// with ad faults) hashed in chunks of frames and held against the digests below, which release and
// sanitizer builds give alike. A change of behaviour fails here, naming the first chunk whose frames
// differ. A deliberate change pastes the digests printed by the failure in the same commit, with a line
// in the commit message saying why the game plays differently.
#include "game_fixture.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dw {
namespace {

constexpr std::uint64_t kChunkFrames = 250;
constexpr std::size_t kChunks = 12;
using Digests = std::array<std::uint64_t, kChunks>;

/// FNV-1a over the bytes of each trace line, a newline after each.
class TraceDigest {
  public:
    void Add(std::string_view line) {
        for (const char c : line) {
            Mix(static_cast<unsigned char>(c));
        }
        Mix('\n');
    }
    std::uint64_t Value() const { return hash_; }

  private:
    void Mix(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ull;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

constexpr const char* kScript = "20 start\n"
                                "150 press\n"
                                "190 release\n"
                                "400 press\n"
                                "430 release\n"
                                "700 key Space\n"
                                "900 press\n"
                                "960 release\n"
                                "1300 press\n"
                                "1420 release\n"
                                "1800 key Escape\n"
                                "1900 key Escape\n";

struct PinnedPlay {
    const char* name;
    std::uint64_t seed;
    /// Negative: the script plays; otherwise the autoplayer at this skill.
    float botSkill;
    const char* adFaults;
    Digests digests;
};

SimOptions OptionsOf(const PinnedPlay& play) {
    SimOptions options = test::TestOptions(1280, 720, 1.0f / 60.0f, play.seed);
    options.bot = play.botSkill >= 0.0f;
    options.botSkill = options.bot ? play.botSkill : 1.0f;
    options.adFaults = *HouseAdFaults::Parse(play.adFaults);
    return options;
}

Digests DigestsOf(const PinnedPlay& play) {
    auto run = test::MakeRun(OptionsOf(play), play.botSkill < 0.0f ? kScript : "");
    Digests digests{};
    for (std::uint64_t& chunkDigest : digests) {
        TraceDigest digest;
        for (std::uint64_t i = 0; i < kChunkFrames; ++i) {
            run->Step();
            digest.Add(run->LastTraceLine());
        }
        chunkDigest = digest.Value();
    }
    return digests;
}

std::string AsSource(const Digests& digests) {
    std::string text = "{";
    for (std::size_t i = 0; i < digests.size(); ++i) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%s0x%016" PRIx64 "ull", i % 4 == 0 ? "\n    " : " ", digests[i]);
        text += hex;
        text += i + 1 < digests.size() ? "," : "";
    }
    return text + "}";
}

// clang-format off
const PinnedPlay kPinned[] = {
    {"script, seed 3", 3, -1.0f, "", {
    0x952f811f2501755full, 0xb4e18285501f35efull, 0x9ae4084e385eac29ull, 0x07b55d68e4bd67cdull,
    0x2d8eacdcf7a0b656ull, 0x88034082e1ea83e0ull, 0x7e1f53939f462478ull, 0x4c846262ad5e4077ull,
    0x2b06481ddea0694bull, 0x217211fee5850cf9ull, 0xe9e876fb8b1f22e4ull, 0xd3f2c887484869b3ull}},
    {"autoplayer at skill 1, seed 11", 11, 1.0f, "", {
    0x4859296222ada052ull, 0x099aadb47e90da8bull, 0xdf4a84bb12b5b6efull, 0xcddc8055fc55e23cull,
    0x75129250450b4f0aull, 0xed106a2eebb8ecc5ull, 0x82c95cf2c23b31f1ull, 0x2524dd0fe0e93510ull,
    0x8c42b7c3c9b1e16bull, 0xfaf90f456b162a68ull, 0xd19b1aa3feb268d1ull, 0x9a95630b379856f6ull}},
    {"autoplayer at skill 0.4, seed 7, ads failing", 7, 0.4f, "show-error,slow-load", {
    0x39ac2e23c40cd69full, 0x7642c17fefbe06d9ull, 0x02734a6601e9654dull, 0xefd3fe724483c071ull,
    0xb8480c9aa9a7da09ull, 0x4e8c63518e803999ull, 0x1a3631cf3c6bd8c5ull, 0x2995648fc7b3628eull,
    0x52809cb85cb16233ull, 0xa704a733ed138708ull, 0x1f78624ef85623a8ull, 0x0813cfcd7b93dce9ull}},
};
// clang-format on

TEST(PinnedTraceTest, FixedPlaysGiveThePinnedTraces) {
    for (const PinnedPlay& play : kPinned) {
        SCOPED_TRACE(play.name);
        const Digests digests = DigestsOf(play);
        for (std::size_t chunk = 0; chunk < kChunks; ++chunk) {
            if (digests[chunk] != play.digests[chunk]) {
                ADD_FAILURE() << play.name << ": the trace first differs in frames " << chunk * kChunkFrames + 1
                              << " to " << (chunk + 1) * kChunkFrames
                              << "; if the game is meant to play differently, pin these digests:\n"
                              << AsSource(digests);
                break;
            }
        }
    }
}

TEST(PinnedTraceTest, ADigestTellsOneChangedByteApart) {
    TraceDigest pinned;
    pinned.Add(R"({"frame":1,"distance":12.5})");
    TraceDigest changed;
    changed.Add(R"({"frame":1,"distance":12.6})");
    TraceDigest split;
    split.Add(R"({"frame":1,)");
    split.Add(R"("distance":12.5})");
    EXPECT_NE(pinned.Value(), changed.Value());
    EXPECT_NE(pinned.Value(), split.Value());
}

} // namespace
} // namespace dw
