// Stopwatches and waiting on the platform clock.
#include "core/Tempo.h"

#include "core/OnError.h"
#include "core/Vb.h"
#include "platform/Clock.h"
#include "platform/Regional.h"

namespace kaldu::core {

namespace {

int64_t inizioTempo = 0;  // the start mark of AvviaTempo

int64_t adesso() {
    return platform::currentClock().steadyMs();
}

// The separators of the regional settings in force; a separator that is not
// a single byte falls back to the Italian one.
NumberFormat formatoRegionale() {
    const platform::RegionalSettings r = platform::regionalSettings();
    NumberFormat nf;
    if (r.decimalSeparator.size() == 1)
        nf.decimal = r.decimalSeparator[0];
    if (r.thousandsSeparator.size() == 1)
        nf.thousands = r.thousandsSeparator[0];
    return nf;
}

}  // namespace

void AvviaTempo() {
    inizioTempo = adesso();
}

float TempoTrascorso() {
    return static_cast<float>(static_cast<double>(adesso() - inizioTempo) / 1000.0);
}

void Cronometro::inizio() {
    inizio_ = adesso();
}

void Cronometro::Fine() {
    fine_ = adesso();
}

std::string Cronometro::Durata() const {
    return Format(static_cast<double>(fine_ - inizio_), "##0,000", formatoRegionale());
}

void Attendi(int32_t millisecondi) {
    SkipOnError err;
    err.step([&] { platform::currentClock().sleepMs(millisecondi); });
}

}  // namespace kaldu::core
