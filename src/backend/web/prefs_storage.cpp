/*
 * Hands the folder's loading and copying to the script, gathering a frame's successful writes into
 * one copy request.
 */
#include "backend/web/prefs_storage.h"

namespace dw {

// prefs_storage.js
extern "C" {
void dw_prefs_storage_load(const char* folder);
int dw_prefs_storage_is_loaded();
void dw_prefs_storage_saved();
}

PrefsStorage::PrefsStorage(const std::string& folder) {
    dw_prefs_storage_load(folder.c_str());
}

bool PrefsStorage::IsLoaded() const {
    return dw_prefs_storage_is_loaded() != 0;
}

void PrefsStorage::Written(std::uint64_t /*seq*/, bool ok) {
    // A failed write does not cancel an earlier success.
    saved_ = saved_ || ok;
}

void PrefsStorage::AfterFrame() {
    if (saved_) {
        saved_ = false;
        dw_prefs_storage_saved();
    }
}

} // namespace dw
