// The import driver: staging, checks, the company database, the loaders of
// the kind in their order, the aborts and the error exit.
#include "hostfiles/ImportaArchivi.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "core/Tempo.h"
#include "core/Vb.h"
#include "hostfiles/DatabaseAzienda.h"
#include "hostfiles/Importa.h"
#include "hostfiles/TestiImportazione.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/ImportazioneInCorso.h"
#include "model/LavoriInterrotti.h"
#include "model/Manifestazione.h"
#include "model/ParametriGenerali.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "platform/cp1252.h"
#include "storage/Database.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

namespace {

constexpr int kStileAnnullamento = platform::MB_ICONSTOP + platform::MB_SYSTEMMODAL;  // 4112

// The company database of the run, closed and released at every end.
struct ChiusuraDatabase {
    ~ChiusuraDatabase() {
        auto& db = core::G().DatabaseCorrente;
        if (db)
            db->close();
        db.reset();
    }
};

class Importazione {
public:
    Importazione(const std::string& tipo, const Sorgente& sorgente, bool formatoZip, Progress* progress,
                 std::int64_t attesaMassimaMs)
        : tipo_(tipo), sorgente_(sorgente), zip_(formatoZip), progress_(progress), attesa_(attesaMassimaMs) {}

    EsitoImportazione esegui();

private:
    // Steps 6 and 7 of a fetched set: nullopt when it passes, else how the
    // run ends; `riprova` is set when the files must be fetched again.
    std::optional<Fine> controlla(bool& riprova);
    // The loaders of the kind; false when the run was aborted.
    bool caricaCollezioni();
    bool caricaAnagrafici();
    LoadReport carica(const char* loader);
    // An abort: with a text, the critical box first.
    void annulla(const char* testo, std::string motivo);
    // The tables of the kind are all of one run again only when every
    // loader of this run stored its table: one that failed left its table
    // old beside the others' new ones.
    bool tuttiCaricati() const {
        return std::all_of(esito_.caricamenti.begin(), esito_.caricamenti.end(),
                           [](const LoadReport& r) { return r.ok; });
    }
    // A run that ends before its last loader keeps its mark, unless no
    // loader stored a table (a failed loader leaves its table as it was)
    // and no earlier run had left the tables part new.
    void togliSeNullaCambiato(model::SegnoImportazione& segno) const {
        const bool cambiato = std::any_of(esito_.caricamenti.begin(), esito_.caricamenti.end(),
                                          [](const LoadReport& r) { return r.ok; });
        // A mark that cannot be taken away stays, and only repeats the
        // warning: this run is ending without its tables anyway.
        if (!cambiato && !segno.precedente())
            core::SkipOnError().step([&] { segno.togli(); });
    }
    void fine(Stato stato, std::string motivo) {
        esito_.stato = stato;
        esito_.motivo = std::move(motivo);
    }

