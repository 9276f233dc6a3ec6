// What the section writers share: the line helpers of the export's context
// and the colour-barcode serial that outlives each export.
#include "core/Globals.h"
#include "mobile/FileXml.h"
#include "mobile/Sezioni.h"

#include <algorithm>

namespace kaldu::mobile {

namespace {
std::int64_t serialeBarcodeColore = 0;
}  // namespace

std::int64_t SerialeBarcodeColore() {
    return serialeBarcodeColore;
}

void AzzeraSerialeBarcodeColore() {
    serialeBarcodeColore = 0;
}

namespace detail {
std::int64_t prossimoSerialeColore() {
    return ++serialeBarcodeColore;
}
}  // namespace detail

ContestoXml::ContestoXml(FileXml& f, SorgentiMobile& s)
    : file(f), sorgenti(s), barcodeArticolo(core::G().LunghezzaBarcodeArticolo),
      barcodeColore(core::G().LunghezzaBarcodeColore), barcodeCliente(core::G().LunghezzaBarcodeCliente),
      barcodeListino(core::G().LunghezzaBarcodeListino) {}

void ContestoXml::riga(std::string_view testo) {
    file.XmlScriviRiga(testo);
}

void ContestoXml::elemento(std::string_view tag, std::string_view valore) {
    if (maggioreDiBlank(valore))
        file.XmlScriviElemento(tag, valore);
}

void ContestoXml::elementoComeLetto(std::string_view tag, std::string_view valore) {
    if (!maggioreDiBlank(valore))
        return;
    if (!daProteggere(valore)) {
        file.XmlScriviElemento(tag, valore);
        return;
    }
    file.XmlScriviElemento(tag, XmlTestoComeLetto(valore));
}

void ContestoXml::rigaTimeStamp() {
    file.XmlScriviRiga("<TimeStamp>" + timeStamp + "</TimeStamp>");
}

void ContestoXml::avviso(std::string_view sezione, const Error& e) {
    // One note per section and kind of error: an error that repeats for
    // every article says nothing more the second time.
    const bool noto = std::any_of(avvisi.begin(), avvisi.end(), [&](const AvvisoSezione& a) {
        return a.sezione == sezione && a.numero == e.number();
    });
    if (!noto)
        avvisi.push_back({std::string(sezione), e.number(), e.what()});
}

}  // namespace kaldu::mobile
