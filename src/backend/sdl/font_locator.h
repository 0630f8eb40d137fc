#pragma once

#include <string>
#include <vector>

namespace dw {

/// Finds the font file the game writes its text with.
class FontLocator {
  public:
    /// Font files to try in order: the system's bold sans-serif font as
    /// fontconfig matches it, then DejaVu Sans (Debian's fonts-dejavu-core).
    /// Only files that exist are listed; the list is empty when there is none.
    static std::vector<std::string> Candidates();

  private:
    static std::string MatchWithFontconfig();
};

} // namespace dw