    const std::string& tipo_;
    const Sorgente& sorgente_;
    bool zip_;
    Progress* progress_;
    std::int64_t attesa_;
    std::unique_ptr<CartellaAppoggio> appoggio_;
    EsitoImportazione esito_;
};

std::optional<Fine> Importazione::controlla(bool& riprova) {
    if (auto f = ControllaDitta(*appoggio_, riprova)) {
        appoggio_->svuota();
        return f;
    }
    if (riprova)
        return std::nullopt;
    const bool anagrafici = tipo_ == kAnagrafici;
    const char* chiave = anagrafici ? "a101" : "f315";
    if (appoggio_->contiene(chiave))
        return std::nullopt;
    if (sorgente_.dischetto) {
        core::Messaggio(anagrafici ? testi::kDischettoSenzaAnagrafici : testi::kDischettoSenzaCollezioni,
                        platform::MB_OK);
        riprova = true;
        return std::nullopt;
    }
    core::Messaggio(anagrafici ? testi::kPercorsoSenzaAnagrafici : testi::kPercorsoSenzaCollezioni,
                    platform::MB_OK);
    appoggio_->svuota();
    return Fine{Stato::Rifiutato, std::string("the key file ") + chiave + " is not among the files"};
}

LoadReport Importazione::carica(const char* loader) {
    esito_.caricamenti.push_back(Importa(*findLoader(loader), progress_, attesa_));
    return esito_.caricamenti.back();
}

void Importazione::annulla(const char* testo, std::string motivo) {
    auto& ui = platform::uiServices();
    if (testo) {
        ui.setPointer(platform::POINTER_DEFAULT);
        auto& shell = core::Shell();
        platform::showMessageBox(shell.Traduci(testo), shell.Traduci(testi::kAttenzione) + " !!",
                                 kStileAnnullamento);
    }
    auto& db = core::G().DatabaseCorrente;
    if (db)
        db->close();
    db.reset();
    appoggio_->svuota();
    ui.setPointer(platform::POINTER_DEFAULT);
    fine(Stato::Rifiutato, std::move(motivo));
}

// A loader whose result ends the import says why through Messaggio unless
// its own check already has: a file that could not be read, a table that
// could not be stored, must not end the import without a box.
void mostraFallimento(const LoadReport& r) {
    if (r.failureShown)
        return;
    platform::uiServices().setPointer(platform::POINTER_DEFAULT);
    core::Messaggio(r.loader + " (" + r.table + "): " + r.failure, platform::MB_ICONSTOP);
}

bool Importazione::caricaCollezioni() {
    if (!VerificaSerieAlfanumeriche()) {
        annulla(testi::kAnnullataSerie,
                "a063 holds alphanumeric serials and the company is not set up for alphanumeric series");
        return false;
    }
    if (const auto r = carica("ImportaTestateListini"); !r.ok) {
        mostraFallimento(r);
        annulla(nullptr, "the price-list headers were refused: " + r.failure);
        return false;
    }
    for (const char* loader : {"ImportaComposizioni", "ImportaCodiciCosto", "ImportaColori",
                               "ImportaColoriAlfanumerici", "ImportaArticoli", "ImportaArticoliInListino",
                               "ImportaGiacenze", "ImportaTemi", "ImportaAreeVenditaAgenteZona"})
        carica(loader);
    const auto aziende = model::Applicazione().Aziende();
    const auto azienda = aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr;
    if (azienda && azienda->Tipologia == 3) {
        if (const auto r = carica("ImportaTaglie"); !r.ok) {
            // The sizes layout is missing only when its file is: a file that
            // was there and could not be stored (the database held past the
            // wait, for one) says why instead.
            if (r.requiredFileMissing) {
                annulla(testi::kAnnullataTaglie, "the sizes file a066 is missing or empty: " + r.failure);
            } else {
                mostraFallimento(r);
                annulla(nullptr, "the sizes could not be stored: " + r.failure);
            }
            return false;
        }
    }
    auto& parametri = core::G().ParametriGeneraliCorrenti;
    if (!parametri)
        throw Error(errnum::ObjectInvalid, "The general parameters are not loaded");
    parametri->Update();
    return true;
}

bool Importazione::caricaAnagrafici() {
    if (const auto r = carica("ImportaClienti"); !r.ok) {
        mostraFallimento(r);
        annulla(nullptr, "the customers were refused: " + r.failure);
        return false;
    }
    for (const char* loader :
         {"ImportaPagamenti", "ImportaRese", "ImportaAgenti", "ImportaSpedizionieri", "ImportaScadenziario",
          "ImportaEsposizione", "ImportaNote", "ImportaZone", "ImportaDestinazioni"})
        carica(loader);
    return true;
}

EsitoImportazione Importazione::esegui() {
    auto& ui = platform::uiServices();
    auto& g = core::G();
    ui.setPointer(platform::POINTER_HOURGLASS);
    Fine rifiuto;
    appoggio_ = prendiCartellaAppoggio(rifiuto);
    if (!appoggio_) {
        ui.setPointer(platform::POINTER_DEFAULT);
        fine(rifiuto.stato, rifiuto.motivo);
        return esito_;
    }
    // A company whose rebuild was interrupted has its database in the
    // backup: nothing is loaded into its place, nor made there.
    if (const auto ricostruzione = model::DescriviRicostruzioneInterrotta(appoggio_->codice());
        !ricostruzione.empty()) {
        ui.setPointer(platform::POINTER_DEFAULT);
        platform::showMessageBox(ricostruzione, core::kTitoloApplicazione, platform::MB_SYSTEMMODAL);
        fine(Stato::Rifiutato, ricostruzione);
        return esito_;
    }
    esito_.interrotta = AvvisaImportazioneInterrotta(appoggio_->codice());
    if (!esito_.interrotta.empty())
        ui.setPointer(platform::POINTER_HOURGLASS);

    for (bool riprova = true; riprova;) {
        if (auto f = prelevaArchivi(sorgente_, zip_, *appoggio_)) {
            fine(f->stato, f->motivo);
            return esito_;
        }
        if (auto f = controlla(riprova)) {
            fine(f->stato, f->motivo);
            return esito_;
        }
    }

    ui.processPendingMessages();
    core::AvviaTempo();
    model::RinnovaApplicazione();

    const std::string percorsoDb = appoggio_->percorsoAzienda() + "\\vorsep.mdb";
    fs::path fileDb;
    try {
        fileDb = platform::resolvePath(percorsoDb);
        if (!fs::exists(fileDb)) {
            if (CreaDatabaseAziendaSeManca(fileDb))
                core::SkipOnError().step([&] { core::Shell().PreparaArchivioAzienda(percorsoDb); });
        }
    } catch (const std::exception& e) {
        ui.setPointer(platform::POINTER_DEFAULT);
        core::Messaggio(testi::kErroreCopiaDatabase, platform::MB_SYSTEMMODAL);
        appoggio_->svuota();
        fine(Stato::Fallito, std::string("the company database could not be made: ") + e.what());
        return esito_;
    }

    // From the first loader to the end the run is marked under way.
    std::optional<model::SegnoImportazione> segno;
    if (tipo_ == kCollezioni || tipo_ == kAnagrafici) {
        try {
            segno.emplace(appoggio_->codice(), tipo_);
        } catch (const std::exception& e) {
            ui.setPointer(platform::POINTER_DEFAULT);
            platform::showMessageBox(e.what(), core::kTitoloApplicazione, platform::MB_SYSTEMMODAL);
            appoggio_->svuota();
            fine(Stato::Fallito, e.what());
            return esito_;
        }
    }
    ChiusuraDatabase chiusura;
    bool completa = false;
    const auto errore = core::LeaveOnError([&] {
        const auto evento = model::Applicazione().Manifestazione();
        if (!evento)
            throw Error(errnum::ObjectInvalid, "There is no current event");
        core::Shell().CaricaParametriGenerali(evento->codice, g.AziendaSelezionata);
        ui.setPointer(platform::POINTER_HOURGLASS);
        g.DatabaseCorrente = storage::Database::open(fileDb);
        if (tipo_ == kCollezioni) {
            if (!caricaCollezioni())
                return;
        } else if (tipo_ == kAnagrafici) {
            if (!caricaAnagrafici())
                return;
        }
        if (segno && tuttiCaricati())
            segno->togli();  // every table of the kind is of this run
        g.DatabaseCorrente = storage::Database::open(fileDb);
        if (tipo_ == kCollezioni) {
            RicostruisciAreeDiVendita(esito_.areeScritte, esito_.areeDiVendita);
        }
        g.DatabaseCorrente->close();
        g.DatabaseCorrente.reset();
        completa = true;
    });
    if (segno && !completa)
        togliSeNullaCambiato(*segno);
    if (errore) {
        ui.setPointer(platform::POINTER_DEFAULT);
        platform::showMessageBox(errore->what(), core::kTitoloApplicazione, platform::MB_SYSTEMMODAL);
        if (g.DatabaseCorrente)
            g.DatabaseCorrente->close();
        g.DatabaseCorrente.reset();
        appoggio_->svuota();
        fine(Stato::Fallito, errore->what());
        return esito_;
    }
    if (!completa)
        return esito_;  // aborted; the abort said why

    appoggio_->svuota();
    std::string falliti;
    for (const auto& r : esito_.caricamenti)
        if (!r.ok)
            falliti += (falliti.empty() ? "" : "; ") + r.loader + " (" + r.table + "): " + r.failure;
    for (const auto& e : esito_.areeDiVendita)
        falliti += (falliti.empty() ? "" : "; ") + std::string("sales areas: ") + e;
    if (falliti.empty())
        fine(Stato::Fatto, "");
    else if (!tuttiCaricati())
        fine(Stato::Fallito,
             falliti + "; the import stays marked as interrupted until a run stores every table");
    else
        fine(Stato::Fallito, falliti);
    return esito_;
}

}  // namespace

