// The desktop services in force until the windowed program installs its own.
#include "platform/Desktop.h"

namespace kaldu::platform {

template <> Desktop& defaultService<Desktop>() {
    static HeadlessDesktop headless;
    return headless;
}

}  // namespace kaldu::platform
