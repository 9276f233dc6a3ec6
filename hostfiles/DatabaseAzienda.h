// The company database of AziendaSelezionata: where it lies and how a
// missing one is made from the empty template "c:\windows\vorsep.mdb".
//
// A missing database is copied from the template to a temporary file
// beside it and linked into place only while no file of that name exists,
// so a road never replaces a database another station has just made and
// is filling.
#pragma once

#include <filesystem>
#include <string>

namespace kaldu::hostfiles {

// Copies the template to `target` unless a file of that name exists; true
// when this call made the file. kaldu::Error when the template cannot be
// read or the copy cannot be written.
bool CreaDatabaseAziendaSeManca(const std::filesystem::path& target);

// The company folder: the data folder, "\Azienda" and the company code
// trimmed (a Windows path); kaldu::Error 5 for a code that cannot name a
// folder.
std::string PercorsoCartellaAzienda(const std::string& azienda);

}  // namespace kaldu::hostfiles
