// The customers with their price list and destinations, and the nations
// the customers carry.
#include "core/Vb.h"
#include "mobile/Sezioni.h"
#include "mobile/SorgentiMobile.h"
#include "platform/MessageBox.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

namespace kaldu::mobile {

namespace {

// Positions in the SELECT of kTestoClienti, to be kept in the same order. They also index
// Cliente::appoggio, whose size comes from kImportoFido, so that one has to stay last.
enum ColonnaCliente {
    // This is the serial, from which the barcode is made; the customer code written as "Codice" is
    // kCliente.
    kCodice,
    kCliente,
    kRagioneSociale1,
    kRagioneSociale2,
    kIndirizzo1,
    kCap,
    kCitta,
    kProvincia,
    kNazione,
    kCodiceFiscale,
    kPartitaIva,
    kSogIva,
    kTelefono,
    kFax,
    kAbi,
    kCab,
    kZona,
    kAgente,
    kAreaVendita,
    kBanca1,
    kBanca2,
    kTipoFido,
    kDivisaAbituale,
    kLingua,
    kImportoFido,
};

constexpr const char* kTestoClienti =
    "SELECT Clienti.serial as Codice, Clienti.cliente as Cliente, Clienti.ragione_sociale1 as "
    "RagioneSociale1, "
    "Clienti.ragione_sociale2 as RagioneSociale2, Clienti.indirizzo as Indirizzo1, Clienti.cap as Cap, "
    "Clienti.localita as Citta, Clienti.provincia as Provincia, Clienti.Nazione as Nazione, "
    "Clienti.codice_fiscale as CodiceFiscale, Clienti.partita_iva as PartitaIva, Clienti.sogiva as SogIva, "
    "Clienti.Telefono as telefono, Clienti.fax as Fax, Clienti.abi as Abi, Clienti.cab as Cab, "
    "Clienti.zona as Zona, Clienti.agente as Agente, Clienti.area_vend as AreaVendita, "
    "Clienti.banca_app1 as Banca1, Clienti.banca_app2 as Banca2, Clienti.tipofido as TipoFido, "
    "Clienti.div_abi as DivisaAbituale, Clienti.lingua as Lingua, Clienti.importo_fido as ImportoFido "
    "FROM Clienti; ";

// One customer's values, every one read before its element is opened.
// Escaped values are kept escaped; the values written as read are views
// into the current row (or into `appoggio` for a number), which stays as
// it is until the customer is written.
struct Cliente {
    std::string barcode, listino, ragioneSociale1, ragioneSociale2, indirizzo, citta, provincia, nazione,
        telefono, fax, email, abbonamento;
    std::string_view codice, cap, codiceFiscale, partitaIva, sogIva, abi, cab, zona, agente, area, divisa,
        lingua, fido;
    // One buffer for each column: with a shared one, the next number read would change the text
    // under an earlier view. Since views may point in here, a Cliente is filled in place and
    // passed by reference; a copy's views would still refer to the first object.
    std::string appoggio[kImportoFido + 1];
};

// Fills an object that still holds the previous customer, whose views no longer hold once the row
// has moved. Every member therefore has to be assigned here, including one that is added later.
void leggiCliente(ContestoXml& c, const storage::Recordset& rs, std::string ragioneSociale1, Cliente& k) {
    auto campo = [&](int i) { return vistaCampo(rs.field(i), k.appoggio[i]); };
    auto sicuro = [&](int i) { return XmlTestoSicuro(campo(i)); };
    k.barcode = c.barcodeCliente.formatta(campo(kCodice));
    k.codice = campo(kCliente);
    k.ragioneSociale1 = std::move(ragioneSociale1);
    k.ragioneSociale2 = sicuro(kRagioneSociale2);
    k.indirizzo = sicuro(kIndirizzo1);
    k.cap = campo(kCap);
    k.citta = sicuro(kCitta);
    k.provincia = sicuro(kProvincia);
    k.nazione = sicuro(kNazione);
    k.codiceFiscale = campo(kCodiceFiscale);
    k.partitaIva = campo(kPartitaIva);
    k.sogIva = campo(kSogIva);
    k.telefono = sicuro(kTelefono);
    k.fax = sicuro(kFax);
    k.abi = campo(kAbi);
    k.cab = campo(kCab);
    k.zona = campo(kZona);
    k.agente = campo(kAgente);
    k.area = campo(kAreaVendita);
    k.divisa = campo(kDivisaAbituale);
    // The e-mail text is kept in the two bank columns and joined without a blank: "abc" and "def"
    // give "abcdef". The first assignment also clears the previous customer's text.
    k.email = sicuro(kBanca1);
    k.email += sicuro(kBanca2);
    // Only the last ten characters count, then the blanks go: "F1", six blanks, "ABC" and three
    // blanks are 14 characters, of which the last ten leave "ABC".
    k.abbonamento = core::Trim(core::Right(campo(kTipoFido), 10));
    k.lingua = campo(kLingua);
    k.fido = campo(kImportoFido);
    // Has to follow the reading of area and currency, which are its keys. An error in the look-up
    // comes before the customer's element is opened.
    k.listino = c.sorgenti.LeggiCodiceListino(k.area, k.divisa);
}

void scriviCliente(ContestoXml& c, const Cliente& k) {
    c.riga("<ClienteFornitore BarCode=\"" + XmlTestoComeLetto(k.barcode) + "\">");
    ++c.conteggi.clienti;
    // The same test that decides whether the "Listino" element is written, so the count agrees
    // with the file.
    if (maggioreDiBlank(k.listino))
        ++c.conteggi.clientiConListino;
    c.elementoComeLetto("Codice", k.codice);
    c.elementoComeLetto("Listino", k.listino);
    c.elemento("RagioneSociale1", k.ragioneSociale1);
    c.elemento("RagioneSociale2", k.ragioneSociale2);
    c.elemento("Indirizzo1", k.indirizzo);
    c.elementoComeLetto("Cap", k.cap);
    c.elemento("Citta", k.citta);
    c.elemento("Provincia", k.provincia);
    c.elemento("NazioneIsoA3", k.nazione);
    c.elementoComeLetto("CodiceFiscale", k.codiceFiscale);
    // A field filled with zeros is not greater than the zeros it is compared with, so it is left
    // out, as an empty one is. The bank codes below follow the same rule with five digits.
    if (maggioreDi(k.partitaIva, "00000000000"))
        c.elementoComeLetto("PartitaIvaItalia", k.partitaIva);
    c.elementoComeLetto("SoggettoIva", k.sogIva);
    c.elemento("Telefono", k.telefono);
    c.elemento("Fax", k.fax);
    if (maggioreDi(k.abi, "00000"))
        c.elementoComeLetto("BancaAbi", k.abi);
    if (maggioreDi(k.cab, "00000"))
        c.elementoComeLetto("BancaCab", k.cab);
    c.elementoComeLetto("Zona", k.zona);
    c.elementoComeLetto("Agente", k.agente);
    c.elementoComeLetto("Area", k.area);
    c.elementoComeLetto("Divisa", k.divisa);
    c.elemento("Email", k.email);
    c.elementoComeLetto("AbbonamentoProd", k.abbonamento);
    c.elementoComeLetto("Lingua", k.lingua);
    c.elementoComeLetto("Fido", k.fido);
    // The code is a view, and the look-up takes a string, hence the copy. An error among the
    // destinations is noted there and does not come back: the customer is closed, the next one
    // follows and no message box appears for it.
    XmlScriviDestinazioni(c, std::string(k.codice));
    c.riga("</ClienteFornitore>");
}

}  // namespace

// Does the steps of scriviSezione by hand, because the message box has to come between the error
// and the closing line.
void XmlScriviClientiFornitori(ContestoXml& c) {
    c.riga("<ClientiFornitori>");
    c.rigaTimeStamp();
    const auto errore = eseguiSezione(c, "ClientiFornitori", [&] {
        // Kept outside the loop so that its strings and buffers are used again from one customer
        // to the next.
        Cliente cliente;
        for (auto rs = c.sorgenti.azienda.db().openQuery(kTestoClienti); !rs.eof(); rs.moveNext()) {
            std::string ragioneSociale1 = XmlTestoSicuro(testoCampo(rs.field(kRagioneSociale1)));
            // A customer without a first name line is passed over before the rest is read: it is
            // not counted, and no price list or destination is looked up for it.
            if (!maggioreDiBlank(ragioneSociale1))
                continue;
            leggiCliente(c, rs, std::move(ragioneSociale1), cliente);
            scriviCliente(c, cliente);
        }
    });
    // The one section that tells the user it stopped.
    if (errore)
        platform::showMessageBox(std::to_string(errore->number()) + " : " + errore->what(), "error",
                                 platform::MB_ICONEXCLAMATION);
    c.riga("</ClientiFornitori>");
}

void XmlScriviDestinazioni(ContestoXml& c, const std::string& cliente) {
    // Lives outside the guarded part, so the closing line is written after an error too. Without
    // destinations it stays false and the element is left out altogether, where scriviSezione
    // would write an empty one.
    bool aperto = false;
    eseguiSezione(c, "Destinazioni", [&] {
        for (const auto& d : c.sorgenti.destinazioni(cliente)) {
            const std::string codice = testoCampo(d.Destinazione);
            const std::string ragioneSociale = XmlTestoSicuro(testoCampo(d.RagioneSociale));
            const std::string indirizzo = XmlTestoSicuro(testoCampo(d.Indirizzo));
            const std::string cap = XmlTestoSicuro(testoCampo(d.Cap));
            const std::string provincia = XmlTestoSicuro(testoCampo(d.Provincia));
            const std::string citta = XmlTestoSicuro(testoCampo(d.Localita));
            const std::string nazione = XmlTestoSicuro(testoCampo(d.Nazione));
            // Opened before the first destination that is written whole, so
            // an error in the first one leaves no element open.
            if (!aperto)
                c.riga("<Destinazioni>");
            aperto = true;
            // The code is an attribute and is written even when blank, while the elements below
            // are left out when they are.
            c.riga("<Destinazione Codice=\"" + XmlTestoComeLetto(codice) + "\">");
            c.elemento("RagioneSociale1", ragioneSociale);
            c.elemento("Indirizzo", indirizzo);
            c.elemento("Cap", cap);
            c.elemento("Provincia", provincia);
            c.elemento("Citta", citta);
            c.elemento("Nazione", nazione);
            c.riga("</Destinazione>");
        }
    });
    if (aperto)
        c.riga("</Destinazioni>");
}

// The list comes from the customers themselves, including those passed over for want of a name, so
// it can hold a nation that no written customer has.
void XmlScriviNazioni(ContestoXml& c) {
    scriviSezione(c, "Nazioni", true, [&] {
        auto rs = c.sorgenti.azienda.db().openQuery(
            "SELECT DISTINCT Clienti.nazione as Descrizione From Clienti WHERE " +
            storage::codeNotBlank("Clienti.nazione"));
        for (; !rs.eof(); rs.moveNext()) {
            // Converted in the same way as the nation in a customer's element, so the two texts
            // match. It serves as both code and description.
            const std::string nazione = XmlTestoSicuro(testoCampo(rs.field(0)));
            c.riga("<Nazione Codice=\"" + nazione + "\">");
            c.elemento("Descrizione", nazione);
            c.riga("</Nazione>");
        }
    });
}

}  // namespace kaldu::mobile
