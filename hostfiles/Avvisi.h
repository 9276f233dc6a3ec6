// The boxes the host-file checks show: a critical, system-modal box (style
// 4112) with the pointer back at the default, and the codes read from a
// file shown as plain text.
#pragma once

#include <string>

namespace kaldu::hostfiles {

// A code read from a file as it stands, its control characters (which
// would break the box's lines or drive a terminal) masked as "?".
std::string testoSemplice(const std::string& codice);

// Sets the default pointer and shows the box of a failed check.
void mostraAvviso(const std::string& testo, const std::string& titolo);

// After a load that filled blank key fields with "X": the default pointer,
// the warning through Messaggio, then the hourglass again.
void avvisaCampiRiempiti(const char* file);

}  // namespace kaldu::hostfiles
