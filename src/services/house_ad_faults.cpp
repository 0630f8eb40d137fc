/*
 * Turns a comma-separated list of fault names into flags and back. Both directions walk one table
 * that pairs a name with its member, so they agree on spelling, and a written list follows the
 * table's order whatever order was parsed.
 */
#include "services/house_ad_faults.h"

#include <array>
#include <utility>

namespace dw {

namespace {

using FaultFlag = bool HouseAdFaults::*;

// A new fault needs a row here, a larger array size and its name in kNames, which the error text
// quotes.
constexpr std::array<std::pair<std::string_view, FaultFlag>, 5> kFaults{{
    {"no-fill", &HouseAdFaults::noFill},
    {"load-error", &HouseAdFaults::loadError},
    {"show-error", &HouseAdFaults::showError},
    {"close-early", &HouseAdFaults::closeEarly},
    {"slow-load", &HouseAdFaults::slowLoad},
}};

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<HouseAdFaults> HouseAdFaults::Parse(std::string_view list, std::string* error) {
    HouseAdFaults faults;
    // "none" counts only as the whole list; beside other names it is refused as unknown.
    if (Trimmed(list).empty() || Trimmed(list) == "none") {
        return faults;
    }
    std::size_t start = 0;
    // The <= lets an empty last piece be checked: "no-fill," has 8 characters, so the second pass
    // starts at 8, finds an empty name and the parse fails.
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        const std::string_view name = Trimmed(list.substr(start, end - start));
        bool known = false;
        for (const auto& [faultName, flag] : kFaults) {
            if (name == faultName) {
                faults.*flag = true;
                known = true;
            }
        }
        if (!known) {
            if (error != nullptr) {
                *error = "unknown ad fault '" + std::string(name) + "' (faults: " + kNames + ")";
            }
            return std::nullopt;
        }
        start = end + 1;
    }
    return faults;
}

std::string HouseAdFaults::ToString() const {
    std::string list;
    for (const auto& [name, flag] : kFaults) {
        if (this->*flag) {
            if (!list.empty()) {
                list += ',';
            }
            list.append(name.data(), name.size());
        }
    }
    return list.empty() ? "none" : list;
}

} // namespace dw
