#pragma once

#include <string>

namespace dw {

/// A fresh, empty folder under the system's temporary directory, removed with
/// everything in it when this object goes.
class TempFolder {
  public:
    /// Creates the folder; throws SimError when it cannot.
    explicit TempFolder(const std::string& prefix = "deepwake-sim");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

} // namespace dw
