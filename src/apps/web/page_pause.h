#pragma once

namespace dw {

/// Pauses a running run while the page cannot be played: hidden (another tab,
/// the phone's home screen, a locked screen) or held upright behind the
/// "turn your phone" hint. When the page can be played again it resumes the
/// run, but only a run that it paused itself.
class PagePause {
  public:
    /// Call before each frame and whenever the page's visibility changes.
    void Update(bool playable);
    bool PausedByPage() const { return pausedByPage_; }

  private:
    bool pausedByPage_ = false;
};

} // namespace dw
