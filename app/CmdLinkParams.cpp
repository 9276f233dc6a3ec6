// `kaldu link-params --company CODE [--set NAME=VALUE ...]`: prints the
// company's link parameters, one "NAME=VALUE" a line at each setting's width
// without its trailing blanks; with --set, changes the settings named
// (LocazioneDB, CodiceDitta, IndirizzoIP, Stagione, ClienteDa, ClienteA,
// FattureDa, EsercizioBil) and writes the file with the checks of the link
// parameter window, then prints them. Exit status 1 when the file cannot be
// read (missing, empty, short) without --set, when something else stands
// at its name (a folder, a pipe, a link out of the data root: said as
// such), or when a value is refused.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "warehouse/ParametriDwh.h"

namespace kaldu::app {

int CmdLinkParams(CommandContext& ctx) {
    std::string azienda;
    std::vector<std::pair<std::string, std::string>> modifiche;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--company") {
            azienda = a.code(opt);
        } else if (opt == "--set") {
            const std::string s = a.value(opt);
            const auto uguale = s.find('=');
            if (uguale == std::string::npos)
                throw UsageError{"--set takes NAME=VALUE, not '" + s + "'"};
            modifiche.emplace_back(s.substr(0, uguale), s.substr(uguale + 1));
        } else {
            ArgReader::unexpected(opt);
        }
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!warehouse::CodiceAziendaValido(azienda))
        throw UsageError{"--company takes a company code of letters and digits, not '" + azienda + "'"};
    for (const auto& [nome, valore] : modifiche) {
        bool nota = false;
        for (const auto& r : warehouse::kRigheParametriDwh)
            nota = nota || core::UCase(r.nome) == core::UCase(nome);
        if (!nota)
            throw UsageError{"--set: no link parameter is named '" + nome + "'"};
    }
    if (!ScegliAzienda(ctx, azienda))
        return 1;

    // With --set, what stands at the file's name (a folder, a pipe, a
    // read-only file, a link out of the data root) is said first: no
    // setting could be stored there.
    if (!modifiche.empty()) {
        if (const std::string e = warehouse::ControllaFileParametriDwh(azienda); !e.empty()) {
            ctx.err << "kaldu link-params: " << e << "\n";
            return 1;
        }
    }
    warehouse::ParametriDwh p;
    bool azzera = false;
    std::string perche;
    const auto esito = warehouse::LeggiParametriDwh(azienda, p, azzera, &perche);
    // --set starts from nothing only where there is nothing to keep: a
    // missing, empty or cut-short file, never one that could not be read.
    const bool daRifare = esito == warehouse::EsitoLetturaParametri::Mancante ||
                          esito == warehouse::EsitoLetturaParametri::Vuoto ||
                          esito == warehouse::EsitoLetturaParametri::Corto;
    if (esito != warehouse::EsitoLetturaParametri::Letti && (modifiche.empty() || !daRifare)) {
        ctx.err << "kaldu link-params: "
                << (perche.empty() ? warehouse::PercorsoFileParametriDwh(azienda) + ": " : std::string())
                << TestoParametri(esito, perche) << "\n";
        return 1;
    }
    for (const auto& [nome, valore] : modifiche) {
        const warehouse::RigaParametroDwh* riga = nullptr;
        for (const auto& r : warehouse::kRigheParametriDwh)
            if (core::UCase(r.nome) == core::UCase(nome))
                riga = &r;
        p.*riga->campo = valore;
    }
    if (!modifiche.empty()) {
        if (const std::string e = warehouse::ScriviParametriDwh(azienda, p); !e.empty()) {
            ctx.err << "kaldu link-params: " << e << "\n";
            return 1;
        }
        p = warehouse::NormalizzaParametriDwh(p);
    }
    for (const auto& r : warehouse::kRigheParametriDwh)
        ctx.out << r.nome << '=' << core::RTrim(p.*r.campo) << '\n';
    if (azzera)
        ctx.out << "# the last WHD010 run failed: the next load is a full reload\n";
    return 0;
}

}  // namespace kaldu::app
