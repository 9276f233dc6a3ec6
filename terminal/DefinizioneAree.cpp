// The sales-area groups window's logic and the automatic grouping
// (DefinizioneAree.h).
//
// Values are compared the way the areas are numbered: leading and trailing
// blanks removed from both sides, letter case counting. The fields of a
// price list are read from its node, never parsed back out of its key.
#include "terminal/DefinizioneAree.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/NumeraAree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kaldu::terminal {

namespace {

// Both INSERT statements and the SELECT in LeggiAree build on this list, so its order fixes
// positions elsewhere: parameters 1 to 7 in the rebuild, 3 to 9 in Conferma, fields 2 to 8 when
// reading. Reordering it means changing those three places together.
constexpr const char* kColonneListino = "Azienda, Collezione, Raggr, Divisa, Um, Scelta_coll, Descr_Raggr";

// The identity of a price list in AreeDiVendita (the fields of index "Area").
std::string Identita(const ChiaveListino& l) {
    // The control character between the fields keeps neighbours from running together: "AB" + "C"
    // and "A" + "BC" stay different. Scelta_Coll and Descr_Raggr are not part of the identity, so
    // two headers that differ in those alone share it.
    return core::Trim(l.Azienda) + '\x1f' + core::Trim(l.Collezione) + '\x1f' + core::Trim(l.Raggr) + '\x1f' +
           core::Trim(l.Divisa) + '\x1f' + core::Trim(l.um);
}

// Company and collection are left out of the comparison, which is what lets Collocazione put lists
// of different companies or collections into one group.
bool StessaArea(const ChiaveListino& a, const ChiaveListino& b) {
    return UgualiSenzaSpazi(a.Raggr, b.Raggr) && UgualiSenzaSpazi(a.Divisa, b.Divisa) &&
           UgualiSenzaSpazi(a.um, b.um);
}

// The text of a price list in TV_AC.
std::string TestoListino(const ChiaveListino& l) {
    // With Raggr "R1", Divisa "EUR", um "MT" and description "Estate" this gives "R1 EUR/MT
    // Estate".
    return core::Trim(l.Raggr) + " " + core::Trim(l.Divisa) + "/" + core::Trim(l.um) + " " +
           core::Trim(l.Descr_Raggr);
}

// A group's text is its description, then " # CUR/UM" as this program
// writes it ("ESTATE # EUR/MT"). A stored description may hold a "#" of its
// own ("SALDI #2 # EUR/MT"): the text is split at its last " # ".
constexpr std::string_view kSeparatoreGruppo = " # ";

// Gives npos when the text has no separator; DescrizioneGruppo relies on substr taking the whole
// text then, and DivisaUmDelTesto tests for it.
std::size_t SeparatoreGruppo(const std::string& testo) {
    return testo.rfind(kSeparatoreGruppo);
}

// The description of a group: its text before the separator, trimmed; a
// text without one is the description whole.
std::string DescrizioneGruppo(const std::string& testo) {
    // The last separator counts, so "A # B # EUR/MT" gives "A # B".
    return core::Trim(testo.substr(0, SeparatoreGruppo(testo)));
}

// The currency and unit a group's text names after its separator.
bool DivisaUmDelTesto(const std::string& testo, std::string& divisa, std::string& um) {
    // The two output strings are written only on success, so a caller's values survive a false
    // result.
    const auto separatore = SeparatoreGruppo(testo);
    if (separatore == std::string::npos)
        return false;
    const std::string resto = testo.substr(separatore + kSeparatoreGruppo.size());
    const auto barra = resto.find('/');
    if (barra == std::string::npos)
        return false;
    // The split is at the first "/" after the separator: "EUR/MT" gives "EUR" and "MT". A blank
    // side still counts as success and comes back empty.
    divisa = core::Trim(resto.substr(0, barra));
    um = core::Trim(resto.substr(barra + 1));
    return true;
}

// A failed count is taken as a single company. The answer decides only whether the company name is
// added to a list's text, so it is not worth stopping the window for.
bool PiuAziende() {
    try {
        return core::Shell().ContaAziende() > 1;
    } catch (const Error&) {
        return false;
    }
}

std::string RagioneSociale(const std::string& codice) {
    // Empty when there is no company collection or the code is not in it; callers treat an empty
    // name as nothing to show.
    auto aziende = model::Applicazione().Aziende();
    auto a = aziende ? aziende->Item(core::Trim(codice)) : nullptr;
    return a ? core::Trim(a->RagioneSociale) : std::string();
}

// The text of a price list in TV_NEWAC: its collection, its text in TV_AC
// and, with several companies, its company's name.
std::string TestoFiglio(const ChiaveListino& l, const std::string& testo, bool piuAziende) {
    return core::Trim(l.Collezione) + " " + testo + " " +
           (piuAziende ? RagioneSociale(l.Azienda) : std::string());
}

// A null stays null and other values become text, so an absent header field is stored as null and
// not as an empty string.
storage::Value Testo(const storage::Value& v) {
    return v.isNull() ? storage::Value() : storage::Value(v.toText());
}

// The company databases of the event, each opened read-only once.
class DatabaseAziende {
public:
    std::shared_ptr<storage::Database> Apri(const std::string& codice, Esito& esito) {
        // The cache key is the upper-cased code, so "ab1" and "AB1" share one connection.
        const std::string chiave = core::UCase(codice);
        if (auto it = aperti_.find(chiave); it != aperti_.end())
            return it->second;
        std::shared_ptr<storage::Database> db;
        try {
            db = storage::Database::open(DatabaseAzienda(codice), {.readOnly = true});
        } catch (const Error& e) {
            esito.errore("company " + codice + ": database not read: " + e.what());
        }
        // A failed opening is kept too, as a null pointer: the error is reported once, and later
        // requests for the same company get null without a new attempt. Callers must test the
        // result.
        aperti_.emplace(chiave, db);
        return db;
    }

private:
    std::map<std::string, std::shared_ptr<storage::Database>> aperti_;
};

struct Partecipazione {
    std::string codice;      // trimmed, checked
    std::string collezione;  // trimmed, not blank
};

// Every participation of the active event in order; a company code that
// cannot name a folder is left out and reported.
std::vector<Partecipazione> Partecipazioni(Esito& esito) {
    // The result stays empty without an active event. A blank collection is skipped without a
    // report, while an invalid code is reported for each participation that carries it.
    std::vector<Partecipazione> out;
    auto evento = model::Applicazione().Manifestazione();
    auto partecipazioni = evento ? evento->AziendeManifestazione() : nullptr;
    if (!partecipazioni)
        return out;
    for (const auto& p : *partecipazioni) {
        const std::string codice = core::Trim(p->codice);
        const std::string collezione = core::Trim(p->collezione);
        if (!CodiceValido(codice)) {
            esito.errore("company code '" + codice + "' cannot name a folder: left out");
            continue;
        }
        if (!collezione.empty())
            out.push_back({codice, collezione});
    }
    return out;
}

// The headers of one collection, in reading order.
template <typename F> void LeggiTestate(storage::Database& db, const std::string& collezione, F&& riga) {
    // The header loader keeps the host's padding of the list code.
    auto rs = db.openQuery("SELECT cod_list, Raggr, Divisa, um, scelta_coll, desc_raggr FROM Testata_Listini "
                           "WHERE rtrim(cod_list) = ?1 COLLATE NOCASE",
                           {storage::Value(collezione)});
    // The callbacks read the fields by position, 0 for cod_list to 5 for desc_raggr, so the SELECT
    // order is part of the contract. An error can leave this loop after some rows were already
    // handed over; callers must allow for a partial reading.
    for (; !rs.eof(); rs.moveNext())
        riga(rs);
}

// The areas stored in the terminal database, read-only; none while it does
// not exist.
std::vector<RigaArea> AreeSalvate() {
    // A missing database is a normal state and gives an empty list. One that is found but cannot
    // be opened or read throws, which lets PreparaForm tell "no areas yet" from "areas unknown".
    const auto file = platform::resolvePath(PercorsoTerminale());
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    return LeggiAree(*storage::Database::open(file, {.readOnly = true}));
}

}  // namespace

