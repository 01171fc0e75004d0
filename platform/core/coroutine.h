// The coroutine names the engine uses, in std on every toolchain we build with. The web toolchain's
// older standard library has them only in <experimental/coroutine>; this is the one place that knows.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
