// The default user-interface services, those of a program without windows.
#include "platform/UiServices.h"

namespace kaldu::platform {

template <> UiServices& defaultService<UiServices>() {
    static HeadlessUiServices services;
    return services;
}

}  // namespace kaldu::platform
