#pragma once

#include "app/DataFileImprint.h"
#include "app/Records.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What a data file says, read in full before any of it is applied, so that a file that cannot be read
// to its end changes nothing. Of the setting and holiday lines only what is used is kept: numbers are
// read as the bytes go by, and only the entries' names are kept whole, whatever their length. The entry
// lines beyond those the program holds are kept as they stand, to go back into the file unchanged.
struct DataFileContent {
    std::optional<std::int32_t> Vorwarnzeit;
    std::optional<std::int32_t> Nachwarnzeit;
    std::optional<std::int32_t> MainWindowX;
    std::optional<std::int32_t> CalWindowX;
    std::optional<std::int32_t> MainWindowY;
    std::optional<std::int32_t> CalWindowY;
    std::optional<std::int32_t> MainWindowWidth;
    std::optional<std::int32_t> MainWindowHeight;
    std::optional<std::int32_t> MainWindowFontSize; // already brought into range
    std::optional<std::int32_t> Language;
    std::optional<bool> CalAutostart;

    struct Holiday {
        bool Enabled = false;
        std::optional<QString> Name;
    };
    std::vector<Holiday> Holidays; // one for each holiday line present, in order
    std::vector<DatasetGeburtstag> Entries;
    // The lines after the last one read into Entries, byte for byte, and how many entries they hold.
    QByteArray EntriesBeyond;
    qint64 EntriesBeyondCount = 0;
    // The bytes read before EntriesBeyond (all of them when there is nothing beyond), to know the file
    // again.
    DataFileImprint Imprint;

    // Reads `holidays` holiday lines and at most `entries` entry lines. False when the device failed;
    // throws std::bad_alloc when memory runs out.
    bool Read(QIODevice& device, int holidays, int entries);
};
