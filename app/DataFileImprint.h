#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstddef>
#include <initializer_list>

// What the program knows a data file to hold, so that it can tell the file again at the quit: the bytes
// before the entry lines it keeps beyond its own, by their number and digest. Those lines follow them in
// the file; the program holds them as they were read, and compares them byte for byte. Only the digest
// of the part before is kept, not its bytes: the names in it are held once, by the records.
class DataFileImprint {
public:
    DataFileImprint() = default; // none: no such file
    static DataFileImprint Of(QByteArrayView head);

    bool IsSet() const { return size_ >= 0; }
    qint64 HeadSize() const { return size_; }
    friend bool operator==(const DataFileImprint&, const DataFileImprint&) = default;

    // The imprint of bytes that come a piece at a time, however they are cut.
    class Builder {
    public:
        void Add(QByteArrayView bytes);
        DataFileImprint Done();

    private:
        void mix(QByteArrayView block);

        // The bytes are digested in blocks of a fixed size, so that where the pieces end does not matter.
        QByteArray pending_;
        std::array<std::size_t, 2> lanes_{0x243f6a8885a308d3u, 0x13198a2e03707344u};
        qint64 size_ = 0;
    };

private:
    qint64 size_ = -1;
    std::array<std::size_t, 2> digest_{};
};