std::string AvvisaImportazioneInterrotta(const std::string& azienda) {
    const auto tipi = model::ImportazioniInterrotte(azienda);
    if (tipi.empty())
        return {};
    std::string elenco;
    for (const auto& t : tipi)
        elenco += (elenco.empty() ? "" : ", ") + t;
    platform::uiServices().setPointer(platform::POINTER_DEFAULT);
    core::Messaggio(testi::kImportazioneInterrotta + elenco, platform::MB_ICONEXCLAMATION);
    return model::DescriviLavoriInterrotti(azienda);
}

std::string LeggiDitta(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string riga;
    std::getline(in, riga);
    // A file saved as UTF-8 by an editor may open with the byte-order mark:
    // its text is UTF-8, not Windows-1252.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const bool utf8 = riga.starts_with(kBom);
    if (utf8)
        riga.erase(0, kBom.size());
    std::size_t i = 0;
    while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t'))
        ++i;
    std::string voce;
    if (i < riga.size() && riga[i] == '"') {
        const auto chiusa = riga.find('"', i + 1);
        voce = riga.substr(i + 1, chiusa == std::string::npos ? std::string::npos : chiusa - i - 1);
    } else {
        const auto fineVoce = riga.find_first_of(",\r", i);
        voce = riga.substr(i, fineVoce == std::string::npos ? std::string::npos : fineVoce - i);
    }
    return core::Trim(utf8 ? voce : platform::cp1252ToUtf8(voce));
}

