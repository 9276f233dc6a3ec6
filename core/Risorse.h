// The string resources seen from the system's side: a resource by number
// (what VB's LoadResString gives), the message table the shell fills from
// them, and the number of an Italian text, which both the message box and
// the shell's translation look up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kaldu::core {

// The text of resource `numero`; nullopt when there is none.
std::optional<std::string> StringaRisorsa(int32_t numero);

// Fills TabellaMessaggi with every Italian resource (numbers 1 to 9999):
// text -> its number as text. Entries already there are kept. The shell
// calls it once at start, before the first message box.
void CaricaTabellaMessaggi();

// The resource number of an Italian text for language 1, looked up without
// regard to case in TabellaMessaggi, whose value counts as the number at its
// start (Val; a value that is no number counts as 0). nullopt when the text
// is not in the table (or there is no table yet).
std::optional<int32_t> NumeroInTabellaMessaggi(std::string_view testoItaliano);

// The same number looked up among the Italian resources themselves, for
// texts the table does not hold.
std::optional<int32_t> NumeroRisorsaItaliana(std::string_view testoItaliano);

}  // namespace kaldu::core
