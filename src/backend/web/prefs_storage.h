#pragma once

#include "platform/save_writer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

/// Keeps the preferences folder in the browser's IndexedDB (emscripten's IDBFS, prefs_storage.js), so
/// saved progress survives a reload. The folder itself lives in the page's memory, where the store
/// writes it as anywhere else: it is filled from IndexedDB before the store opens it, and copied back
/// after every frame in which a save reached it, and whenever the page is hidden. A copy that fails is
/// reported and tried again with the next save; the progress stays in memory meanwhile. When IndexedDB
/// cannot be read the game starts without it and nothing is copied over it. One page of the site holds
/// the folder at a time; another waits until it is closed.
class PrefsStorage final : public SaveObserver {
  public:
    /// Starts filling `folder` from IndexedDB and returns at once.
    explicit PrefsStorage(const std::string& folder);

    /// True once the folder holds what IndexedDB kept (or IndexedDB could not be read): the store may
    /// open it.
    bool IsLoaded() const;

    void Queued(std::uint64_t /*seq*/, std::string_view /*bytes*/) override {}
    /// A save reached the folder (`ok`); it is copied once the frame is over.
    void Written(std::uint64_t seq, bool ok) override;

    /// After each frame: copies the folder to IndexedDB when a save reached it, its last good copy
    /// included (written after Written is told).
    void AfterFrame();

  private:
    bool saved_ = false;
};

} // namespace dw
