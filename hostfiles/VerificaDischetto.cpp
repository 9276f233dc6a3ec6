// The host-file verification and the composition check of the articles.
#include "hostfiles/VerificaDischetto.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "hostfiles/HostFile.h"
#include "hostfiles/ImportaArchivi.h"
#include "hostfiles/Layouts.h"
#include "hostfiles/Loader.h"
#include "hostfiles/TestiImportazione.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

namespace {

// The record length of a host file, from its layout.
int lunghezzaDi(const char* file) {
    // Called only while the table of known files is built. A name with no loader gives 0, which
    // the length check in controlla() takes as "length unknown" and skips.
    const LoaderDef* l = findLoader(file);
    if (!l)
        return 0;
    // One loader can describe two files, the main one and its translation, each with its own
    // record length. The name decides which applies, compared without regard to case.
    if (l->translation && platform::equalsNoCase(file, l->translation->file))
        return l->translation->recordLength;
    return l->main.recordLength;
}

// Upper-cases and trims the name before comparing, as the table holds upper-case names: "a300 "
// finds A300. The pointer returned stays good for the whole run, because the table is a static
// that is never changed after it is built.
const FileConosciuto* conosciuto(const std::string& nome) {
    const std::string n = core::UCase(core::Trim(nome));
    for (const auto& f : FileConosciuti())
        if (n == f.nome)
            return &f;
    return nullptr;
}

// Pair offsets of the a300 layout: percentage (4) and component (2).
constexpr int kCoppie[6] = {95, 101, 107, 113, 119, 125};

// One verification run. esegui() fetches the files and repeats controlla() until it passes, fails
// for good or the fetch itself ends the run; the members carry the findings of the latest round
// between the two.
class Verifica {
public:
    Verifica(const Sorgente& sorgente, bool zip) : sorgente_(sorgente), zip_(zip) {}
    EsitoVerifica esegui();

private:
    // Avanti means every check passed, AlPrompt asks esegui() to fetch again, and Fine ends the
    // run with stato_ and motivo_, which controlla() must have set before returning it.
    enum class Passo { Avanti, AlPrompt, Fine };
    Passo controlla();
    // Each way out of esegui() builds its result here, so the note about an interrupted import
    // reaches the caller whether the set passed or not.
    EsitoVerifica fine(Stato stato, std::string motivo) {
        EsitoVerifica e;
        e.stato = stato;
        e.motivo = std::move(motivo);
        e.interrotta = interrotta_;
        return e;
    }

