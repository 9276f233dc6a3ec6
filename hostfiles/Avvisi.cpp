// The boxes of the host-file checks.
#include "hostfiles/Avvisi.h"

#include "core/Messaggio.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"

namespace kaldu::hostfiles {

namespace {

// The two flags share no bits, so adding them equals OR-ing them: 16 + 4096.
constexpr int kStileAvviso = platform::MB_ICONSTOP + platform::MB_SYSTEMMODAL;  // 4112

}  // namespace

std::string testoSemplice(const std::string& codice) {
    std::string s = codice;
    // The cast matters where char is signed: an accented letter's byte such as 0xE0 would be
    // negative and masked, but as 224 it stays, while a tab (9) becomes "?".
    for (char& c : s)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            c = '?';
    return s;
}

void mostraAvviso(const std::string& testo, const std::string& titolo) {
    platform::uiServices().setPointer(platform::POINTER_DEFAULT);
    platform::showMessageBox(testo, titolo, kStileAvviso);
}

// `file` must not be null, since a std::string is built from it.
void avvisaCampiRiempiti(const char* file) {
    platform::uiServices().setPointer(platform::POINTER_DEFAULT);
    core::Messaggio(std::string("Attenzione alcuni campi chiave del record ") + file +
                        " erano vuoti, sono stati riempiti con 'X'!!!",
                    kStileAvviso);
    // The hourglass stays on after the return, so the caller has to restore the pointer.
    platform::uiServices().setPointer(platform::POINTER_HOURGLASS);
}

}  // namespace kaldu::hostfiles
