#pragma once

// How GoogleTest prints the values of our types in a failure. Without these it prints them as bytes.
// Every test is compiled with this header included first, so that all of a suite's files print alike.

#include "platform/SingleInstance.h"

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace platform {

inline void PrintTo(LockFile::Result result, std::ostream* os) {
    switch (result) {
    case LockFile::Result::Locked:
        *os << "Locked";
        return;
    case LockFile::Result::Held:
        *os << "Held";
        return;
    case LockFile::Result::Failed:
        *os << "Failed";
        return;
    }
    *os << "Result(" << static_cast<int>(result) << ')';
}

inline void PrintTo(SingleInstance::Outcome outcome, std::ostream* os) {
    switch (outcome) {
    case SingleInstance::Outcome::Holder:
        *os << "Holder";
        return;
    case SingleInstance::Outcome::Unlocked:
        *os << "Unlocked";
        return;
    case SingleInstance::Outcome::CameForward:
        *os << "CameForward";
        return;
    case SingleInstance::Outcome::Unreachable:
        *os << "Unreachable";
        return;
    }
    *os << "Outcome(" << static_cast<int>(outcome) << ')';
}

} // namespace platform
