// The message box of the whole system. The Italian text is looked up in
// TabellaMessaggi and shown in the user-interface language (string resource
// LinguaCorrente * 10000 + number - 10000); the box is always titled with the
// shell's translation of "Vedadudi Zezave" and made system modal.
#pragma once

#include <optional>
#include <string>

namespace kaldu::core {

// The application's name: the title of every Messaggio box (translated) and
// of the plain boxes that show no title of their own (as it stands).
inline constexpr const char* kTitoloApplicazione = "Vedadudi Zezave";

// Shows `Testo` and returns the button pressed (platform::IDOK ... IDNO), or
// 0 when no box could be shown.
//
// Without `Pulsanti` the style is 4096 (system modal, OK only). With it the
// style is the arithmetic sum Pulsanti + 256 + 4096. Callers that pass a
// value already holding 4096 (4096, 4100, 4112) thus get 8192 (task modal)
// rather than a bit-wise combination; the boxes the users know come from
// that sum, so it is kept.
//
// A text found in the table whose resource is missing is shown as the
// caller gave it rather than as an empty box.
int Messaggio(const std::string& Testo, std::optional<int> Pulsanti = std::nullopt);

}  // namespace kaldu::core
