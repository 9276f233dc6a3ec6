// The single instance of the shared state.
#include "core/Globals.h"

#include <strings.h>

namespace kaldu::core {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

namespace {
Globals& instance() {
    static Globals g;
    return g;
}
}  // namespace

Globals& G() {
    return instance();
}

void ResetGlobals() {
    // The application object's shutdown reads the globals, so it goes first,
    // while everything else is still in place.
    auto app = std::move(instance().ApplicazioneGlobale);
    app.reset();
    instance() = Globals{};
}

}  // namespace kaldu::core