std::vector<RigaArea> LeggiAree(storage::Database& terminale) {
    std::vector<RigaArea> out;
    // Ordering by rowid within a code keeps the lists of a group in the order they were inserted,
    // so the tree comes back in the order Conferma wrote it.
    auto rs = terminale.openQuery(std::string("SELECT Codice, Descrizione, ") + kColonneListino +
                                  " FROM AreeDiVendita ORDER BY Codice, rowid");
    for (; !rs.eof(); rs.moveNext()) {
        RigaArea r;
        r.Codice = rs.field(0).textOr();
        r.Descrizione = rs.field(1).textOr();
        // The last field of the key has no column in the table and starts empty; PreparaForm later
        // passes the composed key through NuovaChiave, which gives it a fresh time text.
        r.listino = {rs.field(2).textOr(), rs.field(3).textOr(), rs.field(4).textOr(), rs.field(5).textOr(),
                     rs.field(6).textOr(), rs.field(7).textOr(), rs.field(8).textOr(), ""};
        out.push_back(std::move(r));
    }
    return out;
}

// Works in two phases: all headers are read into memory, then one transaction deletes, inserts and
// numbers. If company 01 reads fully and 02 fails, the rows of 01 are replaced and those of 02
// stay. Reading and storing errors are collected in the result instead of being thrown.
EsitoRicostruzione RicostruisciAreeAutomatiche(std::int64_t attesaMassimaMs) {
    EsitoRicostruzione esito;
    // Every header first: nothing is emptied before the rows that replace
    // it are in hand. A company whose headers cannot all be read keeps its
    // stored areas whole, instead of losing them to a partial reading.
    std::vector<std::string> aziende;  // in order of first participation
    // Keyed by the upper-cased code, like nonLette and the connection cache, so spellings that
    // differ in case are one company.
    std::map<std::string, std::vector<std::vector<storage::Value>>> righe;
    std::unordered_set<std::string> nonLette;
    DatabaseAziende databaseAziende;
    for (const auto& p : Partecipazioni(esito)) {
        const std::string chiave = core::UCase(p.codice);
        if (!righe.contains(chiave)) {
            aziende.push_back(p.codice);
            // Creates the entry even if no header follows. A company read without errors but with
            // no headers therefore counts as rebuilt, and its old rows are deleted.
            righe[chiave];
        }
        // One failure already decides that the company keeps its stored rows, so its further
        // collections need no reading.
        if (nonLette.contains(chiave))
            continue;
        auto db = databaseAziende.Apri(p.codice, esito);
        if (!db) {
            nonLette.insert(chiave);
            continue;
        }
        // A failure may come after some rows were added to righe. They stay there unused, because
        // the insert loop goes through the rebuilt companies and this one is marked as not read.
        try {
            LeggiTestate(*db, p.collezione, [&](const storage::Recordset& rs) {
                // The values follow the column order of kColonneListino, with the company code
                // taken from the participation because the header row does not hold it.
                const storage::Value desc = Testo(rs.field(5));
                righe[chiave].push_back({storage::Value(p.codice), Testo(rs.field(0)), Testo(rs.field(1)),
                                         Testo(rs.field(2)), Testo(rs.field(3)), Testo(rs.field(4)), desc});
            });
        } catch (const Error& e) {
            esito.errore("company " + p.codice + ", collection " + p.collezione +
                         ": headers not read: " + e.what());
            nonLette.insert(chiave);
        }
    }
    std::vector<storage::Value> mantenute;
    for (const auto& a : aziende) {
        if (nonLette.contains(core::UCase(a))) {
            esito.mantenute.push_back(a);
            mantenute.push_back(storage::codeValue(a));
        } else {
            esito.ricostruite.push_back(a);
        }
    }
    try {
        // The work may run again while another station holds the database. What it changes is
        // therefore either inside the transaction or local to it, and the result is filled in only
        // after the commit.
        model::AttendiDatabaseLibero(
            "Creazione Automatica Aree di Vendita",
            [&] {
                auto db = ApriTerminale();
                storage::Transaction t(*db);
                // With no company to keep there is no code for the list, so the whole table is
                // emptied. Otherwise the NULL test is needed: in SQL, NOT applied to a comparison
                // with NULL is not true, and rows without a company would survive the delete.
                if (mantenute.empty())
                    db->execute("DELETE FROM AreeDiVendita");
                else
                    db->execute("DELETE FROM AreeDiVendita WHERE Azienda IS NULL OR NOT " +
                                    storage::codeIn("Azienda", 1, mantenute.size()),
                                mantenute);
                // "000" is a provisional code: the inserted rows have no group yet, and NumeraAree
                // assigns the codes once the rows are in the table, next to those that were kept.
                auto ins = db->prepare(std::string("INSERT INTO AreeDiVendita (") + kColonneListino +
                                       ", Codice) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '000')");
                std::int64_t scritte = 0;
                for (const auto& a : esito.ricostruite)
                    for (const auto& r : righe[core::UCase(a)]) {
                        ins.bindAll(r);
                        ins.execute();
                        ++scritte;
                    }
                const std::int64_t gruppi = NumeraAree(*db, true);
                // Checked before the commit, so passing the limit undoes the delete and the
                // inserts together: 999 groups are stored, 1000 leave the table as it was.
                if (gruppi > CODICE_AREA_MASSIMO)
                    throw Error(errnum::Overflow,
                                std::to_string(gruppi) + " groups pass the 999 codes available");
                t.commit();
                esito.righe = scritte;
                esito.scritta = true;
            },
            attesaMassimaMs);
    } catch (const Error& e) {
        esito.errore(std::string("sales areas not stored: ") + e.what());
    }
    return esito;
}

