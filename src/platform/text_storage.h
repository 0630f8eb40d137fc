#pragma once

#include <optional>
#include <string>

namespace dw {

/// A place that keeps texts under names and answers at once, such as the browser's local storage.
class TextStorage {
  public:
    virtual ~TextStorage() = default;
    /// What the storage is, for messages ("the browser's local storage").
    virtual std::string Describe() const = 0;
    /// The text kept under `key`; nothing when there is none, or when the storage cannot be read
    /// (then `problem` says why).
    virtual std::optional<std::string> Read(const std::string& key, std::string& problem) = 0;
    /// Keeps `text` under `key`, replacing what was there. False, with `problem` saying why, when the
    /// storage refuses: switched off, or full.
    virtual bool Write(const std::string& key, const std::string& text, std::string& problem) = 0;
    /// Forgets what is kept under `key`; nothing happens when there is nothing.
    virtual void Remove(const std::string& key) = 0;
};

} // namespace dw
