#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dw {

/// Faults the house ad provider can be told to make, for tests and trials.
struct HouseAdFaults {
    /// Every load ends without an ad ("no fill").
    bool noFill = false;
    /// Every load ends with an error.
    bool loadError = false;
    /// A loaded ad fails when it is shown.
    bool showError = false;
    /// A rewarded clip closes itself halfway, before its reward.
    bool closeEarly = false;
    /// Loads take many seconds instead of one.
    bool slowLoad = false;

    /// The fault names, as lists spell them.
    static constexpr const char* kNames = "no-fill, load-error, show-error, close-early, slow-load";

    /// Parses a comma-separated list of fault names ("no-fill,slow-load"); an empty list or "none" is no
    /// fault. Unset, with `error` saying which name is unknown, when a name is not a fault.
    static std::optional<HouseAdFaults> Parse(std::string_view list, std::string* error = nullptr);
    /// The list that Parse reads back as these faults; "none" when there are none.
    std::string ToString() const;
};

} // namespace dw
