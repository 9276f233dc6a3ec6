// What the commands of the host-file roads share: choosing the company
// worked on, and reporting how an operation of those roads ended.
#pragma once

#include "app/Command.h"
#include "hostfiles/Prelievo.h"

#include <string>

namespace kaldu::app {

// Sets the company being worked on; false (reported) when it is not configured.
bool ScegliAzienda(CommandContext& ctx, const std::string& azienda);
// The same for a company that may not be given: then the application's
// current company (from the settings), when there is one.
bool ScegliAziendaOCorrente(CommandContext& ctx, const std::string& azienda);

// Prints "<command>: <state>" and, unless done, the state and its reason on
// stderr; the exit status: 0 when done, else 1.
int RiportaEsito(CommandContext& ctx, hostfiles::Stato stato, const std::string& motivo);

}  // namespace kaldu::app
