#pragma once
/// C++20 coroutines under one name on every compiler we build with. libc++ 13 (the web build's
/// standard library) still has them only as <experimental/coroutine>; its types are mapped
/// into std here, so the engine says std::coroutine_handle everywhere.

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
