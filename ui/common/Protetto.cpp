// The guard of the windows' handlers and the Italian texts of the errors
// it shows.
#include "ui/common/Protetto.h"

#include "core/Messaggio.h"
#include "platform/Error.h"

#include <array>
#include <utility>

namespace kaldu::ui {

namespace {

// The engine's refusals a person meets in a window, said in Italian; the
// engine's own description (English, naming tables and statements) follows
// on its own line for whoever looks into it.
constexpr std::array<std::pair<int, const char*>, 10> kTestiErrore = {{
    {errnum::DuplicateKey, "Il codice inserito è già presente in archivio."},
    {errnum::DatabaseLocked, "L'archivio è in uso da un'altra postazione: riprovare più tardi."},
    {errnum::RecordLocked, "L'archivio è in uso da un'altra postazione: riprovare più tardi."},
    {errnum::CannotOpenFile, "Impossibile aprire l'archivio."},
    {errnum::CannotFindFile, "Archivio non trovato."},
    {errnum::DatabaseReadOnly, "L'archivio è in sola lettura."},
    {errnum::TextTooLong, "Il testo inserito è troppo lungo per il campo."},
    {errnum::NotADatabase, "L'archivio è danneggiato o non è un archivio del sistema."},
    {errnum::PermissionDenied, "Permesso negato."},
    {errnum::PathNotFound, "Percorso non trovato."},
}};

}  // namespace

QString testoErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    if (errore == nullptr)
        return QString("Errore imprevisto:\n%1").arg(QString::fromUtf8(e.what()));
    for (const auto& [numero, testo] : kTestiErrore)
        if (numero == errore->number())
            return QString("%1\n(errore %2: %3)")
                .arg(QString::fromUtf8(testo))
                .arg(numero)
                .arg(QString::fromUtf8(e.what()));
    return QString("Errore %1:\n%2").arg(errore->number()).arg(QString::fromUtf8(e.what()));
}

bool eseguiProtetto(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        core::Messaggio(testoErrore(e).toStdString(), 16);
    } catch (...) {
        core::Messaggio("Errore imprevisto.", 16);
    }
    return false;
}

}  // namespace kaldu::ui