// An empty text means a complete rebuild with nothing to tell the user. When some companies were
// kept it names both sets, and the collected errors follow, one per line.
std::string TestoEsitoRicostruzione(const EsitoRicostruzione& esito) {
    const auto elenco = [](const std::vector<std::string>& aziende) {
        std::string s;
        for (const auto& a : aziende)
            s += (s.empty() ? "" : ", ") + a;
        return s;
    };
    std::string testo;
    if (!esito.scritta)
        testo = "Aree di Vendita non create.";
    else if (!esito.mantenute.empty())
        testo = "Aree di Vendita ricreate per le aziende: " + elenco(esito.ricostruite) +
                ".\nAree memorizzate mantenute per le aziende: " + elenco(esito.mantenute) + ".";
    for (const auto& e : esito.errori)
        testo += (testo.empty() ? "" : "\n") + e;
    return testo;
}

std::string IstantiChiave::Prossimo() {
    // The time is the seconds since midnight in ten-thousandths. At 13:05:09.250 that is 47109.25
    // seconds, so decimi is 471092500 and the text, with a decimal comma, is "0000047109,2500".
    const platform::LocalDateTime t = platform::currentClock().now();
    const float secondi = float(t.hour * 3600 + t.minute * 60 + t.second) + float(t.millisecond) / 1000.0f;
    std::int64_t decimi = std::llround(double(secondi) * 10000.0);
    // Makes the values strictly increasing: a second call in the same instant gives 471092501
    // after 471092500. After midnight the clock falls back to small numbers, and the sequence goes
    // on by one from the last value. The loop in NuovaChiave relies on this to reach a free key.
    if (decimi <= ultimo_)
        decimi = ultimo_ + 1;
    ultimo_ = decimi;
    if (!decimale_)
        decimale_ = FormatoRegionale().decimal;  // read once: the settings are a file
    char testo[32];
    std::snprintf(testo, sizeof testo, "%010lld%c%04lld", static_cast<long long>(decimi / 10000), *decimale_,
                  static_cast<long long>(decimi % 10000));
    return testo;
}

