#pragma once
/// Whether this build may start threads. The web build without cross-origin isolation has no
/// threads at all: work that would go to a helper thread runs on the calling thread instead
/// (the painter's bands, the sound bank, the services' callback threads).

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace engine
