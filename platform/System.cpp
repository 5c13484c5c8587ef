/*
 * Keeps process-wide statics, each made at first use: the version answer with its override, a beep
 * count and a tick clock.
 */
#include "platform/System.h"

#include <QApplication>
#include <QElapsedTimer>

namespace platform {

namespace {

constexpr std::int32_t kLinuxVersionAnswer = 0x1040;

struct VersionState {
    bool overridden = false;
    std::optional<std::int32_t> answer;
};

VersionState& versionState() {
    static VersionState state;
    return state;
}

int& beeps() {
    static int count = 0;
    return count;
}

} // namespace

bool System::Gestalt(const QString& selector, std::int32_t& result) {
    if (selector != QLatin1String("sysv")) {
        return false;
    }
    const VersionState& state = versionState();
    // Once overridden, an empty answer makes the query fail rather than fall back to the built-in
    // code.
    if (state.overridden) {
        if (!state.answer) {
            return false;
        }
        result = *state.answer;
        return true;
    }
    result = kLinuxVersionAnswer;
    return true;
}

void System::SetVersionAnswer(std::optional<std::int32_t> code) {
    versionState().overridden = true;
    versionState().answer = code;
}

void System::ResetVersionAnswer() {
    versionState() = VersionState{};
}

void System::Beep() {
    // The count rises even without a QApplication; only then is no sound made.
    ++beeps();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

int System::BeepCount() {
    return beeps();
}

std::int64_t System::Ticks() {
    static QElapsedTimer clock;
    // The clock starts at the first call, so ticks count from then: 1500 ms gives 90.
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed() * 60 / 1000;
}

} // namespace platform