bool SchedaNuovoGruppo::Conferma() {
    // The fields are checked and joined in trimmed form: " ESTATE ", "EUR" and "MT" give "ESTATE #
    // EUR/MT". When a check fails, NomeGruppo and OperazioneAnnullata keep their values.
    const std::string a = core::Trim(area), d = core::Trim(divisa), u = core::Trim(um);
    if (a.empty() || d.empty() || u.empty()) {
        core::Messaggio(MSG_DATI_MANCANTI, platform::MB_ICONEXCLAMATION);
        return false;
    }
    // The "#" parts the group's name from its currency and unit.
    if ((a + d + u).find('#') != std::string::npos) {
        core::Messaggio(MSG_CANCELLETTO, platform::MB_ICONEXCLAMATION);
        return false;
    }
    NomeGruppo = a + " # " + d + "/" + u;
    OperazioneAnnullata = false;
    return true;
}

// TV_AC has to be filled first, since the stored rows are then matched to its nodes by identity. A
// list shown in both trees has the same key in both, and the other methods use that key to go from
// one to the other.
Esito DefinizioneAree::PreparaForm() {
    Esito esito;
    TV_AC.Clear();
    TV_NEWAC.Clear();
    const bool piuAziende = PiuAziende();

    // TV_AC: the imported price lists, each participation once.
    std::unordered_map<std::string, std::vector<std::string>> perIdentita;
    // Beside it, perIdentita keeps several keys per identity, because two headers may differ only
    // in description or collection choice and still need a node each.
    DatabaseAziende aziende;
    for (const auto& p : Partecipazioni(esito)) {
        // Upper-casing makes participations that differ in letter case one node: code "ab1" with
        // collection "Estate" gives "AAB1|ESTATE".
        const std::string radice = "A" + core::UCase(p.codice) + "|" + core::UCase(p.collezione);
        if (TV_AC.Trova(radice))
            continue;
        std::string testo = p.codice + " " + p.collezione;
        if (const std::string nome = RagioneSociale(p.codice); !nome.empty())
            testo = p.codice + " " + nome + " - " + p.collezione;
        // Added before the database is opened, so a company that cannot be read still appears,
        // without lists under it.
        TV_AC.Aggiungi(
            {radice, "", testo, IMMAGINE_AZIENDA, IMMAGINE_AZIENDA, COLORE_IN_GRUPPO, true, {}, ""});
        auto db = aziende.Apri(p.codice, esito);
        if (!db)
            continue;
        try {
            LeggiTestate(*db, p.collezione, [&](const storage::Recordset& rs) {
                ChiaveListino l{p.codice,
                                rs.field(0).textOr(),
                                rs.field(1).textOr(),
                                rs.field(2).textOr(),
                                rs.field(3).textOr(),
                                rs.field(4).textOr(),
                                rs.field(5).textOr(),
                                ""};
                const std::string testo = TestoListino(l);
                // The composed key alone could repeat for headers with equal fields; the time text
                // from NuovaChiave tells them apart.
                const std::string chiave = NuovaChiave(ComponiChiave(l));
                perIdentita[Identita(l)].push_back(chiave);
                TV_AC.Aggiungi({chiave, radice, testo, IMMAGINE_LISTINO, IMMAGINE_LISTINO, COLORE_LIBERO,
                                false, std::move(l), ""});
            });
        } catch (const Error& e) {
            esito.errore("company " + p.codice + ", collection " + p.collezione +
                         ": headers not read: " + e.what());
        }
    }

    // TV_NEWAC: the stored groups, one per code, each with its price lists.
    std::vector<RigaArea> righe;
    // Remembers a failed reading for Conferma, which replaces the whole table: storing a tree that
    // lacks the unread areas would erase them.
    areeNonLette_ = false;
    try {
        righe = AreeSalvate();
    } catch (const Error& e) {
        esito.errore(std::string("sales areas not read: ") + e.what());
        areeNonLette_ = true;
    }
    // Maps an area code to its node's key, so the first row of a code creates the group and gives
    // it description, currency and unit; later rows with that code only add lists.
    std::unordered_map<std::string, std::string> gruppoDelCodice;
    for (const auto& r : righe) {
        const std::string codice = core::Trim(r.Codice);
        auto g = gruppoDelCodice.find(codice);
        if (g == gruppoDelCodice.end()) {
            std::string testo = core::Trim(r.Descrizione) + " # " + core::Trim(r.listino.Divisa) + "/" +
                                core::Trim(r.listino.um);
            // Description and code form the key: "ESTATE" with code "001" gives "ESTATE001", so
            // two stored areas with the same description get separate nodes.
            const std::string chiave = ChiaveGruppoLibera(core::Trim(r.Descrizione) + codice);
            TV_NEWAC.Aggiungi({chiave,
                               "",
                               std::move(testo),
                               IMMAGINE_GRUPPO,
                               IMMAGINE_GRUPPO,
                               COLORE_IN_GRUPPO,
                               true,  // shown open, with its lists
                               {},
                               codice});
            g = gruppoDelCodice.emplace(codice, chiave).first;
        }
        // The list's node in TV_AC, when the event imports it and no group
        // shown before holds it.
        std::string chiave;
        std::string testo = TestoListino(r.listino);
        // Takes the first node of this identity not yet used in TV_NEWAC. If two stored rows share
        // an identity and TV_AC has two such nodes, the first row takes one and the second the
        // other.
        if (auto it = perIdentita.find(Identita(r.listino)); it != perIdentita.end()) {
            for (const auto& k : it->second)
                if (!TV_NEWAC.Trova(k)) {
                    chiave = k;
                    break;
                }
        }
        // Reached when the event does not import the list or its nodes are all taken. It still
        // appears in its group under a key of its own, so that Conferma writes it back, but no
        // node in TV_AC answers to it.
        if (chiave.empty())
            chiave = NuovaChiave(ComponiChiave(r.listino));
        Nodo figlio{chiave, g->second, "", IMMAGINE_LISTINO, IMMAGINE_LISTINO, COLORE_IN_GRUPPO,
                    false,  r.listino, ""};
        // Marks the imported list as placed and uses its text, so a description changed in the
        // headers shows in place of the stored one.
        if (Nodo* ac = TV_AC.Trova(chiave)) {
            ac->colore = COLORE_IN_GRUPPO;
            testo = ac->testo;
        }
        figlio.testo = TestoFiglio(r.listino, testo, piuAziende);
        TV_NEWAC.Aggiungi(std::move(figlio));
    }
    return esito;
}

