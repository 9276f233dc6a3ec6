// What the commands of the host-file roads share: choosing the company
// worked on, and reporting how an operation of those roads ended.
#pragma once

#include "app/Command.h"
#include "hostfiles/Prelievo.h"
#include "warehouse/ParametriDwh.h"

#include <string>

namespace kaldu::app {

// Starts the application object (the data side of start-up); false
// (reported with the engine's number and text) when the companies could not
// be read, as on a data root whose configuration database cannot be opened:
// then no company can be told configured or not.
bool AvviaApplicazione(CommandContext& ctx);

// Sets the company being worked on; false (reported) when the start-up
// failed or the company is not configured. Every command and window that
// takes --company refuses an unknown company here, in one form.
bool ScegliAzienda(CommandContext& ctx, const std::string& azienda);
// The same for a company that may not be given: then the application's
// current company (from the settings), when there is one.
bool ScegliAziendaOCorrente(CommandContext& ctx, const std::string& azienda);

// Why a link parameter file could not be read, in the command line's words;
// `motivo`, when reading said what stands in the way, is that reason.
std::string TestoParametri(warehouse::EsitoLetturaParametri esito, const std::string& motivo = "");

// Prints "<command>: <state>" and, unless done, the state and its reason on
// stderr; the exit status: 0 when done, else 1.
int RiportaEsito(CommandContext& ctx, hostfiles::Stato stato, const std::string& motivo);

}  // namespace kaldu::app
