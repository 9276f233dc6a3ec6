// The record dispatcher, the generic keyed and append-only frames, the
// batches and the error rows of the warehouse load.
#include "warehouse/DataWareHouse.h"

#include "core/Vb.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/UiServices.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cstring>

namespace kaldu::warehouse {

namespace {

using storage::quoteIdentifier;

// Run at the first reply of a run that is not price-lists-only: the tables
// the host sends again in full each time, and the errors of the last
// failed WHD010 run.
constexpr const char* kSvuotamento[] = {
    "DELETE FROM Scadenziario",    "DELETE FROM esposizione",
    "DELETE FROM anticipi",        "DELETE FROM errori Where tipo = 'L'",
    "DELETE FROM ordini_acquisto",
};

constexpr std::size_t kLunghezzaErrore = 255;  // ERRORI.errore

bool soloAscii(std::string_view s) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// The first `n` characters of a UTF-8 text.
std::string_view taglia(std::string_view s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n)
                return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

// Failures after which SQLite may have ended the open transaction itself
// (disk full, I/O errors, a lock not obtained): the batch cannot be trusted.
// Every other failure refuses one row and leaves the batch as it was.
bool fallisceIlLotto(const Error& e) {
    switch (e.number()) {
    case errnum::GenericDbError:
    case errnum::RecordLocked:
    case errnum::DatabaseReadOnly:
    case errnum::CannotOpenFile:
    case errnum::NotADatabase:
    case errnum::ObjectInvalid:
        return true;
    default:
        return false;
    }
}

std::string elenco(const std::vector<std::string>& parti, std::string_view separatore) {
    std::string s;
    for (std::size_t i = 0; i < parti.size(); ++i) {
        if (i)
            s += separatore;
        s += parti[i];
    }
    return s;
}

}  // namespace

ConteggioTabella& ConteggioTabella::operator+=(const ConteggioTabella& o) {
    aggiunte += o.aggiunte;
    modificate += o.modificate;
    eliminate += o.eliminate;
    errori += o.errori;
    return *this;
}

DataWareHouse::~DataWareHouse() {
    // Without ChiudiTabelleDwh the open batch is not stored, as after a crash.
    lotto_.reset();
    tabelle_.clear();
}

void DataWareHouse::ScriviLog(std::string_view msg) {
    MessaggioLog.assign(msg);
    ScriviLogDwh(MessaggioLog);
}

std::string DataWareHouse::TabellaCorrente() const {
    return corrente_ ? corrente_->tracciato->tabella : "";
}

void DataWareHouse::ApriTabelleDwh(std::shared_ptr<storage::Database> db) {
    ChiudiTabelleDwh();
    db_ = std::move(db);
    svuotamentoInAttesa_ = !SoloListini;
    svuotamentoNelLotto_ = false;

    const auto& tracciati = TracciatiDwh();
    tabelle_.clear();
    tabelle_.resize(TabelleDwhInOrdineDiApertura().size());
    perTracciato_.assign(tracciati.size(), -1);
    for (std::size_t i = 0; i < tabelle_.size(); ++i) {
        const std::string_view nome = TabelleDwhInOrdineDiApertura()[i];
        for (std::size_t j = 0; j < tracciati.size(); ++j) {
            if (nome == tracciati[j].tabella) {
                tabelle_[i].tracciato = &tracciati[j];
                perTracciato_[j] = int(i);
            }
        }
        try {
            apriTabella(tabelle_[i]);
        } catch (const Error& e) {
            tabelle_[i].erroreApertura = e;
            ScriviLog(std::string(etichetta::TabellaNonAperta) + std::string(nome) + " - " + e.description());
        }
    }
    try {
        if (!db_)
            throw Error(errnum::ObjectInvalid, "The warehouse database is not open");
        inserisciErrore_ = db_->prepare("INSERT INTO ERRORI (tipo, errore, note) VALUES ('C', ?1, ?2)");
    } catch (const Error& e) {
        ScriviLog(std::string(etichetta::TabellaNonAperta) + "ERRORI - " + e.description());
    }
}

void DataWareHouse::apriTabella(Tabella& t) {
    if (!db_ || !db_->isOpen())
        throw Error(errnum::ObjectInvalid, "The warehouse database is not open");
    const TracciatoRecord& tr = *t.tracciato;
    const storage::TableSchema schema = storage::loadTableSchema(db_->handle(), tr.tabella);

    std::vector<std::string> colonne, assegnazioni;
    std::vector<std::string_view> nomi;
    for (const CampoRecord& c : tr.campi) {
        if (!c.colonna)
            continue;
        const int col = schema.columnIndex(c.colonna);
        if (col < 0)
            throw Error(errnum::NoSuchField,
                        "Field '" + std::string(c.colonna) + "' is missing from table " + schema.name);
        const storage::ColumnInfo& info = schema.columns[std::size_t(col)];
        // A slice of n bytes is n characters: a text column at least as wide
        // takes every value, so only the others are checked per line.
        const bool sicura =
            info.kind == storage::ColumnKind::Any ||
            (info.kind == storage::ColumnKind::Text && (info.maxChars == 0 || info.maxChars >= c.lunghezza));
        Campo campo;
        campo.inizio = c.inizio;
        campo.lunghezza = c.lunghezza;
        campo.dueMeta =
            tr.regola == RegolaRecord::TipoFidoDueMeta && std::string_view(c.colonna) == "tipofido";
        if (!sicura) {
            campo.regola = int(t.regole.size());
            t.regole.push_back(info);
        }
        t.campi.push_back(campo);
        const std::string q = quoteIdentifier(info.name);
        colonne.push_back(q);
        assegnazioni.push_back(q + " = ?" + std::to_string(colonne.size()));
        nomi.push_back(c.colonna);
    }
    const std::size_t n = colonne.size();
    t.valori.resize(n);
    t.convertiti.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        t.legati.push_back(t.campi[i].regola >= 0 ? &t.convertiti[i] : &t.valori[i]);

    std::vector<std::string> segnaposti;
    for (std::size_t i = 1; i <= n; ++i)
        segnaposti.push_back("?" + std::to_string(i));
    const std::string tabella = quoteIdentifier(schema.name);
    t.inserisci = db_->prepare("INSERT INTO " + tabella + " (" + elenco(colonne, ", ") + ") VALUES (" +
                               elenco(segnaposti, ", ") + ")");
    if (tr.tipo != TipoTabella::ConChiave)
        return;

    std::vector<std::string> perAggiorna, perElimina;
    for (const char* k : tr.chiave) {
        int pos = -1;
        for (std::size_t i = 0; i < nomi.size(); ++i)
            if (storage::equalsNoCase(nomi[i], k))
                pos = int(i);
        if (pos < 0)
            throw Error(errnum::NoSuchField,
                        "Key field '" + std::string(k) + "' is not in the record layout");
        t.chiave.push_back(pos);
        const std::string q = colonne[std::size_t(pos)];
        perAggiorna.push_back(q + " = ?" + std::to_string(n + perAggiorna.size() + 1));
        perElimina.push_back(q + " = ?" + std::to_string(perElimina.size() + 1));
    }
    // Lines other than "A" are looked up by the index "PrimaryKey"; without
    // it they fail, while added rows are still stored.
    if (!schema.findIndex("PrimaryKey")) {
        t.erroreChiave = Error(errnum::IndexNotFound, "'PrimaryKey' isn't an index in table " + schema.name);
        return;
    }
    t.aggiorna = db_->prepare("UPDATE " + tabella + " SET " + elenco(assegnazioni, ", ") + " WHERE " +
                              elenco(perAggiorna, " AND "));
    t.elimina = db_->prepare("DELETE FROM " + tabella + " WHERE " + elenco(perElimina, " AND "));
}

void DataWareHouse::riempiCampo(Tabella& t, std::size_t i, bool ascii) {
    const Campo& c = t.campi[i];
    std::string_view testo = std::string_view(BufferHost).substr(c.inizio, c.lunghezza);
    if (c.dueMeta) {
        // Two halves joined in their order, nothing trimmed.
        const std::size_t meta = c.lunghezza / 2u;
        unito_.assign(testo.substr(0, meta));
        unito_.append(testo.substr(meta));
        testo = unito_;
    }
    if (ascii)
        t.valori[i].setText(testo);
    else
        t.valori[i].setText(platform::cp1252ToUtf8(testo));
    if (c.regola >= 0)
        storage::convertForColumn(t.regole[std::size_t(c.regola)], t.valori[i], t.convertiti[i]);
}

void DataWareHouse::riempiCampi(Tabella& t, bool soloChiave) {
    // Host lines are mostly plain ASCII: one look at the line spares the
    // conversion of each field.
    const bool ascii = soloAscii(std::string_view(BufferHost).substr(0, t.tracciato->lunghezza));
    if (soloChiave) {
        for (int i : t.chiave)
            riempiCampo(t, std::size_t(i), ascii);
    } else {
        for (std::size_t i = 0; i < t.campi.size(); ++i)
            riempiCampo(t, i, ascii);
    }
}

void DataWareHouse::lega(Tabella& t, storage::Statement& st, bool soloChiave, int primoParametro) {
    int p = primoParametro;
    if (soloChiave) {
        for (int i : t.chiave)
            st.bindNoCopy(p++, *t.legati[std::size_t(i)]);
    } else {
        for (const storage::Value* v : t.legati)
            st.bindNoCopy(p++, *v);
    }
}

void DataWareHouse::caricaRecord(Tabella& t) {
    const char lettera = BufferHost[4];
    const bool conChiave = t.tracciato->tipo == TipoTabella::ConChiave;
    if (!conChiave && lettera != 'A')
        return;
    if (t.erroreApertura)
        throw *t.erroreApertura;
    if (conChiave && lettera != 'A' && t.erroreChiave)
        throw *t.erroreChiave;

    bool salvata = false;
    switch (lettera) {
    case 'A':
        riempiCampi(t, false);
        lega(t, t.inserisci, false, 1);
        t.inserisci.execute();
        ++t.inLotto.aggiunte;
        salvata = true;
        break;
    case 'V': {
        riempiCampi(t, false);
        lega(t, t.aggiorna, false, 1);
        lega(t, t.aggiorna, true, int(t.campi.size()) + 1);
        if (t.aggiorna.execute() > 0) {
            ++t.inLotto.modificate;
        } else {
            lega(t, t.inserisci, false, 1);
            t.inserisci.execute();
            ++t.inLotto.aggiunte;
        }
        salvata = true;
        break;
    }
    case 'C':
        riempiCampi(t, true);
        lega(t, t.elimina, true, 1);
        if (t.elimina.execute() > 0)
            ++t.inLotto.eliminate;
        break;
    default:
        return;
    }
    if (salvata && t.tracciato->regola == RegolaRecord::ControlloConferma)
        controlloConferma(t);
}

void DataWareHouse::controlloConferma(Tabella& t) {
    // Whatever fails here is skipped: the stored line stays as it is.
    try {
        const std::string_view buf(BufferHost);
        const auto campo = [&](std::string_view colonna) {
            for (const CampoRecord& c : t.tracciato->campi)
                if (c.colonna && colonna == c.colonna)
                    return buf.substr(c.inizio, c.lunghezza);
            return std::string_view();
        };
        const std::string_view um = campo("ordinato_um"), norm = campo("ordinato_norm");
        bool errata = !core::IsNumeric(um) || !core::IsNumeric(norm);
        if (!errata)
            errata = core::CDbl(um) != 0 && core::CDbl(norm) == 0;
        if (!errata)
            return;
        std::string nota = "Serie ";
        nota.append(campo("serie")).append(", Anno ").append(campo("anno"));
        nota.append(", Numero ").append(campo("numero")).append(", Riga ").append(campo("riga"));
        nota.append(", Articolo ").append(campo("articolo")).append(", Colore ").append(campo("colore"));
        if (scriviErrore("CONFERMA ERRATA", platform::cp1252ToUtf8(nota)))
            ++t.inLotto.errori;
    } catch (...) {
    }
}

bool DataWareHouse::scriviErrore(std::string_view errore, std::string_view nota) {
    if (!inserisciErrore_.valid())
        return false;
    try {
        inserisciErrore_.bind(1, storage::Value(taglia(errore, kLunghezzaErrore)));
        inserisciErrore_.bind(2, storage::Value(nota));
        inserisciErrore_.execute();
        return true;
    } catch (...) {
        return false;
    }
}

void DataWareHouse::RegistraErroreDwh(Tabella& t, const Error& e) {
    if (scriviErrore(e.description(), platform::cp1252ToUtf8(BufferHost)))
        ++t.inLotto.errori;
}

void DataWareHouse::iniziaLotto() {
    if (lotto_)
        return;
    if (!db_ || !db_->isOpen())
        throw Error(errnum::ObjectInvalid, "The warehouse database is not open");
    for (bool attesa = false;; attesa = true) {
        try {
            lotto_ = std::make_unique<storage::Transaction>(*db_);
            break;
        } catch (const Error& e) {
            if (e.number() != errnum::RecordLocked)
                throw;
            attendiBlocco(e, attesa);
        }
    }
    righeLotto_ = 0;
    inizioLottoMs_ = platform::currentClock().steadyMs();
    if (svuotamentoInAttesa_) {
        for (const char* sql : kSvuotamento) {
            try {
                db_->execute(sql);
            } catch (const Error&) {
                // A table missing: the next statement runs.
            }
        }
        svuotamentoInAttesa_ = false;
        svuotamentoNelLotto_ = true;
    }
}

bool DataWareHouse::avviaLotto() {
    try {
        iniziaLotto();
        return true;
    } catch (const Error& e) {
        scritturaFallita_ = true;
        ScriviLog(std::string(etichetta::ScritturaFallita) + e.description());
        return false;
    }
}

void DataWareHouse::chiudiLotto() {
    if (!lotto_)
        return;
    // A commit that meets a reader waits until the reader is done: SQLite
    // keeps the transaction open after a busy commit, so it is tried again
    // as it is. Only a real write error loses the batch.
    for (bool attesa = false;; attesa = true) {
        try {
            lotto_->commit();
            break;
        } catch (const Error& e) {
            if (e.number() != errnum::RecordLocked) {
                perdiLotto(e);
                return;
            }
            attendiBlocco(e, attesa);
        }
    }
    for (Tabella& t : tabelle_) {
        t.salvato += t.inLotto;
        t.inLotto = {};
    }
    lotto_.reset();
    righeLotto_ = 0;
    svuotamentoNelLotto_ = false;
}

void DataWareHouse::attendiBlocco(const Error& e, bool giaInAttesa) {
    // SQLite's busy time-out has already waited a while: one line per wait.
    if (!giaInAttesa)
        ScriviLog(std::string(etichetta::AttesaDatabase) + e.description());
    platform::uiServices().processPendingMessages();
}

void DataWareHouse::perdiLotto(const Error& e) {
    if (lotto_)
        lotto_->rollback();
    lotto_.reset();
    for (Tabella& t : tabelle_)
        t.inLotto = {};
    perse_ += std::int64_t(righeLotto_);
    ScriviLog(std::string(etichetta::ScritturaFallita) + e.description() + " (" +
              std::to_string(righeLotto_) + " righe non salvate)");
    righeLotto_ = 0;
    scritturaFallita_ = true;
    if (svuotamentoNelLotto_) {
        svuotamentoInAttesa_ = true;
        svuotamentoNelLotto_ = false;
    }
}

void DataWareHouse::SmistaRecordHost(std::string_view risposta) {
    // The buffer stays 1024 bytes, blank beyond the reply: only what the
    // previous reply wrote past this one's end is blanked again.
    const std::size_t lunghezza = std::min(risposta.size(), kLunghezzaBufferHost);
    if (BufferHost.size() != kLunghezzaBufferHost) {
        BufferHost.assign(kLunghezzaBufferHost, ' ');
        usatiBuffer_ = kLunghezzaBufferHost;
    }
    std::memcpy(BufferHost.data(), risposta.data(), lunghezza);
    if (usatiBuffer_ > lunghezza)
        std::memset(BufferHost.data() + lunghezza, ' ', usatiBuffer_ - lunghezza);
    usatiBuffer_ = lunghezza;

    const TracciatoRecord* tr = trovaTracciato(std::string_view(BufferHost).substr(0, 4));
    if (!tr) {
        ++nonRiconosciute_;
        cobolLog.scrivi(BufferHost);
        // Any reply shows that the host has answered: the emptying may run.
        if (svuotamentoInAttesa_ && db_ && db_->isOpen())
            avviaLotto();
        return;
    }
    const int pos = perTracciato_.empty() ? -1 : perTracciato_[std::size_t(tr - TracciatiDwh().data())];
    if (pos < 0)
        return;  // the tables were never opened: nothing can be stored
    Tabella& t = tabelle_[std::size_t(pos)];
    corrente_ = &t;
    if (!avviaLotto()) {
        ++perse_;
        return;
    }
    try {
        caricaRecord(t);
    } catch (const Error& e) {
        if (fallisceIlLotto(e)) {
            // The line goes with its batch; the database cannot take its
            // error row either, dwh.log says what was lost.
            ++righeLotto_;
            perdiLotto(e);
            return;
        }
        RegistraErroreDwh(t, e);
    }
    ++righeLotto_;
    // The clock is read every 64 lines: a line costs a few microseconds.
    if (righeLotto_ >= righePerLotto ||
        (righeLotto_ % 64 == 0 && platform::currentClock().steadyMs() - inizioLottoMs_ >= msPerLotto))
        chiudiLotto();
}

void DataWareHouse::FineProgramma() {
    chiudiLotto();
}

void DataWareHouse::ChiudiTabelleDwh() {
    chiudiLotto();
    corrente_ = nullptr;
    inserisciErrore_ = storage::Statement();
    for (Tabella& t : tabelle_) {
        t.inserisci = storage::Statement();
        t.aggiorna = storage::Statement();
        t.elimina = storage::Statement();
    }
}

std::vector<RigaResoconto> DataWareHouse::resoconto() const {
    std::vector<RigaResoconto> r;
    for (const Tabella& t : tabelle_)
        r.push_back({t.tracciato->tabella, t.salvato, !t.erroreApertura});
    return r;
}

}  // namespace kaldu::warehouse