std::string DefinizioneAree::NuovaChiave(const std::string& chiave) {
    // Unique in both trees, whatever the clock does.
    for (;;) {
        // Both trees are searched because a list carries the same key in each. A taken key leads
        // to another instant and another try.
        const std::string k = RinnovaChiave(chiave, istanti_.Prossimo());
        if (!TV_AC.Trova(k) && !TV_NEWAC.Trova(k))
            return k;
    }
}

// The first free suffix from 2 upward is used: if "GESTATE # EUR/MT" is taken the result is
// "GESTATE # EUR/MT 2", then "GESTATE # EUR/MT 3".
std::string DefinizioneAree::ChiaveGruppoLibera(const std::string& chiave) const {
    if (!TV_NEWAC.Trova(chiave))
        return chiave;
    for (int n = 2;; ++n)
        if (const std::string k = chiave + " " + std::to_string(n); !TV_NEWAC.Trova(k))
            return k;
}

bool DefinizioneAree::InserisciInGruppo(const std::string& listino, const std::string& destinazione) {
    Nodo* ac = TV_AC.Trova(listino);
    Nodo* dest = TV_NEWAC.Trova(destinazione);
    if (!ac || !ac->listino || !dest)
        return false;
    // The destination may be the group or a list inside it; a list stands for its parent, so
    // dropping on either has the same effect.
    const std::string gruppo = dest->padre.empty() ? dest->chiave : dest->padre;
    const Nodo* g = TV_NEWAC.Trova(gruppo);
    if (!g || g->immagine != IMMAGINE_GRUPPO)
        return false;
    const ChiaveListino& l = *ac->listino;

    // The key finds the same node, the identity finds an equal list held under another key, as
    // PreparaForm may create.
    const auto figli = TV_NEWAC.Figli(gruppo);
    const bool presente = std::any_of(figli.begin(), figli.end(), [&](const Nodo* f) {
        return f->chiave == listino || (f->listino && Identita(*f->listino) == Identita(l));
    });
    if (presente) {
        core::Messaggio(MSG_GIA_PRESENTE, platform::MB_ICONEXCLAMATION);
        return false;
    }
    // The lists already in the group decide its currency and unit; an empty group takes them from
    // its text, so "ESTATE # EUR/MT" accepts EUR/MT from its first list on. If neither tells them,
    // no check is made and the first list sets them.
    std::string divisa, um;
    bool noti = false;
    for (const Nodo* f : figli)
        if (f->listino) {
            divisa = f->listino->Divisa, um = f->listino->um, noti = true;
            break;
        }
    if (!noti)
        noti = DivisaUmDelTesto(g->testo, divisa, um);
    if (noti && !(UgualiSenzaSpazi(divisa, l.Divisa) && UgualiSenzaSpazi(um, l.um))) {
        core::Messaggio(MSG_DIVISA_UM, platform::MB_ICONEXCLAMATION);
        return false;
    }
    // A list is in one group at a time: from another group it moves here.
    TV_NEWAC.Rimuovi(listino);
    Nodo figlio{listino, gruppo, "", ac->immagine, ac->immagineSelezionata, COLORE_IN_GRUPPO, false, l, ""};
    figlio.testo = TestoFiglio(l, ac->testo, PiuAziende());
    ac->colore = COLORE_IN_GRUPPO;
    TV_NEWAC.Aggiungi(std::move(figlio));
    if (Nodo* gg = TV_NEWAC.Trova(gruppo))
        gg->espanso = true;
    return true;
}

