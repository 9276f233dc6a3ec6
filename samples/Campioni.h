// The sample host files of company 01: a small, consistent set for both
// import kinds, made from the host-file layouts (hostfiles/Layouts.h) so
// that every field sits where the loaders read it, in Windows-1252 as the
// host writes them. `kaldu setup-sample` configures the company, lines,
// event and collections these files name.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kaldu::samples {

// File name -> bytes, "ditta" included.
std::map<std::string, std::string> CampioniHost();

// Writes every file into `cartella` (made when missing).
void ScriviCampioni(const std::filesystem::path& cartella);

}  // namespace kaldu::samples
