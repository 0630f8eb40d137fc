#pragma once

// One place that finds the coroutine support library: the standard header on
// current toolchains, the experimental one on older libc++ (the browser build).
#if __has_include(<coroutine>)
#include <coroutine>
namespace dw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace dw::coro
#else
#include <experimental/coroutine>
namespace dw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace dw::coro
#endif
