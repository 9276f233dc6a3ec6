// The section writers of the mobile-app XML file and what the export hands
// them. The export driver (EsportaXmlMobile.h) calls them in a fixed order;
// each writes its opening line before it reads anything, so a database that
// cannot be opened or an error in a row gives a section that still closes,
// and every element's values are read before its first line is written, so
// an error never leaves a half-written element. What ended a section early
// is recorded in `avvisi` by eseguiSezione, the one place where an error
// becomes a failure of the export; a table without rows raises none, since
// the file is whole without its rows (or, for the parameters, without the
// section).
#pragma once

#include "core/OnError.h"
#include "mobile/TestoXml.h"
#include "platform/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::mobile {

class FileXml;
class SorgentiMobile;

struct AvvisoSezione {
    std::string sezione;
    int numero = 0;
    std::string descrizione;
};

// What the file holds of the master data, for the caller to report.
struct ConteggiXml {
    std::int64_t articoli = 0, colori = 0, listini = 0, prezzi = 0, clienti = 0, clientiConListino = 0;
};

struct ContestoXml {
    ContestoXml(FileXml& file, SorgentiMobile& sorgenti);

    FileXml& file;
    SorgentiMobile& sorgenti;
    std::string codiceAzienda;            // the mobile company code as stored (two characters)
    std::vector<std::string> collezioni;  // the company's collections in the current event
    bool piuAziende = false;              // several companies take part in the event
    std::int32_t manifestazione = 0;      // the event code of the participations
    std::string timeStamp;                // yyyymmddhhmmss of this export
    // The barcode lengths of the settings, made into their patterns once.
    PatternBarcode barcodeArticolo, barcodeColore, barcodeCliente, barcodeListino;
    std::vector<AvvisoSezione> avvisi;
    ConteggiXml conteggi;

    void riga(std::string_view testo);
    // "<Tag>valore</Tag>" on one line, only when the value is greater than
    // one blank.
    void elemento(std::string_view tag, std::string_view valore);
    // The same for a value written as read: tested as it stands, written
    // through XmlTestoComeLetto.
    void elementoComeLetto(std::string_view tag, std::string_view valore);
    // "<TimeStamp>" line of the sections that carry one.
    void rigaTimeStamp();
    void avviso(std::string_view sezione, const Error& e);
};

// Runs a section's reading and writing; the first error ends it and is
// noted. The caller writes the closing line whatever happened.
template <class F> std::optional<Error> eseguiSezione(ContestoXml& c, std::string_view sezione, F&& corpo) {
    auto e = core::LeaveOnError(std::forward<F>(corpo));
    if (e)
        c.avviso(sezione, *e);
    return e;
}

// A section element: its opening line, the time-stamp line when it carries
// one, what `corpo` writes (ended by its first error, which is noted) and
// the closing line, written whatever happened.
template <class F>
std::optional<Error> scriviSezione(ContestoXml& c, const std::string& nome, bool conTimeStamp, F&& corpo) {
    c.riga("<" + nome + ">");
    if (conTimeStamp)
        c.rigaTimeStamp();
    auto e = eseguiSezione(c, nome, std::forward<F>(corpo));
    c.riga("</" + nome + ">");
    return e;
}

// The colour-barcode serial: 0 when the program starts, raised by every
// colour row read, never set back by an export. It is as wide as any fair
// needs: a large company's catalogue holds far more than 32,767 colours, and
// each gets a number of its own; a number with more digits than the colour
// barcode length is written whole.
std::int64_t SerialeBarcodeColore();
// Puts the serial back to 0, as a new run of the program would (tests).
void AzzeraSerialeBarcodeColore();

void XmlScriviAzienda(ContestoXml& c);
void XmlScriviArticoli(ContestoXml& c);
void XmlScriviColori(ContestoXml& c, const std::string& articolo);
void XmlScriviColoriAlfanumerici(ContestoXml& c);
void XmlScriviListini(ContestoXml& c);
void XmlScriviPrezzi(ContestoXml& c, const std::string& codiceListino);
void XmlScriviClientiFornitori(ContestoXml& c);
void XmlScriviDestinazioni(ContestoXml& c, const std::string& cliente);
void XmlScriviNazioni(ContestoXml& c);
void XmlScriviAgenti(ContestoXml& c);
void XmlScriviPagamenti(ContestoXml& c);
void XmlScriviVariantiCommerciali(ContestoXml& c);
void XmlScriviMaggiorazioni(ContestoXml& c);
void XmlScriviSpedizionieri(ContestoXml& c);
void XmlScriviMastri(ContestoXml& c);
void XmlScriviParametri(ContestoXml& c);

// Puts the six (percentage, component) pairs in order of percentage,
// largest first; equal percentages keep their order.
struct PercentualeComponente {
    std::int16_t percentuale = 0;
    std::string componente;
};
void OrdinaComposizione(std::vector<PercentualeComponente>& coppie);

namespace detail {
// The next colour-barcode serial.
std::int64_t prossimoSerialeColore();
}  // namespace detail

}  // namespace kaldu::mobile
