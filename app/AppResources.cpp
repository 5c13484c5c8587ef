#include "app/App.h"

// Pictures and the alert sound.
void App::ReleaseResources() {}
