// The process-wide current user-interface services.
#include "platform/UiServices.h"

#include <atomic>

namespace kaldu::platform {

namespace {

std::atomic<UiServices*> current{nullptr};

UiServices& builtIn() {
    static RecordingUiServices services;
    return services;
}

}  // namespace

UiServices& uiServices() {
    UiServices* s = current.load();
    return s ? *s : builtIn();
}

UiServices* setUiServices(UiServices* services) {
    return current.exchange(services);
}

}  // namespace kaldu::platform
