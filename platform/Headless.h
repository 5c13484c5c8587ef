#pragma once

namespace platform {

// Whether the program runs on a platform without a desktop (offscreen, minimal, a bare frame buffer):
// there is no window manager to raise a window for and no tray can ever appear. Qt warns on stderr
// about both where they are asked for there.
bool HeadlessPlatform();

} // namespace platform
