#pragma once

#include "platform/text_storage.h"

namespace dw {

/// The browser's local storage (window.localStorage) of the page's site. A browser with its storage
/// switched off (a private window, a site whose data is blocked) refuses every read and write with the
/// browser's own reason, as does a full storage.
class LocalStorage final : public TextStorage {
  public:
    std::string Describe() const override { return "the browser's local storage"; }
    std::optional<std::string> Read(const std::string& key, std::string& problem) override;
    bool Write(const std::string& key, const std::string& text, std::string& problem) override;
    void Remove(const std::string& key) override;
};

} // namespace dw
