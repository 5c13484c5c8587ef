#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One entry: a birthday (recurs every year) or an appointment. At most one of the three flags is set.
struct DatasetGeburtstag {
    std::int32_t Tag = 0;
    std::int32_t Monat = 0;
    std::int32_t Jahr = 0;
    QByteArray Name; // bytes in the system's text encoding, kept byte for byte
    bool JaehrlichWiederkehrend = false;
    bool ZahnarztTermin = false;
    bool ArztTermin = false;
};

// One holiday of the holiday table; its date is computed from the rules, never stored.
struct DatasetFeiertag {
    std::int32_t Tag = 0;
    std::int32_t Monat = 0;
    QString Name; // in the current language
    std::int32_t InternalIndex = 0;
    bool Enabled = true;
};
