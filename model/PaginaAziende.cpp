// The companies page: tree, change and store.
#include "model/PaginaAziende.h"

#include "core/OnError.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/SchedaAzienda.h"
#include "model/UnitaDiLavoro.h"
#include "platform/Error.h"

#include <algorithm>

namespace kaldu::model {

namespace {

bool dueCifre(const std::string& codice) {
    return codice.size() == 2 &&
           std::all_of(codice.begin(), codice.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A skip-on-error operation of the model that failed becomes an error of
// the store, so that the unit of work is not confirmed.
void verifica(const LastError& oggetto, const std::string& cosa) {
    if (const auto& e = oggetto.lastError())
        throw Error(e->number(), cosa + ": " + e->what());
}

// The company object to store: a new one, or a copy of the stored one with
// the window's edits, so that a failed store leaves the listed object as
// it was and the fields the window does not edit keep their values.
std::shared_ptr<Azienda> aziendaDaScheda(const Aziende& aziende, const SchedaAzienda& s,
                                         const std::string& codice) {
    auto az = std::make_shared<Azienda>();
    const auto memorizzata = s.codiceModificabile ? nullptr : aziende.Item(codice);
    if (memorizzata) {
        az->Azienda = memorizzata->Azienda;
        az->PathDataWareHouse = memorizzata->PathDataWareHouse;
        az->DBRaccoltaOrdini = memorizzata->DBRaccoltaOrdini;
    } else {
        az->Azienda = codice;
        az->PathDataWareHouse = s.MyLblPathDWH + "\\vorsep.mdb";
    }
    const std::string ditta = core::Format(std::string_view(s.MyTxtCodice), "000");
    az->Ditta = s.codiceModificabile ? ditta : core::Trim(ditta);
    az->RagioneSociale = s.codiceModificabile ? s.MyTxtDescrAzienda : core::Trim(s.MyTxtDescrAzienda);
    az->Tipologia = s.MyOptTipologia;
    return az;
}

void scrivi(Aziende& aziende, const std::shared_ptr<Azienda>& az, const SchedaAzienda& s) {
    az->CaricaLinee();
    auto linee = az->Linee();
    verifica(*linee, "reading the stored lines");
    while (linee->Count() > 0)
        linee->Remove(1);
    for (int32_t i = 0; i < s.LineeCount && i < static_cast<int32_t>(s.Linee.size()); ++i) {
        const std::string codice = core::Trim(CodiceDaVoce(s.Linee[i]));
        linee->Add(codice, DescrizioneDaVoce(s.Linee[i]));
        verifica(*linee, "line " + codice);
    }
    aziende.Add(az);
}

}  // namespace

NodiAlbero AlberoAziende(const Aziende& aziende) {
    NodiAlbero nodi;
    core::SkipOnError passi;
    for (const auto& az : aziende) {
        const std::string testo =
            core::Format(std::string_view(az->Azienda), "00") + "-" + az->RagioneSociale;
        if (!passi.step([&] { nodi.Add("", testo, testo, "azienda"); }))
            continue;
        auto linee = az->Linee();
        for (int32_t i = 1; i <= linee->Count(); ++i) {
            const auto l = linee->Item(i);
            const std::string testoLinea = l->Linea + "-" + l->Descrizione;
            passi.step([&] { nodi.Add(testo, testo + testoLinea, testoLinea, "linea"); });
        }
    }
    return nodi;
}

std::string CodiceAziendaDaNodo(const NodiAlbero& nodi, const std::string& chiave) {
    auto nodo = nodi.Item(chiave);
    if (!nodo)
        return {};
    if (!nodo->Parent.empty())
        nodo = nodi.Item(nodo->Parent);
    return nodo ? core::Left(nodo->Text, 2) : std::string{};
}

SchedaAzienda SchedaPerModifica(const std::shared_ptr<Azienda>& azienda) {
    SchedaAzienda s;
    s.codiceModificabile = false;
    if (!azienda)
        return s;
    s.txtAzienda = azienda->Azienda;
    s.txtVorsep = azienda->Ditta;
    s.txtDescrAzienda = azienda->RagioneSociale;
    s.optTipologia = azienda->Tipologia;
    for (const auto& l : *azienda->Linee())
        s.ListLinee.push_back(VoceLinea(l->Linea, l->Descrizione));
    return s;
}

std::optional<std::string> RegistraAzienda(Aziende& aziende, const SchedaAzienda& s) {
    const std::string codice = core::Trim(CodiceDueCifre(s.MyTxtAzienda));
    // The code names the company's folder and files: two digits only.
    if (!dueCifre(codice))
        return "company code \"" + s.MyTxtAzienda + "\" is not a number of one or two digits";
    try {
        auto az = aziendaDaScheda(aziende, s, codice);
        UnitaDiLavoro unita;
        scrivi(aziende, az, s);
        unita.Conferma();
        return std::nullopt;
    } catch (const std::exception& e) {
        // Nothing was stored; the list may hold the object that was not.
        aziende.CaricaAziende();
        return std::string(e.what());
    }
}

}  // namespace kaldu::model
