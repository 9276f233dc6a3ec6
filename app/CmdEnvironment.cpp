// `kaldu environment create|import|export [--company CODE]`: the company
// environment from the command line. Without --company (an empty one is
// refused) the application object's operation runs for every company
// (create first moves the old files of the company folders to a backup
// folder, printed as "backup<TAB>folder"); with it, only that company's
// operation (create then moves its old database alone to a backup folder,
// named in its line). One line per company on stdout: code, operation, "ok" or
// "failed", what was done or why not; each failure is said on stderr too. Exit status 0 when every
// company succeeded, 1 otherwise, 2 for bad usage.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "app/TerminalProgress.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"

#include <memory>
#include <optional>
#include <vector>

namespace kaldu::app {

namespace {

struct Operazione {
    const char* nome;
    void (model::Azienda::*azienda)();
    void (model::CKALDU::*tutte)(model::ProgressoAziende*);
};

constexpr Operazione kOperazioni[] = {
    {"create", &model::Azienda::CreaAmbiente, &model::CKALDU::CreaAmbiente},
    {"import", &model::Azienda::ImportaDati, &model::CKALDU::ImportaDati},
    {"export", &model::Azienda::EsportaDati, &model::CKALDU::EsportaDati},
};

}  // namespace

int CmdEnvironment(CommandContext& ctx) {
    ArgReader a{ctx.args};
    const std::string scelta = a.done() ? "" : a.next();
    const Operazione* operazione = nullptr;
    for (const auto& o : kOperazioni)
        if (scelta == o.nome)
            operazione = &o;
    if (!operazione)
        throw UsageError{scelta.empty() ? "create, import or export is needed"
                                        : "create, import or export comes first, not '" + scelta + "'"};
    std::optional<std::string> codice;
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--company")
            codice = a.code(opt);
        else
            ArgReader::unexpected(opt);
    }

    auto& app = model::Applicazione();
    const auto aziende = app.Aziende();
    std::vector<std::shared_ptr<model::Azienda>> elenco;
    int esito = 0;
    if (codice) {
        if (!ScegliAzienda(ctx, *codice))
            return 1;
        auto azienda = aziende->Item(*codice);
        (azienda.get()->*operazione->azienda)();
        elenco.push_back(azienda);
    } else {
        if (!AvviaApplicazione(ctx))
            return 1;
        try {
            TerminalProgress progresso(ctx.err);
            (app.*operazione->tutte)(progresso.ifTerminal<model::ProgressoAziende>());
        } catch (const Error& e) {
            // The companies listed so far were handled; the others were not.
            ctx.err << "kaldu environment: " << e.what() << " (error " << e.number() << ")\n";
            esito = 1;
        }
        if (!app.CopiaAmbiente().empty())
            ctx.out << "backup\t" << app.CopiaAmbiente() << "\n";
        if (aziende)
            elenco = aziende->NewEnum();
        if (elenco.empty())
            ctx.err << "kaldu environment: no company is configured\n";
    }

    // The line of a company that failed is a result (stdout) and a reason
    // (stderr), so that the exit status never stands without its why.
    for (const auto& azienda : elenco) {
        ctx.out << azienda->Azienda << '\t' << operazione->nome << '\t';
        std::string motivo;
        if (const auto& errore = azienda->lastError())
            motivo = azienda->EsitoAmbiente() + ": " + errore->what() + " (error " +
                     std::to_string(errore->number()) + ")";
        else if (azienda->EsitoAmbiente().empty())
            motivo = "not done";  // the operation stopped before this company
        if (motivo.empty()) {
            ctx.out << "ok\t" << azienda->EsitoAmbiente() << "\n";
            continue;
        }
        ctx.out << "failed\t" << motivo << "\n";
        ctx.err << "kaldu environment: " << operazione->nome << " of company " << azienda->Azienda
                << " failed: " << motivo << "\n";
        esito = 1;
    }
    return esito;
}

}  // namespace kaldu::app
