#include "app/LineReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// The first of the bytes that end a field or a line in [begin, end), or end.
const char* findStop(const char* begin, const char* end, bool stopAtTab) {
    const auto first = [begin, &end](char c) {
        if (const void* at = std::memchr(begin, c, static_cast<std::size_t>(end - begin))) {
            end = static_cast<const char*>(at);
        }
    };
    first('\n');
    first('\r');
    if (stopAtTab) {
        first('\t');
    }
    return end;
}

} // namespace

LineReader::LineReader(QIODevice& device) : device_(device) {}

bool LineReader::fill() {
    if (pos_ < size_) {
        return true;
    }
    if (failed_) {
        return false;
    }
    FlushPassed(); // every byte of the buffer has been moved past
    if (buffer_.isEmpty()) {
        // A small file needs no large buffer.
        const qint64 known = device_.isSequential() ? kBufferSize : device_.bytesAvailable() + 1;
        buffer_.resize(std::clamp<qint64>(known, 256, kBufferSize));
    }
    const qint64 got = device_.read(buffer_.data(), buffer_.size());
    if (got < 0) {
        failed_ = true;
    }
    pos_ = 0;
    size_ = got > 0 ? got : 0;
    handedOn_ = 0;
    return size_ > 0;
}

void LineReader::FlushPassed() {
    if (passed_ && pos_ > handedOn_) {
        passed_(QByteArrayView(buffer_.constData() + handedOn_, pos_ - handedOn_));
    }
    handedOn_ = pos_;
}

bool LineReader::NextLine() {
    if (inLine_) {
        ReadRestOfLine([](QByteArrayView) { return false; });
    }
    if (!fill()) {
        return false;
    }
    if (afterCr_) {
        afterCr_ = false;
        if (buffer_[pos_] == '\n') {
            ++pos_;
            if (!fill()) {
                return false;
            }
        }
    }
    inLine_ = true;
    return true;
}

QByteArray LineReader::ReadToEnd() {
    FlushPassed();
    passed_ = nullptr;
    inLine_ = false;
    QByteArray rest;
    // A file says how much is left: room for it at once, not twice that while it grows.
    const qint64 known = device_.isSequential() ? 0 : device_.bytesAvailable();
    rest.reserve(static_cast<qsizetype>(std::max<qint64>(known, 0)) + (size_ - pos_));
    while (fill()) {
        rest.append(buffer_.constData() + pos_, size_ - pos_);
        pos_ = size_;
    }
    return rest;
}

bool LineReader::ReadField(const Take& take) {
    return read(take, true);
}

void LineReader::ReadRestOfLine(const Take& take) {
    read(take, false);
}

bool LineReader::passStop() {
    const char stop = buffer_[pos_++];
    if (stop == '\t') {
        return true;
    }
    inLine_ = false;
    afterCr_ = stop == '\r';
    return false;
}

bool LineReader::read(const Take& take, bool stopAtTab) {
    bool taking = true;
    while (inLine_ && fill()) {
        const char* data = buffer_.constData();
        const qsizetype end = findStop(data + pos_, data + size_, stopAtTab) - data;
        if (taking && end > pos_) {
            taking = take(QByteArrayView(data + pos_, end - pos_));
        }
        pos_ = end;
        if (end == size_) {
            continue; // the field goes on in the next buffer
        }
        if (passStop()) {
            return true;
        }
    }
    inLine_ = false;
    return false;
}
