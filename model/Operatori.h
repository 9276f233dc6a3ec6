// The operators of the stand (table Operatori of the configuration
// database): read in code order, added, renamed and deleted one at a time,
// each change one statement with bound values.
//
// Configuration databases made before the table existed get it at start-up
// (AssicuraTabelleConfigurazione). Operatori is the template's newest
// table, so it alone tells an old database: when it is missing, every table
// of the template that the database lacks is added, in one transaction, and
// nothing else changes; a database that has it is not compared with the
// template at all.
#pragma once

#include <string>
#include <vector>

namespace kaldu::model {

struct Operatore {
    std::string Codice;
    std::string Nominativo;
};

std::vector<Operatore> LeggiOperatori();
// A code already stored is error 3022 and stores nothing.
void AggiungiOperatore(const std::string& codice, const std::string& nominativo);
// Error 3021 when no operator has the code.
void ModificaOperatore(const std::string& codice, const std::string& nominativo);
void EliminaOperatore(const std::string& codice);

// When the configuration database lacks Operatori, adds every table of the
// template that it lacks; the names of the tables made (none when
// Operatori was there).
std::vector<std::string> AssicuraTabelleConfigurazione();

}  // namespace kaldu::model