std::optional<Fine> ControllaDitta(const CartellaAppoggio& appoggio, bool& riprova) {
    riprova = false;
    if (!appoggio.contiene("ditta"))
        return std::nullopt;
    const std::string ditta = LeggiDitta(appoggio.file("ditta"));
    const auto& c = appoggio.codice();
    if (ditta.empty() || ditta == c)
        return std::nullopt;
    if (core::Messaggio(testi::kAltraAzienda, platform::MB_OKCANCEL + platform::MB_ICONEXCLAMATION) ==
        platform::IDCANCEL)
        return Fine{Stato::Rifiutato, "the files belong to company " + ditta + ", not to " + c};
    riprova = true;
    return std::nullopt;
}

EsitoImportazione ImportaArchiviDaDischetto(const std::string& tipo, const Sorgente& sorgente,
                                            bool formatoZip, Progress* progress,
                                            std::int64_t attesaMassimaMs) {
    return Importazione(tipo, sorgente, formatoZip, progress, attesaMassimaMs).esegui();
}

EsitoImportazione ImportaArchiviDaDischetto(const std::string& tipo, const std::string& percorso,
                                            bool formatoZip) {
    Sorgente sorgente;
    try {
        sorgente = SorgenteDaPercorso(percorso);
    } catch (const Error& e) {
        EsitoImportazione esito;
        esito.motivo = e.what();
        return esito;
    }
    return ImportaArchiviDaDischetto(tipo, sorgente, formatoZip);
}

}  // namespace kaldu::hostfiles
