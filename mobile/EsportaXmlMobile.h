// The mobile-app export: the master data of the mobile company written as
// "kaldu.xml" in the folder TMP of the data folder and copied to the
// export path of the settings (PercorsoEsportazioneXml).
//
// The file is built in a temporary file and renamed into place, and the
// copy at the export path is replaced the same way, so a reader (the mobile
// application's server) never sees a half-written file. The databases are
// read in one read transaction each. Two exports of one data folder do not
// overlap: the second is refused while the first runs.
//
// Of its failures the export shows only a wrong mobile company, in a
// message box (and the customers section its own error box); everything
// else that failed is in the report it returns, for the caller to show.
// An export in which anything failed (a database not read, a section ended
// early, a look-up) replaces nothing: the file at the export path stays as
// it was, and what was written is kept in TMP as "kaldu-incompleto.xml",
// never as "kaldu.xml". A table without rows is no failure: its section is
// empty, or, for the parameters, left out, and the file is whole. A company
// whose import or environment rebuild did not end is refused before
// anything is written, with that reason alone.
#pragma once

#include "mobile/Sezioni.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::mobile {

struct EsitoEsportazioneXml {
    bool aziendaErrata = false;  // the mobile company code was refused; nothing written
    // The file written in TMP (a Windows path), empty when none: the
    // export's own, or, when anything failed, the incomplete one kept for
    // inspection (nothing is published then).
    std::string file;
    std::int32_t NumeroElement = 0;
    std::string destinazione;  // where the copy went, empty when it did not
    // What failed: a database that could not be opened, a look-up, the
    // file that could not be written, the copy. The local file is kept when
    // only the copy failed.
    std::vector<std::string> errori;
    // Sections that an error ended early. An export with any of them, or
    // with any other failure, publishes nothing.
    std::vector<AvvisoSezione> avvisi;
    ConteggiXml conteggi;  // of the file written

    bool riuscito() const { return !aziendaErrata && errori.empty() && avvisi.empty(); }
};

// The code of the mobile company as the export accepts it: two characters,
// a number other than 0 at its start, and only letters, digits and blanks,
// since it becomes part of a folder name.
bool CodiceAziendaMobileValido(const std::string& codice);

// The progress of an export, for a caller that shows it: each section as
// it starts, numbered from 1 of `sezioni`.
class ProgressoEsportazione {
public:
    virtual ~ProgressoEsportazione() = default;
    virtual void sezione(std::string_view nome, int numero, int sezioni) = 0;
    virtual void fine() = 0;
};

EsitoEsportazioneXml EsportaXmlMobile(ProgressoEsportazione* progresso = nullptr);

}  // namespace kaldu::mobile
