// The company database of AziendaSelezionata: where it lies, how a missing
// one is made from the empty template "c:\windows\vorsep.mdb", and the
// sales areas rebuilt from it once it is filled.
//
// A missing database is copied from the template to a temporary file
// beside it and linked into place only while no file of that name exists,
// so a road never replaces a database another station has just made and
// is filling.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::hostfiles {

// Copies the template to `target` unless a file of that name exists; true
// when this call made the file. kaldu::Error when the template cannot be
// read or the copy cannot be written.
bool CreaDatabaseAziendaSeManca(const std::filesystem::path& target);

// The company folder: the data folder, "\Azienda" and the company code
// trimmed (a Windows path); kaldu::Error 5 for a code that cannot name a
// folder.
std::string PercorsoCartellaAzienda(const std::string& azienda);

// Has the terminal side rebuild the sales areas from the company database
// open in DatabaseCorrente: `scritte` gets the areas written (left as it is
// when the rebuild did nothing), `errori` what it could not do.
void RicostruisciAreeDiVendita(std::int64_t& scritte, std::vector<std::string>& errori);

}  // namespace kaldu::hostfiles
