// The wait for a locked database.
#include "model/AttesaDatabase.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/UiServices.h"
#include "platform/WaitNotice.h"

namespace kaldu::model {

namespace {

bool bloccato(const Error& e) {
    return e.number() == errnum::RecordLocked || e.number() == errnum::DatabaseLocked;
}

// The wait as the user sees it: the hourglass and the notice from its first
// failure to its end, whatever the end is.
class AttesaMostrata {
public:
    explicit AttesaMostrata(std::string testo) : testo_(std::move(testo)) {}
    ~AttesaMostrata() {
        if (!mostrata_)
            return;
        platform::waitNotice().done(testo_);
        platform::uiServices().setPointer(puntatorePrima_);
    }
    void mostra(std::int64_t trascorsiMs) {
        if (!mostrata_) {
            mostrata_ = true;
            puntatorePrima_ = platform::uiServices().pointer();
            platform::uiServices().setPointer(platform::POINTER_HOURGLASS);
        }
        platform::waitNotice().waiting(testo_, trascorsiMs);
    }

private:
    std::string testo_;
    bool mostrata_ = false;
    int puntatorePrima_ = platform::POINTER_DEFAULT;
};

}  // namespace

void AttendiDatabaseLibero(const std::string& cosa, const std::function<void()>& lavoro,
                           std::int64_t limiteMs) {
    auto& orologio = platform::currentClock();
    const std::int64_t inizio = orologio.steadyMs();
    AttesaMostrata attesa(cosa + ": database occupato da un altro processo, attendo");
    for (;;) {
        try {
            lavoro();
            return;
        } catch (const Error& e) {
            const std::int64_t trascorsi = orologio.steadyMs() - inizio;
            if (!bloccato(e) || trascorsi >= limiteMs)
                throw;
            attesa.mostra(trascorsi);
        }
        platform::uiServices().processPendingMessages();
        orologio.sleepMs(kPausaAttesaDatabaseMs);
    }
}

}  // namespace kaldu::model
