#include "app/App.h"
#include "app/Pictures.h"

// Pictures and the alert sound. The sound's audio object must go before the QApplication does.
void App::ReleaseResources() {
    PictureStore::Release();
}
