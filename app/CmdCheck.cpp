// `kaldu check N --company CODE`: runs consistency check N (0 to 6) of the
// company's imported data as its window would, prints the rows of its
// result query, one line each with the values separated by tabs, or
// "Nessun errore riscontrato !!", and drops the work table at the end, as
// the window does when it closes. Check 6 then asks whether the articles
// listed get placeholder prices (answered through --answers).
//
// Exit status 0 when the check ran, 1 when it could not run or its
// placeholder prices could not be written, 2 for bad usage.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "core/Shell.h"
#include "hostfiles/ControlliDati.h"
#include "platform/MessageBox.h"

namespace kaldu::app {

namespace {

int prezziFittizi(CommandContext& ctx, const hostfiles::RisultatoControllo& r) {
    // The serial is the third column of the result.
    std::vector<std::string> seriali;
    for (const auto& riga : r.righe)
        if (riga.size() >= 3)
            seriali.push_back(riga[2]);
    if (seriali.empty())
        return 0;
    const std::string domanda = core::Shell().Traduci(hostfiles::DomandaPrezzoFittizio());
    if (platform::showMessageBox(domanda, "", platform::MB_YESNO) != platform::IDYES)
        return 0;
    const auto esito = hostfiles::AssegnaPrezzoFittizio(seriali);
    ctx.err << "placeholder prices: " << esito.aggiunti << " added, " << esito.rifiutati << " refused, "
            << esito.saltati << " skipped (priced since the check)\n";
    for (const auto& e : esito.errori)
        ctx.err << "kaldu check: " << e << "\n";
    return esito.riuscito ? 0 : 1;
}

}  // namespace

int CmdCheck(CommandContext& ctx) {
    ArgReader a{ctx.args};
    std::string azienda;
    int numero = -1;
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--company") {
            azienda = a.value(opt);
        } else if (!opt.starts_with("-") && numero < 0) {
            const auto n = WholeNumber(opt, 0, 6);
            if (!n)
                throw UsageError{"'" + opt + "' is not a check: the checks are 0 to 6"};
            numero = int(*n);
        } else {
            ArgReader::unexpected(opt);
        }
    }
    ArgReader::require(numero >= 0, "the check number N (0 to 6)");
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!ScegliAzienda(ctx, azienda))
        return 1;

    const auto esito = hostfiles::EseguiControllo(numero);
    if (!esito.eseguito) {
        ctx.err << "kaldu check: " << hostfiles::kControlli[std::size_t(numero)].titolo
                << ": the check could not run: " << esito.errore << "\n";
        hostfiles::EliminaTabellaControlli();
        return 1;
    }
    int stato = 0;
    if (esito.righe == 0) {
        ctx.out << hostfiles::kNessunErrore << "\n";
    } else {
        const auto r = hostfiles::LeggiRisultatoControllo();
        for (const auto& riga : r.righe) {
            for (std::size_t i = 0; i < riga.size(); ++i)
                ctx.out << (i ? "\t" : "") << InUnaRiga(riga[i]);
            ctx.out << "\n";
        }
        if (numero == 6)
            stato = prezziFittizi(ctx, r);
    }
    if (const std::string e = hostfiles::EliminaTabellaControlli(); !e.empty()) {
        ctx.err << "kaldu check: the work table TMP_AC stays: " << e << "\n";
        stato = 1;
    }
    return stato;
}

}  // namespace kaldu::app
