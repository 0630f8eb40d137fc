#include "backend/web/local_storage.h"

#include <emscripten.h>
#include <string>

namespace dw {

namespace {

// Reading window.localStorage itself throws where the storage is switched off, so every call catches.
// A text crosses into the game in two calls: its length (-1: none, -2: the read failed), then its bytes.
// The reason of the latest failure is kept on the module for ProblemText.
// The scripts are kept out of clang-format, whose C++ rules would break them (`===` into `== =`).
// clang-format off

EM_JS(int, dw_local_storage_length, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        Module.localStorageText = text;
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (error) {
        Module.localStorageProblem = String(error);
        return -2;
    }
});

EM_JS(void, dw_local_storage_copy, (char* out, int capacity), {
    stringToUTF8(Module.localStorageText || "", out, capacity);
    Module.localStorageText = null;
});

EM_JS(int, dw_local_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (error) {
        Module.localStorageProblem = String(error);
        return 0;
    }
});

EM_JS(void, dw_local_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (error) {
        Module.localStorageProblem = String(error);
    }
});

EM_JS(int, dw_local_storage_problem_length, (), { return lengthBytesUTF8(Module.localStorageProblem || ""); });

EM_JS(void, dw_local_storage_problem_copy, (char* out, int capacity), {
    stringToUTF8(Module.localStorageProblem || "", out, capacity);
});
// clang-format on

/// Copies a text of `length` bytes out of the page with `copy`, which writes it and its closing zero.
template <class Copy> std::string TextFromPage(int length, Copy copy) {
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    copy(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string ProblemText() {
    return TextFromPage(dw_local_storage_problem_length(), dw_local_storage_problem_copy);
}

} // namespace

std::optional<std::string> LocalStorage::Read(const std::string& key, std::string& problem) {
    const int length = dw_local_storage_length(key.c_str());
    if (length == -2) {
        problem = ProblemText();
    }
    if (length < 0) {
        return std::nullopt;
    }
    return TextFromPage(length, dw_local_storage_copy);
}

bool LocalStorage::Write(const std::string& key, const std::string& text, std::string& problem) {
    if (dw_local_storage_write(key.c_str(), text.c_str()) != 0) {
        return true;
    }
    problem = ProblemText();
    return false;
}

void LocalStorage::Remove(const std::string& key) {
    dw_local_storage_remove(key.c_str());
}

} // namespace dw
