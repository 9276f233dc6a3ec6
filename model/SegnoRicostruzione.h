// The mark of a rebuild of the environment under way in a company folder
// (a SegnoCartella, model/SegnoCartella.h).
//
// The mark is made before the first file of the company folder is moved
// to the backup and names where they go; it is removed once the company
// has its new replica, or its files are back. A rebuild killed in between
// leaves a folder without its database (or with one nobody has checked):
// until a rebuild ends, every road that needs the company database refuses
// and says where the files are, and nothing makes a new company database
// in its place.
//
// Only a rebuild writes this mark, and one rebuild of a data folder runs at
// a time: the next one removes what a killed one left of its writing.
#pragma once

#include "model/SegnoCartella.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

class SegnoRicostruzione {
public:
    // Marks the rebuild of the company folder `cartella` (a host path)
    // under way, its files going to `copia` (a Windows path). The backup
    // folders named by an earlier mark left there are kept in the new one:
    // a run that takes over a killed one leaves those files where they are.
    // kaldu::Error when the mark cannot be made durable.
    SegnoRicostruzione(const std::filesystem::path& cartella, const std::string& copia);
    // Removes the mark: the company folder is whole again. kaldu::Error as
    // SegnoCartella::togli.
    void togli() { segno_->togli(); }

private:
    std::optional<SegnoCartella> segno_;
};

// Removes the temporary files that a rebuild killed while it wrote its mark
// left in the company folder `cartella` (a host path); gives how many. Only
// for a rebuild, holding the lock that lets one run at a time.
int RimuoviAvanziSegnoRicostruzione(const std::filesystem::path& cartella);

// The backup folders named by the rebuild mark of company `azienda`, when a
// rebuild of its environment was interrupted (or, seen from outside, is
// running); nullopt when there is none. An empty list when the mark cannot
// be read.
std::optional<std::vector<std::string>> RicostruzioneInterrotta(const std::string& azienda);
// The same for the company folder `cartella` (a host path).
std::optional<std::vector<std::string>> RicostruzioneInterrottaIn(const std::filesystem::path& cartella);

// One readable line on that rebuild, saying where the files are; empty
// when there is none.
std::string DescriviRicostruzioneInterrotta(const std::string& azienda);

// kaldu::Error 3024 (the company database is not there to read) with
// DescriviRicostruzioneInterrotta when a rebuild of the company's
// environment was interrupted; nothing otherwise. For every road that
// opens the company database, before it opens or makes it.
void RifiutaSeRicostruzioneInterrotta(const std::string& azienda);

}  // namespace kaldu::model
