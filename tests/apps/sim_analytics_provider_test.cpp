/*
 * Drives the simulated analytics provider through 100 frames and notes in which frame its check
 * succeeds, for checks started before, in and after the ready frame.
 */
#include "apps/sim/sim_analytics_provider.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(SimAnalyticsProviderTest, TheCheckSucceedsInItsReadyFrameOrAtOnceWhenStartedAsLate) {
    const struct {
        std::uint64_t readyFrame;
        std::uint64_t startedIn; // the frame running as the check starts; 0: before the first
        std::uint64_t succeededIn;
    } cases[] = {
        {60, 1, 60}, {3, 0, 3}, {1, 1, 1}, {5, 5, 5}, {5, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ready " << c.readyFrame << ", started in " << c.startedIn);
        SimAnalyticsProvider provider(c.readyFrame);
        std::uint64_t frame = 0;
        std::uint64_t succeededIn = 0;
        // The callback reads `frame` by reference, so it records the frame running when it is
        // called. Zero stands for no answer yet.
        const auto start = [&] {
            provider.CheckAndFixDependenciesAsync([&](AnalyticsStatus status) {
                EXPECT_EQ(status, AnalyticsStatus::Available);
                EXPECT_EQ(succeededIn, 0u) << "answered twice";
                succeededIn = frame;
            });
        };
        if (c.startedIn == 0) {
            start();
        }
        for (frame = 1; frame <= 100; ++frame) {
            // Runs before the check starts, so in case {5, 5, 5} the provider is already ready and
            // answers at once.
            provider.BeforeFrame(frame);
            if (frame == c.startedIn) {
                start();
            }
        }
        EXPECT_EQ(succeededIn, c.succeededIn);
    }
}

} // namespace
} // namespace dw
