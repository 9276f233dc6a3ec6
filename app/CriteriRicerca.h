// The customer search's criteria as `kaldu search` and the found-customers
// window take them from the command line, and the search run as the
// shell's search window runs it.
#pragma once

#include "app/Command.h"
#include "model/CSearchClient.h"

#include <string>

namespace kaldu::app {

// Reads one option of the search (--all, --initial, --name TEXT,
// --keyrag TEXT, --line L, --ipod CODE, --mastro M, --sotconto S,
// --company CODE) whose name `opt` was just taken from `a`; false for an
// unknown option, a UsageError for a missing or empty value.
bool LeggiCriterio(const std::string& opt, ArgReader& a, model::CSearchClient& criteri, std::string& azienda);

// At least one criterion is set.
bool HaCriteri(const model::CSearchClient& criteri);

// Makes `azienda` the company worked on and runs the search into
// RicercaClienteCorrente; false (reported on stderr) when the company is not
// configured or the search could not run. A search that found nobody is
// done: RicercaClienteCorrente then has no rows.
bool EseguiRicerca(CommandContext& ctx, const model::CSearchClient& criteri, const std::string& azienda);

}  // namespace kaldu::app
