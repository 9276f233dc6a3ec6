// The whole write of a text, through interruptions.
#include "platform/Interrupted.h"

#include <unistd.h>

namespace kaldu::platform {

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = retryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;  // a write that takes nothing would never end
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace kaldu::platform
