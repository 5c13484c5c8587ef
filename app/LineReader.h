#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <functional>
#include <utility>

// Reads a text file line by line and each line field by field, a buffer at a time, so that nothing of
// a line needs to be held but what the caller keeps. Lines end with LF, CRLF or CR, so a file edited or
// copied on another system reads the same; a line end at the very end of the file starts no further
// line. Fields are separated by TAB.
class LineReader {
public:
    explicit LineReader(QIODevice& device);

    // Moves to the next line, past whatever is left of the current one; false at the end of the file.
    bool NextLine();

    // Hands the bytes of the current field to `take`, a piece at a time, until it returns false or the
    // field ends, and moves past the field and its TAB. Returns whether a TAB ended the field, that is,
    // whether another field follows on the line.
    using Take = std::function<bool(QByteArrayView piece)>;
    bool ReadField(const Take& take);
    // The same for the rest of the line, TABs included.
    void ReadRestOfLine(const Take& take);

    // Every byte from the start of the current line to the end of the file, as it stands; call it right
    // after NextLine.
    QByteArray ReadToEnd();

    // Hands every byte the reader has moved past to `passed`, in order, from now on up to the start of
    // what ReadToEnd returns, which it does not hand on. `FlushPassed` hands on what has been moved past
    // in the current buffer.
    using Passed = std::function<void(QByteArrayView bytes)>;
    void TellPassed(Passed passed) { passed_ = std::move(passed); }
    void FlushPassed();

    // Whether reading the device failed (rather than reaching its end).
    bool Failed() const { return failed_; }

private:
    // Makes sure the buffer holds unread bytes; false at the end of the file or on an error.
    bool fill();
    // Reads up to the first of `stops` or the line's end; true when it stopped at a TAB.
    bool read(const Take& take, bool stopAtTab);
    // Moves past the byte that ended a field (a TAB or a line end); true for a TAB.
    bool passStop();

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qsizetype size_ = 0;
    bool inLine_ = false;
    // The line ended with a CR: an LF right after it belongs to the same line end.
    bool afterCr_ = false;
    bool failed_ = false;
    Passed passed_;
    // The bytes of the buffer before this one have been handed to passed_.
    qsizetype handedOn_ = 0;
};
