/*
 * Points XDG_CONFIG_HOME at the temporary folder, then restores the previous value or unsets it.
 */
#include "support/TempConfig.h"

#include <QStandardPaths>

namespace testsupport {

TempConfig::TempConfig() {
    // qgetenv cannot tell unset from empty.
    hadPrevious_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    previous_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

TempConfig::~TempConfig() {
    if (hadPrevious_) {
        qputenv("XDG_CONFIG_HOME", previous_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace testsupport
