#include "app/DataFileImprint.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// The digest is for telling a file again, not for secrecy: a change that keeps the size and the time (an
// edit within the second, a file system that keeps times to two seconds) must show, and two heads share
// a digest by chance once in 2^128. Qt's hash of bytes takes about 0.03 s a gigabyte where the
// cryptographic digests take 1.5 to 3 s, and a start reads the whole head, however large.
constexpr qsizetype kBlock = 64 * 1024;

} // namespace

void DataFileImprint::Builder::mix(QByteArrayView block) {
    for (std::size_t& lane : lanes_) {
        lane = qHashBits(block.data(), static_cast<std::size_t>(block.size()), lane);
    }
}

void DataFileImprint::Builder::Add(QByteArrayView bytes) {
    size_ += bytes.size();
    if (!pending_.isEmpty()) {
        const qsizetype take = std::min(kBlock - pending_.size(), bytes.size());
        pending_.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (pending_.size() < kBlock) {
            return;
        }
        mix(pending_);
        pending_.clear();
    }
    for (; bytes.size() >= kBlock; bytes = bytes.sliced(kBlock)) {
        mix(bytes.first(kBlock));
    }
    pending_.append(bytes);
}

DataFileImprint DataFileImprint::Builder::Done() {
    mix(pending_);
    pending_.clear();
    DataFileImprint imprint;
    imprint.size_ = size_;
    imprint.digest_ = lanes_;
    return imprint;
}

DataFileImprint DataFileImprint::Of(QByteArrayView head) {
    Builder builder;
    builder.Add(head);
    return builder.Done();
}