    // Held by reference: the caller's source must outlive this object, as it does in
    // VerificaDischetto(), which runs the check within a single expression.
    const Sorgente& sorgente_;
    bool zip_;
    std::string interrotta_;
    std::unique_ptr<CartellaAppoggio> appoggio_;
    std::vector<std::string> presenti_;  // upper-case names, in listing order
    Stato stato_ = Stato::Rifiutato;
    std::string motivo_;
};

// Needs a staging folder already filled by prelevaArchivi(). The checks run in order and the first
// that stops the run hides the later ones, so a bad length is reported before any composition is
// read.
Verifica::Passo Verifica::controlla() {
    // A set the import would refuse as another company's does not pass.
    bool riprova = false;
    if (auto f = ControllaDitta(*appoggio_, riprova)) {
        stato_ = f->stato;
        motivo_ = f->motivo;
        return Passo::Fine;
    }
    if (riprova)
        return Passo::AlPrompt;

    auto& shell = core::Shell();
    // A retry runs this method again on the same object; without the reset, files of the previous
    // diskette would still count as present.
    presenti_.clear();
    std::string sconosciuti;
    for (const auto& nome : appoggio_->elenco()) {
        const std::string n = core::UCase(core::Trim(nome));
        // ControllaDitta() has dealt with this file above and it is not in the table, so without
        // the skip it would be listed as unknown and would send a diskette back to the prompt.
        if (n == "DITTA")
            continue;
        if (conosciuto(nome)) {
            // Names that differ only in case or outer blanks become one entry, so the length check
            // and the viewer's list show the file once.
            if (std::find(presenti_.begin(), presenti_.end(), n) == presenti_.end())
                presenti_.push_back(n);
        } else {
            sconosciuti += nome + "\r";
        }
    }
    const auto presente = [&](const char* n) {
        return std::find(presenti_.begin(), presenti_.end(), n) != presenti_.end();
    };

    // Unknown names are gathered for a folder as well, but they stop only a diskette; in a folder
    // they are passed over without a message.
    if (sorgente_.dischetto && !core::Trim(sconosciuti).empty()) {
        core::Messaggio(std::string(testi::kFileSconosciuti) + "\r" + sconosciuti, platform::MB_SYSTEMMODAL);
        return Passo::AlPrompt;
    }

    const auto aziende = model::Applicazione().Aziende();
    const auto azienda = aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr;
    // A066 is asked for only when Tipologia is 3. If the company list or the selected company is
    // not found this is false, and a missing A066 goes unmentioned.
    const bool confezione = azienda && azienda->Tipologia == 3;
    for (const char* tipo : {kAnagrafici, kCollezioni}) {
        std::string mancanti, nomi;
        for (const auto& f : FileConosciuti()) {
            // Files with a null richiestoPer, such as A017, belong to neither kind and are never
            // reported missing.
            if (!f.richiestoPer || std::string(f.richiestoPer) != tipo || presente(f.nome))
                continue;
            if (std::string(f.nome) == "A066" && !confezione)
                continue;
            mancanti += std::string(f.prefisso) + shell.Traduci(f.descrizione) + "\r";
            nomi += (nomi.empty() ? "" : ", ") + std::string(f.nome);
        }
        if (core::Trim(mancanti).empty())
            continue;
        const char* titolo = tipo == kAnagrafici ? testi::kMancantiAnagrafici : testi::kMancantiCollezioni;
        const int risposta = core::Messaggio(shell.Traduci(titolo) + " \r" + mancanti +
                                                 shell.Traduci(testi::kContinuareVerifica),
                                             platform::MB_YESNO + platform::MB_SYSTEMMODAL);
        // Any answer but No goes on with the files missing, so a run can still end as Fatto with
        // an incomplete set. The question is put once for each kind that lacks something.
        if (risposta == platform::IDNO) {
            stato_ = Stato::Annullato;
            motivo_ = std::string("files needed for ") + tipo + " are missing: " + nomi;
            // Only a diskette can change by itself: a folder asked again
            // would show the same files again.
            return sorgente_.dischetto && tipo == kAnagrafici ? Passo::AlPrompt : Passo::Fine;
        }
    }

    std::string lunghezze;
    for (const auto& n : presenti_) {
        // Never null here: presenti_ holds only names that conosciuto() has already recognised.
        const auto* f = conosciuto(n);
        std::error_code ec;
        const auto dimensione = fs::file_size(appoggio_->file(n), ec);
        // A size that cannot be read, an empty file and a file without a layout are passed over.
        // The last test also keeps the remainder below from dividing by zero.
        if (ec || dimensione == 0 || f->lunghezzaRecord <= 0)
            continue;
        // The remainder is the count of stray bytes: with records of 100 bytes, a file of 250
        // leaves 50 and is reported, while one of 300 leaves 0 and passes.
        const auto resto = dimensione % std::uintmax_t(f->lunghezzaRecord);
        if (resto != 0)
            lunghezze += "File = " + n + " Lung. Rec. = " + std::to_string(f->lunghezzaRecord) +
                         " Byte Errati = " + std::to_string(resto) + "\r";
    }
    if (!core::Trim(lunghezze).empty()) {
        core::Messaggio(lunghezze, platform::MB_SYSTEMMODAL);
        stato_ = Stato::Rifiutato;
        motivo_ = "file lengths are not whole numbers of records";
        return sorgente_.dischetto ? Passo::AlPrompt : Passo::Fine;
    }

    const std::string composizioni = VerificaComposizioni();
    if (!core::Trim(composizioni).empty()) {
        core::Messaggio(composizioni, platform::MB_SYSTEMMODAL);
        stato_ = Stato::Rifiutato;
        motivo_ = composizioni;
        return sorgente_.dischetto ? Passo::AlPrompt : Passo::Fine;
    }
    return Passo::Avanti;
}

EsitoVerifica Verifica::esegui() {
    Fine rifiuto;
    appoggio_ = prendiCartellaAppoggio(rifiuto);
    if (!appoggio_)
        return fine(rifiuto.stato, rifiuto.motivo);
    // Done before the loop, so the user is warned once per run and not again at each retry.
    interrotta_ = AvvisaImportazioneInterrotta(appoggio_->codice());
    for (;;) {
        // This is also the way out for a user who keeps being sent back to the prompt: AlPrompt
        // simply falls through to another fetch, and what controlla() had put in stato_ is then
        // not reported.
        if (auto f = prelevaArchivi(sorgente_, zip_, *appoggio_))
            return fine(f->stato, f->motivo);
        const Passo passo = controlla();
        if (passo == Passo::Fine)
            return fine(stato_, motivo_);
        if (passo == Passo::Avanti)
            break;
    }
    // voci is filled only on this path; every other ending returns it empty.
    EsitoVerifica esito = fine(Stato::Fatto, "");
    for (const auto& n : presenti_)
        esito.voci.push_back(n + " - " + conosciuto(n)->descrizione);
    return esito;
}

}  // namespace