// Works on a list inside a group; a group node is refused. The shared key leads to the list in
// TV_AC, whose free colour makes Collocazione consider it again. A list the event does not import
// has no such node and just disappears.
bool DefinizioneAree::TogliDaGruppo(const std::string& nodo) {
    const Nodo* n = TV_NEWAC.Trova(nodo);
    if (!n || n->padre.empty() || !n->listino)
        return false;
    TV_NEWAC.Rimuovi(nodo);
    if (Nodo* ac = TV_AC.Trova(nodo))
        ac->colore = COLORE_LIBERO;
    return true;
}

bool DefinizioneAree::Conferma() {
    if (areeNonLette_) {
        core::Messaggio("Aree di Vendita non memorizzate: le aree memorizzate non sono state lette.",
                        platform::MB_ICONSTOP);
        return false;
    }
    // The groups with price lists, in node order, numbered from 1.
    std::unordered_map<std::string_view, std::vector<const Nodo*>> figli;
    figli.reserve(TV_NEWAC.Count());
    for (const auto& n : TV_NEWAC.Nodi())
        if (!n.padre.empty() && n.listino)
            figli[n.padre].push_back(&n);
    struct Gruppo {
        std::string descrizione;
        const std::vector<const Nodo*>* listini;
    };
    std::vector<Gruppo> gruppi;
    // A group without lists takes no number: with A holding two lists, B none and C one, A is
    // stored as 001 and C as 002.
    for (const auto& n : TV_NEWAC.Nodi()) {
        if (n.immagine != IMMAGINE_GRUPPO || !n.padre.empty())
            continue;
        if (auto it = figli.find(n.chiave); it != figli.end())
            gruppi.push_back({DescrizioneGruppo(n.testo), &it->second});
    }
    // Checked before the database is opened, so too many groups leave the stored areas untouched.
    if (std::int64_t(gruppi.size()) > CODICE_AREA_MASSIMO) {
        core::Messaggio("Aree di Vendita non memorizzate: " + std::to_string(gruppi.size()) +
                            " aree superano i 999 codici disponibili.",
                        platform::MB_ICONSTOP);
        return false;
    }
    // A terminal database another station holds is waited for; each try
    // is one transaction, undone whole when it fails.
    bool aperto = false;
    try {
        model::AttendiDatabaseLibero("Conferma Aree di Vendita", [&] {
            // Tells the two failures apart for the message below: still false means the database
            // did not open, true means the writing failed. It is reset because an earlier try may
            // have set it.
            aperto = false;
            auto db = ApriTerminale();  // made from its template when missing
            aperto = true;
            storage::Transaction t(*db);
            db->execute("DELETE FROM AreeDiVendita");
            auto ins = db->prepare(std::string("INSERT INTO AreeDiVendita (Codice, Descrizione, ") +
                                   kColonneListino + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            // Starts inside the repeated work, so a new try numbers again from 001.
            std::int64_t n = 0;
            for (const auto& g : gruppi) {
                const storage::Value codice(core::Format(double(++n), "000"));
                const storage::Value descrizione(g.descrizione);
                for (const Nodo* c : *g.listini) {
                    // With the blanks the key gives each field.
                    ChiaveListino l = Allinea(*c->listino);
                    // The values are bound without a copy, so they are kept in an array that lives
                    // until the row is executed; code and description live as long as the loop
                    // over the group's lists.
                    const storage::Value valori[] = {std::move(l.Azienda),    std::move(l.Collezione),
                                                     std::move(l.Raggr),      std::move(l.Divisa),
                                                     std::move(l.um),         std::move(l.Scelta_Coll),
                                                     std::move(l.Descr_Raggr)};
                    ins.bindNoCopy(1, codice);
                    ins.bindNoCopy(2, descrizione);
                    for (int i = 0; i < 7; ++i)
                        ins.bindNoCopy(3 + i, valori[i]);
                    ins.execute();
                }
            }
            t.commit();
        });
    } catch (const Error& e) {
        if (!aperto)
            platform::showMessageBox(e.what(), core::kTitoloApplicazione, 4112);
        else
            core::Messaggio(std::string("Aree di Vendita non memorizzate: ") + e.what(),
                            platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

// Counts empty groups too, so the number can be higher than the areas Conferma stores.
int DefinizioneAree::CntGruppo() const {
    return int(std::count_if(TV_NEWAC.Nodi().begin(), TV_NEWAC.Nodi().end(),
                             [](const Nodo& n) { return n.padre.empty() && n.immagine == IMMAGINE_GRUPPO; }));
}

DefinizioneAree::NuovoGruppoEsito DefinizioneAree::NuovoGruppo(const std::string& nome) {
    // The trimmed name serves as both key and text, so a name already used as a key is refused
    // here instead of getting a suffix as in Collocazione.
    const std::string n = core::Trim(nome);
    if (n.empty()) {
        core::Messaggio("Nessun nome per la nuova Area di Vendita: nessuna area aggiunta.",
                        platform::MB_ICONEXCLAMATION);
        return NuovoGruppoEsito::Vuoto;
    }
    if (TV_NEWAC.Trova(n)) {
        core::Messaggio("Esiste gia' un'Area di Vendita " + n + ": nessuna area aggiunta.",
                        platform::MB_ICONEXCLAMATION);
        return NuovoGruppoEsito::Esistente;
    }
    TV_NEWAC.Aggiungi({n, "", n, IMMAGINE_GRUPPO, IMMAGINE_GRUPPO, COLORE_IN_GRUPPO, false, {}, ""});
    return NuovoGruppoEsito::Aggiunto;
}

void DefinizioneAree::EliminaGruppo(const std::string& selezionato) {
    if (TV_NEWAC.Vuoto())
        return;
    const Nodo* sel = TV_NEWAC.Trova(selezionato);
    if (!sel)
        return;
    // With a list selected, the whole group it belongs to is deleted.
    const std::string gruppo = sel->padre.empty() ? sel->chiave : sel->padre;
    if (core::Messaggio("Confermi Eliminazione ?", 4100) == platform::IDNO)
        return;
    Clessidra clessidra;
    const Nodo* s = TV_NEWAC.Trova(gruppo);
    // The stored rows of the group's lists: a list also stored in another
    // group keeps its colour.
    std::unordered_map<std::string, std::vector<std::string>> codiciStorati;
    // A list stored under 001 and 002 keeps its in-group colour when group 001 is deleted, because
    // the row of 002 still holds it. The stored rows are needed for this, since the tree is about
    // to lose the group.
    try {
        for (const auto& r : AreeSalvate())
            codiciStorati[Identita(r.listino)].push_back(core::Trim(r.Codice));
    } catch (const Error&) {
        // Unreadable: no list is known stored elsewhere, as with no row.
    }
    // The colours are settled while the group and its lists are still in the tree; the removal
    // comes last because this loop and s point into it.
    for (const Nodo* c : TV_NEWAC.Figli(gruppo)) {
        Nodo* ac = TV_AC.Trova(c->chiave);
        if (!ac || !c->listino)
            continue;
        ac->colore = COLORE_LIBERO;
        const auto it = codiciStorati.find(Identita(*c->listino));
        if (it == codiciStorati.end())
            continue;
        for (const auto& codice : it->second)
            if (s->codiceArea.empty() || codice != s->codiceArea) {
                ac->colore = COLORE_IN_GRUPPO;
                break;
            }
    }
    TV_NEWAC.Rimuovi(gruppo);
}

void DefinizioneAree::EliminaTutti(const std::function<void(bool)>& congela) {
    if (TV_NEWAC.Vuoto())
        return;
    if (core::Messaggio("Confermi Eliminazione di tutti i Gruppi?", 4100) == platform::IDNO)
        return;
    Clessidra clessidra;
    // The callback brackets the changes, true before and false after, and may be empty. The
    // deletion touches just the two trees; the stored areas change when Conferma runs.
    if (congela)
        congela(true);
    TV_NEWAC.Clear();
    // Participation nodes hold no list and keep their colour.
    for (auto& n : TV_AC.Nodi())
        if (n.listino)
            n.colore = COLORE_LIBERO;
    if (congela)
        congela(false);
}

EsitoRicostruzione DefinizioneAree::CreazioneAutomatica() {
    Clessidra clessidra;
    // With groups already in the window only the free lists are placed, and nothing is stored. An
    // empty tree takes the other way: the stored areas are rebuilt from the headers and both trees
    // are loaded again.
    if (!TV_NEWAC.Vuoto()) {
        Collocazione();
        return {};
    }
    EsitoRicostruzione esito = RicostruisciAreeAutomatiche();
    // Runs even when the rebuild failed, so the window shows what the database holds; its errors
    // are added after those of the rebuild.
    Esito caricate = PreparaForm();
    for (auto& e : caricate.errori)
        esito.errore(std::move(e));
    return esito;
}

// Places each free list in the first group that has a list of the same area, or in a new group.
// New groups count at once: if 01 and 02 both have a free R1 EUR/MT, the first creates the group
// and the second joins it.
void DefinizioneAree::Collocazione() {
    // TV_AC only changes keys and colours here, so its nodes stay in place.
    const bool piuAziende = PiuAziende();
    for (std::size_t i = 0; i < TV_AC.Nodi().size(); ++i) {
        Nodo& n = TV_AC.Nodi()[i];
        if (n.immagine != IMMAGINE_LISTINO || n.colore != COLORE_LIBERO || !n.listino)
            continue;
        const ChiaveListino& l = *n.listino;
        std::string gruppo;
        for (const auto& m : TV_NEWAC.Nodi()) {
            if (m.immagine != IMMAGINE_LISTINO || !m.listino || m.padre.empty() || !StessaArea(*m.listino, l))
                continue;
            // Same area, company and collection means the same identity, which InserisciInGruppo
            // refuses as already present; such a list is no match here.
            if (UgualiSenzaSpazi(m.listino->Azienda, l.Azienda) &&
                UgualiSenzaSpazi(m.listino->Collezione, l.Collezione))
                continue;
            // The key is copied, since adding nodes to TV_NEWAC may move the node it comes from.
            gruppo = m.padre;
            break;
        }
        if (gruppo.empty()) {
            const std::string testo =
                core::Trim(l.Descr_Raggr) + " # " + core::Trim(l.Divisa) + "/" + core::Trim(l.um);
            // Two areas of different grouping may share description,
            // currency and unit: the second group takes a suffix.
            gruppo = ChiaveGruppoLibera("G" + core::Trim(testo));
            TV_NEWAC.Aggiungi(
                {gruppo, "", testo, IMMAGINE_GRUPPO, IMMAGINE_GRUPPO, COLORE_IN_GRUPPO, false, {}, ""});
        }
        // The list gets one new key, set in TV_AC and on the child alike; if they differed,
        // TogliDaGruppo and EliminaGruppo could not find the list to free its colour.
        const std::string chiave = NuovaChiave(n.chiave);
        TV_AC.CambiaChiave(n.chiave, chiave);
        Nodo figlio{chiave,
                    gruppo,
                    TestoFiglio(l, n.testo, piuAziende),
                    n.immagine,
                    n.immagineSelezionata,
                    COLORE_IN_GRUPPO,
                    false,
                    l,
                    ""};
        n.colore = COLORE_IN_GRUPPO;
        TV_NEWAC.Aggiungi(std::move(figlio));
    }
}

}  // namespace kaldu::terminal
