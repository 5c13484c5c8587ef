// Any bytes as the data file: the reader neither crashes nor hangs, and what the writer makes of it is
// stable: reading that file and writing again gives the same bytes.
#include "app/App.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The defaults that the application sets before it reads the file, for everything the file holds.
void setDefaults(App& a) {
    a.gLanguage = 2;
    a.gVorwarnzeit = 20;
    a.gNachwarnzeit = 20;
    a.gNumberOfEntries = 0;
    a.gNumberOfMaxEntries = 400;
    a.gNumberOfFeiertage = 35;
    for (int i = 0; i <= a.gNumberOfMaxEntries && i < App::kEntrySlots; ++i) {
        if (a.gDaten[i] == nullptr) {
            a.gDaten[i] = std::make_unique<DatasetGeburtstag>();
        }
        *a.gDaten[i] = DatasetGeburtstag();
    }
    for (int i = 0; i < a.gNumberOfFeiertage && i < App::kHolidaySlots; ++i) {
        if (a.gFeiertag[i] == nullptr) {
            a.gFeiertag[i] = std::make_unique<DatasetFeiertag>();
        }
        *a.gFeiertag[i] = DatasetFeiertag();
    }
    a.gMainWindowWidth = 500;
    a.gMainWindowHeight = 190;
    a.gMainWindowX = 200;
    a.gMainWindowY = 160;
    a.gMainWindowFontSize = 12;
    a.gCalWindowX = 100;
    a.gCalWindowY = 120;
    a.gCalAutostart = false;
}

// One start-up's reading of `bytes` (holiday names set for the language read, as at start-up) and the
// file the following quit writes.
QByteArray startAndQuit(App& a, const QByteArray& bytes, bool* noKind) {
    setDefaults(a);
    a.ReadPreferencesBytes(bytes);
    a.InitFeiertageSprachbezogen();
    if (noKind != nullptr) {
        *noKind = false;
        for (int i = 0; i < a.gNumberOfEntries; ++i) {
            const DatasetGeburtstag& e = *a.gDaten[i];
            *noKind |= !e.JaehrlichWiederkehrend && !e.ZahnarztTermin && !e.ArztTermin;
        }
    }
    return a.PreferencesBytes();
}

[[noreturn]] void fail(const char* what, const QByteArray& first, const QByteArray& second) {
    std::fprintf(stderr, "%s\n--- first write (%lld bytes)\n%s\n--- second write (%lld bytes)\n%s\n", what,
                 static_cast<long long>(first.size()), first.constData(),
                 static_cast<long long>(second.size()), second.constData());
    std::abort();
}

App* theApp = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    theApp = new App(); // one for the whole run, like the program's
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bool noKind = false;
    const QByteArray first = startAndQuit(*theApp, input, &noKind);
    const QByteArray second = startAndQuit(*theApp, first, nullptr);
    // An entry of none of the three kinds (an unknown marker) is written with the empty marker, which
    // reads as yearly: it settles one quit later.
    if (!noKind && first != second) {
        fail("the written file changed when read and written again", first, second);
    }
    if (noKind) {
        const QByteArray third = startAndQuit(*theApp, second, nullptr);
        if (second != third) {
            fail("the file written twice changed when read and written again", second, third);
        }
    }
    return 0;
}
