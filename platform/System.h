#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// Operating-system queries. Linux has no Gestalt: the version query answers the code of a system that
// has a dock tile and window toolbars, which this layer provides. Tests replace the answer.
class System {
public:
    // The "sysv" selector answers 0x1040; other selectors fail. Returns false when the query fails.
    static bool Gestalt(const QString& selector, std::int32_t& result);

    // Replaces the version answer: a code, or std::nullopt for a failing query. Reset() restores it.
    static void SetVersionAnswer(std::optional<std::int32_t> code);
    static void ResetVersionAnswer();

    // The system beep; counted so tests can see it.
    static void Beep();
    static int BeepCount();

    // Framework tick counter (1/60 s).
    static std::int64_t Ticks();
};

} // namespace platform
