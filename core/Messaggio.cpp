// The system's message box: translation, title and style arithmetic.
#include "core/Messaggio.h"

#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Risorse.h"
#include "core/Shell.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>

namespace kaldu::core {

// Shows a message in the user's language, each stage running as its own step: a failed lookup
// leaves the caller's text, a failed title stays empty, and the box is still attempted. The result
// is 0 when the box itself fails.
int Messaggio(const std::string& Testo, std::optional<int> Pulsanti) {
    SkipOnError err;
    auto& tabella = G().TabellaMessaggi;
    if (!tabella)
        tabella = std::make_shared<std::map<std::string, std::string, CaseInsensitiveLess>>();

    std::string testo = Testo;
    err.step([&] {
        const auto numero = NumeroInTabellaMessaggi(Testo);
        if (!numero)
            return;
        // Language 1 gives the table's number itself; language 2 with number 15 gives 20000 + 15 -
        // 10000 = 10015. A result outside 32 bits keeps the caller's text.
        const int64_t risorsa = int64_t{G().LinguaCorrente} * 10000 + *numero - 10000;
        if (risorsa < std::numeric_limits<int32_t>::min() || risorsa > std::numeric_limits<int32_t>::max())
            return;
        if (auto tradotto = StringaRisorsa(static_cast<int32_t>(risorsa)))
            testo = std::move(*tradotto);
    });

    std::string titolo;
    err.step([&] { titolo = Shell().Traduci(kTitoloApplicazione); });

    const int64_t stile = Pulsanti ? int64_t{*Pulsanti} + platform::MB_DEFBUTTON2 + platform::MB_SYSTEMMODAL
                                   : int64_t{platform::MB_SYSTEMMODAL};
    // Pulsanti 4 gives 4 + 256 + 4096 = 4356; only values near the int maximum stop here.
    if (stile > std::numeric_limits<int>::max())
        return 0;  // VB's overflow: no box

    int risposta = 0;
    err.step([&] { risposta = platform::showMessageBox(testo, titolo, static_cast<int>(stile)); });
    return risposta;
}

}  // namespace kaldu::core
