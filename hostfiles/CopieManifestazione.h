// Copies from an earlier event's archive of the company AziendaSelezionata
// (the company folder, "\Manif", the event code and "\vorsep.mdb"):
//
//   CopiaNuoviClientiManifestazione  the customers entered at the event
//                                    before the latest one (sub-account
//                                    beginning with "n") added to Clienti
//   CopiaTemiManifestazione          that event's themes added to Temi
//   ImportaDaManifestazionePrecedente the whole company database replaced
//                                    by the chosen event's copy, without its
//                                    fair orders, and the company's
//                                    participations in the current event
//                                    made those it had in that event
//
// Nothing is written for a company whose environment rebuild was
// interrupted (its database is in the backup the refusal names), and
// nothing but a plain file is opened as the archive. The company database
// follows the rule of every file put in place (platform::replacementTarget):
// a folder, a pipe, a read-only file or a link out of the data root there
// is refused, said as such, before anything is written; through a link
// inside the root, the file it names is replaced.
//
// The earlier event's archive is only read. The two copies add rows in one
// transaction of the company database, by the columns source and
// destination share (worked out once per copy); a row the destination
// refuses (a key already there, a value it cannot take) is skipped and
// counted.
//
// The whole-event import checks that the archive is a database holding the
// tables the import works on (the fair orders, which it empties; a missing
// one is named), copies it through SQLite to a temporary file beside the
// company database, makes there, empty, every other table of the template
// the archive lacks (an archive made from a replica holds only the
// replicated tables), empties the fair order tables of that copy, and then, in one
// transaction of the configuration database, rewrites the participations
// and renames the copy into place while nobody has the company database
// open; the transaction commits only once the copy is in place (and a
// commit that fails puts the old database back). Any failure leaves the
// company database and the participations as they were, and every failure
// is reported. The two files cannot change in one step: a process killed
// between the rename and the commit leaves the new database whole with the
// old participations, which a second import sets right.
#pragma once

#include "hostfiles/Prelievo.h"

#include <cstdint>
#include <string>

namespace kaldu::hostfiles {

struct EsitoCopia {
    Stato stato = Stato::Fallito;
    std::string motivo;
    std::int64_t copiate = 0;    // rows added
    std::int64_t rifiutate = 0;  // rows the destination refused
    bool ok() const noexcept { return stato == Stato::Fatto; }
};

EsitoCopia CopiaNuoviClientiManifestazione();
EsitoCopia CopiaTemiManifestazione();
// Indice: the earlier event's position in Manifestazioni, from 1; below 1
// nothing happens (cancelled, no box).
EsitoCopia ImportaDaManifestazionePrecedente(std::int16_t Indice);

}  // namespace kaldu::hostfiles
