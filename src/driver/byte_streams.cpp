/*
 * Carries bytes between a conversion and stdio streams or memory, one block at a time, and turns
 * stdio failures into errno values.
 */
#include "driver/byte_streams.h"

#include <cerrno>

namespace zade::driver {

std::string_view StreamSource::next_block(std::size_t most, int& error) {
    if (block_.size() < most) block_.resize(most);
    const std::size_t n = std::fread(block_.data(), 1, most, in_);
    // Bytes read before a failure are still handed on; only an empty read sets the error.
    if (n == 0 && std::ferror(in_)) error = errno != 0 ? errno : EIO;
    return std::string_view(block_.data(), n);
}

std::string_view BytesSource::next_block(std::size_t most, int& /*error*/) {
    const std::string_view block = bytes_.substr(at_, most);
    // Advancing by the block's real size keeps at_ within bytes_, so substr cannot throw.
    at_ += block.size();
    return block;
}

int StreamSink::write(std::string_view bytes) {
    errno = 0;
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), out_);
    if (n < bytes.size()) return errno != 0 ? errno : EIO;
    return 0;
}

int StreamSink::flush() {
    errno = 0;
    if (std::fflush(out_) == 0 && !std::ferror(out_)) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace zade::driver
