// The handheld-terminal data: the operations the shell and the host-file
// import call.
//
//   CreaAreeDiVendita        AreeDiVendita of terminal.mdb from the price-list
//                            headers of the event's collections (DatabaseCorrente)
//   PreparaTerminalMdb       the terminal database refilled from the company
//                            databases of the active event, in one transaction;
//                            left as it was when a company database cannot be
//                            read or a company's import is under way
//   TrasferisciTerminalino   PreparaTerminalMdb and the end message
//   CaricaTerminalinoDenso   preparation, Denso files, transfer per terminal
//   CaricaTerminalinoSeriale preparation, serial-cradle files, transfer per terminal
//   LeggiPrezziListini       whether two collections of one company price
//                            one article under the same terms
//
// Each runs on skip-on-error terms (a failing step is skipped) but returns
// what failed, so that the command line and the windows can say so: nothing
// that failed passes for done. The terminal database is the file
// PercorsoApplicazione + "\terminal.mdb", made from its template there when
// missing. The terminal files lie in PercorsoApplicazione + "\TMP"; each is
// written to a temporary file and renamed into place, and none is replaced
// unless every file of the load could be made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::terminal {

// What an operation did and what it could not do.
struct Esito {
    bool ok = true;                   // false: something was refused or failed
    bool eseguito = true;             // false: the operation did nothing (refused at the start)
    std::vector<std::string> errori;  // one readable line per failure
    std::vector<std::string> file;    // terminal files written, in writing order
    std::int64_t righe = 0;           // rows written (areas, or records of the files)
    std::int64_t nulli = 0;           // fields without a value, written as blanks or 0
    int trasferimenti = 0;            // transfer rounds run (one per terminal)

    void errore(std::string testo) {
        ok = false;
        errori.push_back(std::move(testo));
    }
};

// The progress of the terminal database's preparation, for a caller that
// shows it: each company read, then each table filled, numbered from 1.
class ProgressoTerminale {
public:
    virtual ~ProgressoTerminale() = default;
    virtual void passo(std::string_view cosa, int numero, int totale) = 0;
    virtual void fine() = 0;
};

Esito CreaAreeDiVendita();
// Each without a progress shows none.
Esito PreparaTerminalMdb();
Esito PreparaTerminalMdb(ProgressoTerminale* progresso);
Esito TrasferisciTerminalino();
Esito TrasferisciTerminalino(ProgressoTerminale* progresso);
Esito CaricaTerminalinoDenso();
Esito CaricaTerminalinoDenso(ProgressoTerminale* progresso);
Esito CaricaTerminalinoSeriale();
Esito CaricaTerminalinoSeriale(ProgressoTerminale* progresso);

// Hands the files to the Denso transfer window; gives its result (0: sent).
std::int16_t InviaFileDenso(const std::string& cartella, const std::vector<std::string>& file);

struct EsitoSovrapposizione {
    bool sovrapposizione = false;
    std::string dettaglio;            // the company, article, collections and terms found
    int aziendeLette = 0;             // companies whose price rows were read
    std::vector<std::string> errori;  // companies that could not be read
};
EsitoSovrapposizione LeggiPrezziListini();

}  // namespace kaldu::terminal
