// The printer on Qt Print Support (platform/Printer.h): a QPrinter drawn
// with a QPainter, metrics from the device, twips turned into device pixels
// at the printer's resolution.
//
// Where a document goes (DestinazioneStampa), chosen once by
// destinazionePredefinita: KALDU_PRINTER=pdf:PATH forces a PDF file at
// PATH; otherwise the system's default printer when one is configured;
// otherwise a PDF in the data folder's "Stampe", named by the document's
// name and the time ("Titolo_20260317_101500.pdf", "_2", "_3" ... when the
// name is taken, so two stations never overwrite each other's file).
//
// A PDF is written to a temporary file beside its target, flushed to disk
// and only then given its name (a link for a new name, a rename for the
// forced path), so a crash or a kill at any moment leaves no half-written
// PDF under a real name; KillDoc removes the temporary file.
#pragma once

#include "platform/Printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QPrinter;

namespace kaldu::platform {

struct DestinazioneStampa {
    enum class Tipo { FilePdf, CartellaPdf, Stampante };
    Tipo tipo = Tipo::CartellaPdf;
    std::filesystem::path percorso;  // the PDF file, or the folder of the PDFs
};

// KALDU_PRINTER=pdf:PATH, else the default printer, else `cartellaStampe`.
DestinazioneStampa destinazionePredefinita(const std::filesystem::path& cartellaStampe);

class QtPrinter : public Printer {
public:
    explicit QtPrinter(DestinazioneStampa destinazione);
    ~QtPrinter() override;

    const DestinazioneStampa& destinazione() const { return destinazione_; }
    // A PDF needs no choice (true); a printer shows the print dialog.
    bool chooseWithDialog() override;
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;

protected:
    double pageWidth() const override;
    double pageHeight() const override;
    double measureWidth(const std::string& text, const PrinterFont& font) override;
    double lineHeight(const PrinterFont& font) override;
    void beginDocument() override;
    void drawText(double x, double y, const std::string& text, const PrinterFont& font) override;
    void drawLine(double x1, double y1, double x2, double y2, long colour) override;
    void drawPicture(const std::string& picture, double x, double y, double width, double height) override;
    void nextPage() override;
    std::string endDocument() override;
    void abortDocument() override;

private:
    void applicaPagina() const;  // paper and orientation onto the QPrinter
    const QFontMetricsF& metriche(const PrinterFont& font);
    double px(double twips) const { return twips * scala_; }
    std::string consegnaPdf();

    DestinazioneStampa destinazione_;
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    double scala_ = 1;  // device pixels per twip
    mutable int paginaApplicata_ = -1, orientamentoApplicato_ = -1;
    // The font last asked for, as Qt has it: rebuilt only when it changes.
    std::optional<PrinterFont> carattere_;
    QFont qfont_;
    std::optional<QFontMetricsF> metriche_;
    bool fontSulPainter_ = false;
    QHash<QString, QImage> immagini_;
    std::filesystem::path temporaneo_;
};

}  // namespace kaldu::platform
