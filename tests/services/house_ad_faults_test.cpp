/*
 * Checks how a comma-separated list of ad fault names is parsed and written back, and how a wrong
 * name is refused.
 */
#include "services/house_ad_faults.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

TEST(HouseAdFaultsTest, ReadsListsOfFaultNames) {
    struct Case {
        const char* list;
        const char* read; // as ToString writes the faults back
    };
    // Spaces around names are dropped, and the output has a fixed order of its own: the last list
    // starts with close-early and comes back starting with no-fill.
    const Case cases[] = {
        {"", "none"},
        {"none", "none"},
        {"no-fill", "no-fill"},
        {" slow-load , show-error ", "show-error,slow-load"},
        {"close-early,load-error,no-fill,slow-load,show-error",
         "no-fill,load-error,show-error,close-early,slow-load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto faults = HouseAdFaults::Parse(c.list);
        ASSERT_TRUE(faults.has_value());
        EXPECT_EQ(faults->ToString(), c.read);
        EXPECT_EQ(HouseAdFaults::Parse(faults->ToString())->ToString(), c.read) << "reads back";
    }
}

TEST(HouseAdFaultsTest, AnUnknownNameIsRefusedWithTheNamesThereAre) {
    // One bad entry refuses the whole list, even beside good ones. An empty entry between commas
    // counts as bad, and a semicolon does not separate names.
    for (const char* list : {"no-fil", "no-fill,,slow-load", "all", "no-fill;slow-load"}) {
        SCOPED_TRACE(list);
        std::string error;
        EXPECT_FALSE(HouseAdFaults::Parse(list, &error).has_value());
        EXPECT_NE(error.find("unknown ad fault"), std::string::npos) << error;
        EXPECT_NE(error.find(HouseAdFaults::kNames), std::string::npos) << error;
    }
}

} // namespace
} // namespace dw
