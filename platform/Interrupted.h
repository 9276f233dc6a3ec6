// System calls that a signal can break off. A signal caught while a call
// waits (a pipe or terminal that drains slowly, a lock taken in turn, a
// timer's tick) ends the call with EINTR, or a write with fewer bytes than
// asked; neither is the call's outcome. Every such call is made through
// retryInterrupted, and every write of a whole text through writeWhole, so
// that no caller mistakes an interruption for the end.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace kaldu::platform {

// Makes `call` (a system call returning -1 with errno on failure) again for
// as long as a signal interrupts it; gives its first other result, errno
// left as the call set it.
template <class Call> auto retryInterrupted(Call&& call) -> decltype(call()) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// Writes all of `bytes` to `fd`, going on after interrupted and partial
// writes; false (errno set) when a write fails.
bool writeWhole(int fd, std::string_view bytes);

}  // namespace kaldu::platform
