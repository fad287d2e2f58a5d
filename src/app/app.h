#pragma once
/// The hoopfall program: command line, start-up, the frame loop, shutdown.

namespace app {

/// Parses the command line and runs the game (windowed, headless or a script). Returns the
/// process exit code: 0 ok, 1 a scenario expectation failed, 64 bad command line or script.
int Main(int argc, char** argv);

}  // namespace app
