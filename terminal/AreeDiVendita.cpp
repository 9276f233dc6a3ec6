// The sales areas: AreeDiVendita of the terminal database rebuilt from the
// price-list headers of the event's collections in the company database
// open in DatabaseCorrente.
//
// Each distinct collection is read once (two participations naming one
// collection would otherwise offer its headers twice). With exactly one
// distinct collection code (a blank one counts) the rows are numbered in
// reading order; otherwise the headers sharing grouping, currency and unit
// of measure share one code across collections. The table is emptied and
// refilled in one transaction, and codes beyond three digits (rows of one
// collection, or groups after the regrouping) are refused with the old
// areas kept; so are the headers of a collection that could not be read.
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "platform/Error.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/NumeraAree.h"
#include "terminal/Terminale.h"

#include <algorithm>

namespace kaldu::terminal {

namespace {

std::string Codice(std::int64_t n) {
    return core::Format(double(n), "000");
}

// The distinct collections of the event's participations, in order; codes
// compared without regard to case and surrounding blanks. A blank code is
// one of them: it counts towards the regrouping, though it names no header.
std::vector<std::string> CollezioniDellEvento() {
    std::vector<std::string> collezioni;
    auto evento = model::Applicazione().Manifestazione();
    auto partecipazioni = evento ? evento->AziendeManifestazione() : nullptr;
    if (!partecipazioni)
        return collezioni;
    for (const auto& p : *partecipazioni) {
        const std::string c = core::Trim(p->collezione);
        if (std::none_of(collezioni.begin(), collezioni.end(),
                         [&](const std::string& x) { return core::UCase(x) == core::UCase(c); }))
            collezioni.push_back(c);
    }
    return collezioni;
}

storage::Value Testo(const storage::Value& v) {
    return v.isNull() ? storage::Value() : storage::Value(v.toText());
}

void Rifiuta(Esito& esito, const std::string& motivo) {
    esito.errore(motivo);
    core::Messaggio(motivo, 4096);
}

}  // namespace

Esito CreaAreeDiVendita() {
    Esito esito;
    if (core::Shell().ContaAziende() > 1) {
        esito.eseguito = false;
        return esito;
    }
    auto& g = core::G();
    const std::string azienda = core::Trim(g.AziendaSelezionata);
    const std::vector<std::string> collezioni = CollezioniDellEvento();

    // The headers first, from the company database: nothing is emptied
    // before the rows that replace it are in hand.
    struct Riga {
        std::vector<storage::Value>
            valori;  // Collezione, Raggr, Divisa, Um, Scelta_coll, Descr_Raggr, Descrizione
    };
    std::vector<Riga> righe;
    for (const auto& collezione : collezioni) {
        if (collezione.empty())
            continue;
        try {
            if (!g.DatabaseCorrente)
                throw Error(errnum::InvalidProcedureCall, "no company database is open");
            auto rs = g.DatabaseCorrente->openQuery(
                // The headers in the order they were loaded: with one collection
                // that order gives the codes, and it must not change with the
                // index the look-up happens to use.
                "SELECT cod_list, Raggr, Divisa, Um, Scelta_coll, desc_raggr FROM Testata_Listini WHERE " +
                    storage::codeEquals("cod_list", 1) + " ORDER BY rowid",
                {storage::codeValue(collezione)});
            for (; !rs.eof(); rs.moveNext()) {
                Riga r;
                for (int i = 0; i < 6; ++i)
                    r.valori.push_back(Testo(rs.field(i)));
                const auto& desc = rs.field(5);
                r.valori.push_back(desc.isNull() ? storage::Value()
                                                 : storage::Value(core::Left(core::Trim(desc.toText()), 11)));
                righe.push_back(std::move(r));
            }
        } catch (const Error& e) {
            esito.errore("collection " + collezione + ": headers not read: " + e.what());
        }
    }
    // Areas rebuilt from the headers that could be read would lose those of
    // the collections that could not: the stored areas stay.
    if (!esito.ok) {
        esito.errore("sales areas not stored, the old ones kept");
        return esito;
    }
    // With several collections the codes are those of the groups, counted
    // after the regrouping below; with one, each row keeps its own.
    const bool raggruppa = collezioni.size() != 1;
    if (!raggruppa && righe.size() > std::size_t(CODICE_AREA_MASSIMO)) {
        Rifiuta(esito, "Aree di vendita non create: " + std::to_string(righe.size()) +
                           " listini superano i 999 codici disponibili.");
        return esito;
    }

    // A terminal database another station holds is waited for; each try
    // is one transaction, undone whole when it fails.
    std::int64_t gruppiOltre = 0;
    try {
        model::AttendiDatabaseLibero("Aree di Vendita", [&] {
            auto db = ApriTerminale();
            g.DatabaseTerminale = db;
            storage::Transaction t(*db);
            db->execute("DELETE FROM AreeDiVendita");
            auto ins =
                db->prepare("INSERT INTO AreeDiVendita (Azienda, Codice, Collezione, Raggr, Divisa, Um, "
                            "Scelta_coll, Descr_Raggr, "
                            "Descrizione) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            std::int64_t n = 0;
            for (const auto& r : righe) {
                ins.bind(1, storage::Value(azienda));
                ++n;
                ins.bind(2, raggruppa ? storage::Value() : storage::Value(Codice(n)));
                for (int i = 0; i < 7; ++i)
                    ins.bind(3 + i, r.valori[std::size_t(i)]);
                ins.execute();
            }
            if (raggruppa) {
                const std::int64_t gruppi = NumeraAree(*db, false);
                if (gruppi > CODICE_AREA_MASSIMO) {
                    gruppiOltre = gruppi;
                    return;  // the transaction rolls back: the old areas stay
                }
            }
            t.commit();
            esito.righe = std::int64_t(righe.size());
        });
    } catch (const Error& e) {
        esito.errore(std::string("sales areas not stored: ") + e.what());
    }
    if (gruppiOltre > 0)
        Rifiuta(esito, "Aree di vendita non create: " + std::to_string(gruppiOltre) +
                           " gruppi superano i 999 codici disponibili.");
    if (g.DatabaseTerminale)
        g.DatabaseTerminale->close();
    g.DatabaseTerminale.reset();
    g.TabellaCorrente.reset();
    return esito;
}

}  // namespace kaldu::terminal
