#pragma once

#include <functional>

class App;

// The program's whole run: the framework, the file type, the application object with its menu bar and
// bindings, the default window; then the event loop, and the release of the module-level values after
// it. App's Open runs before the main window's Open. `beforeLoop` runs once everything exists, just
// before the loop starts (the start-up benchmark hooks in there). Returns the exit code.
int RunProgram(int& argc, char** argv, const std::function<void(App&)>& beforeLoop = {});