const std::vector<FileConosciuto>& FileConosciuti() {
    // Built at the first call, when the record lengths are looked up. The order of the rows is the
    // order in which missing files are listed to the user.
    static const std::vector<FileConosciuto> tutti = {
        {"A050", "Pagamenti", kAnagrafici, "A050 - ", lunghezzaDi("a050")},
        {"A051", "Rese", kAnagrafici, "A051 - ", lunghezzaDi("a051")},
        {"A052", "Agenti", kAnagrafici, "A052 - ", lunghezzaDi("a052")},
        {"A053", "Spedizionieri", kAnagrafici, "A053 - ", lunghezzaDi("a053")},
        {"A101", "Clienti", kAnagrafici, "A101 - ", lunghezzaDi("a101")},
        {"CSCA", "Scadenziario", kAnagrafici, "CSCA - ", lunghezzaDi("csca")},
        {"CINF", "Esposizione", kAnagrafici, "CINF -  ", lunghezzaDi("cinf")},
        {"A064", "Destinazioni", kAnagrafici, "A064 -  ", lunghezzaDi("a064")},
        {"A058", "Zone (Solo per Clienti VORSEP)", kAnagrafici, "A058 -  ", lunghezzaDi("a058")},
        {"A060", "Composizioni", kCollezioni, "A060 -  ", lunghezzaDi("a060")},
        {"A061", "Codici Costo", kCollezioni, "A061 - ", lunghezzaDi("a061")},
        {"A062", "Colori degli Articoli", kCollezioni, "A062 -  ", lunghezzaDi("a062")},
        {"A063", "Serial per Colori  + Serial per Serie Alfanumeriche", kCollezioni, "A063 -  ",
         lunghezzaDi("a063")},
        {"A300", "Articoli", kCollezioni, "A300 - ", lunghezzaDi("a300")},
        {"F314", "Testate Listini", kCollezioni, "F314 -  ", lunghezzaDi("f314")},
        {"F315", "Dettagli Listini", kCollezioni, "F315 - ", lunghezzaDi("f315")},
        {"F304", "Giacenze", kCollezioni, "F304 -  ", lunghezzaDi("f304")},
        {"A066", "Taglie", kCollezioni, "A066 -  ", lunghezzaDi("a066")},
        {"A017", "Note", nullptr, "", lunghezzaDi("a017")},
        {"A065", "Temi", nullptr, "", lunghezzaDi("a065")},
        // Loaded by the import too, so not unknown.
        {"A050L", "Pagamenti (traduzioni)", nullptr, "", lunghezzaDi("a050L")},
        {"A051L", "Rese (traduzioni)", nullptr, "", lunghezzaDi("a051L")},
        {"F316", "Aree di vendita per agente e zona", nullptr, "", lunghezzaDi("f316")},
    };
    return tutti;
}

EsitoVerifica VerificaDischetto() {
    std::string percorso;
    bool zip = false;
    if (const auto ini = model::Applicazione().FileINI()) {
        percorso = ini->AppPathImportazione;
        zip = ini->AppZipFormat;
    }
    // Errors thrown while the path is turned into a source or during the run end here, and the
    // caller gets a result with the default state Fallito and the error's text.
    try {
        return VerificaDischetto(SorgenteDaPercorso(percorso), zip);
    } catch (const Error& e) {
        EsitoVerifica esito;
        esito.motivo = e.what();
        return esito;
    }
}

EsitoVerifica VerificaDischetto(const Sorgente& sorgente, bool formatoZip) {
    return Verifica(sorgente, formatoZip).esegui();
}

std::string VerificaComposizioni() {
    constexpr const char* kErrate = testi::kComposizioniErrate;
    try {
        const Layout& a300 = findLoader("ImportaArticoli")->main;
        HostFileReader file(platform::resolveRelative(stagingFolder(), a300.file), a300.recordLength);
        // These shared counters describe the file being read, and the last one moves on with each
        // record; they keep their values after the method returns.
        auto& g = core::G();
        g.LunghezzaRecord = file.recordLength();
        g.NumeroRecordFile = file.recordCount();
        g.NumeroRecordCorrente = 1;
        std::string_view record;
        bool padded = false;
        while (file.next(record, padded)) {
            for (int offset : kCoppie) {
                // Each pair takes six characters from its zero-based offset: for 95 the percentage
                // is at 95 to 98 and the component at 99 and 100, and the next pair starts at 101.
                // Only blanks count as absent, so a percentage of "0000" is filled.
                const bool perc = !core::Trim(record.substr(std::size_t(offset), 4)).empty();
                const bool comp = !core::Trim(record.substr(std::size_t(offset) + 4, 2)).empty();
                // A percentage of "0100" with a blank component is an error, as is a component
                // without a percentage. The first such pair ends the reading, so the article is
                // not named.
                if (perc != comp)
                    return kErrate;
            }
            g.NumeroRecordCorrente = file.recordNumber() + 1;
        }
    } catch (const Error&) {
        // A file that cannot be opened gives no finding, as it always has.
    }
    return "";
}

}  // namespace kaldu::hostfiles
