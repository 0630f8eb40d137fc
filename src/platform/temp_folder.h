#pragma once

#include <string>

namespace dw {

/// A fresh, empty folder of its own, PREFIX-XXXXXX with a random suffix so that runs at the same
/// time never share one, removed with everything in it when this object goes (unless Keep() was
/// called). It is made under `base` when given, else under the system's temporary directory
/// ($TMPDIR, else /tmp).
class TempFolder {
  public:
    /// Creates the folder; throws std::runtime_error naming where and why when it cannot.
    explicit TempFolder(const std::string& prefix = "deepwake", const std::string& base = "");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    /// Leaves the folder and what is in it in place when this object goes.
    void Keep() { keep_ = true; }

  private:
    std::string path_;
    bool keep_ = false;
};

} // namespace dw
