// The Qt printer; see QtPrinter.h.
#include "platform/qt/QtPrinter.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/ReplacementFile.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kaldu::platform {

namespace {

// Draws a document with QPainter onto a QPrinter that feeds either a real printer or a PDF file.
// Positions and measures are in twips, and scala_ ties them to the device's pixels. beginDocument
// comes first, then the draw calls and nextPage, and endDocument or abortDocument closes the
// document. A PDF is written under a temporary name in its destination folder and gets its final
// name only once its bytes are on disk. Measuring and drawing share one cached font.
QPageSize::PageSizeId qtPaper(int paperSize) {
    switch (paperSize) {
    case PAPER_LETTER:
        return QPageSize::Letter;
    case PAPER_LEGAL:
        return QPageSize::Legal;
    case PAPER_A3:
        return QPageSize::A3;
    case PAPER_A5:
        return QPageSize::A5;
    // A size without a case of its own prints on A4.
    default:
        return QPageSize::A4;
    }
}

// A file name made of the document's name: letters, digits, '-' and '_'
// kept, blanks and anything else as '_', at most 60 characters.
std::string nomeFile(const std::string& nome) {
    std::string out;
    for (unsigned char c : nome) {
        if (out.size() >= 60)
            break;
        // "Ordine n.5" becomes "Ordine_n_5". The test against 0x80 keeps out bytes that isalnum
        // accepts in some locales, so each byte of a UTF-8 accented letter turns into its own '_'.
        out += (std::isalnum(c) || c == '-' || c == '_') && c < 0x80 ? char(c) : '_';
    }
    return out.empty() ? "Stampa" : out;
}

std::string dueCifre(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Flushes a file's bytes to disk; false on failure.
bool scriviSuDisco(const std::filesystem::path& file) {
    // Qt wrote the file through a descriptor of its own; fsync acts on the file, so a second,
    // read-only one is enough.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Callers count on this never returning: after a failed link, the loop in consegnaPdf ends only
// through this throw.
[[noreturn]] void nonConsegnato(const std::filesystem::path& dove, const std::string& perche) {
    throw Error(errnum::PrinterError, messageText(Message::PrinterCannotDeliver, {dove.string(), perche}));
}

// The document's new name lasts once its folder is on disk; until then a
// power cut may take it away, so the document is not reported delivered.
void cartellaSuDisco(const std::filesystem::path& documento) {
    if (!syncFolder(documento.parent_path()))
        nonConsegnato(documento, std::strerror(errno));
}

}  // namespace

DestinazioneStampa destinazionePredefinita(const std::filesystem::path& cartellaStampe) {
    const QByteArray forzata = qgetenv("KALDU_PRINTER");
    // "pdf:/tmp/a.pdf" sends every document to /tmp/a.pdf. A bare "pdf:" is 4 bytes long, names no
    // file and falls through to the normal choice.
    if (forzata.startsWith("pdf:") && forzata.size() > 4)
        return {DestinazioneStampa::Tipo::FilePdf, std::filesystem::path(forzata.mid(4).toStdString())};
    if (!QPrinterInfo::defaultPrinter().isNull())
        return {DestinazioneStampa::Tipo::Stampante, {}};
    return {DestinazioneStampa::Tipo::CartellaPdf, cartellaStampe};
}

QtPrinter::QtPrinter(DestinazioneStampa destinazione) : destinazione_(std::move(destinazione)) {
    if (destinazione_.tipo == DestinazioneStampa::Tipo::Stampante) {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        // The whole sheet is the printable area of a PDF: the margins are
        // the page descriptions' own.
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    // Device pixels per twip: at 1200 dpi and 1440 twips to the inch, about 0.83.
    scala_ = printer_->resolution() / TWIPS_PER_INCH;
}

QtPrinter::~QtPrinter() {
    // Has to run here: once the base destructor runs, virtual calls no longer reach this class,
    // and painter_ and printer_ are gone.
    KillDoc();
}

bool QtPrinter::chooseWithDialog() {
    // A PDF destination is already settled, so there is nothing to ask and the answer counts as
    // accepted.
    if (destinazione_.tipo != DestinazioneStampa::Tipo::Stampante)
        return true;
    // Applied first so that the dialog opens with the current paper and orientation.
    applicaPagina();
    QPrintDialog dialogo(printer_.get());
    return dialogo.exec() == QDialog::Accepted;
}

double QtPrinter::TwipsPerPixelX() const {
    const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::primaryScreen()
                           : nullptr;
    // A 96 dpi screen gives 1440 / 96 = 15, which is also the answer when there is no screen to
    // ask.
    return s ? TWIPS_PER_INCH / s->logicalDotsPerInchX() : 15;
}

double QtPrinter::TwipsPerPixelY() const {
    const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::primaryScreen()
                           : nullptr;
    return s ? TWIPS_PER_INCH / s->logicalDotsPerInchY() : 15;
}

void QtPrinter::applicaPagina() const {
    // The page stays as it is while a document is open. Otherwise the printer is touched only when
    // paper or orientation differ from those last applied, since the page size getters come
    // through here each time.
    if (documentOpen() || (paginaApplicata_ == paperSize() && orientamentoApplicato_ == orientation()))
        return;
    printer_->setPageSize(QPageSize(qtPaper(paperSize())));
    printer_->setPageOrientation(orientation() == ORIENTATION_LANDSCAPE ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    paginaApplicata_ = paperSize();
    orientamentoApplicato_ = orientation();
}

double QtPrinter::pageWidth() const {
    applicaPagina();
    // A point is 20 twips, so a width of 595 points gives 11900.
    return printer_->pageLayout().paintRect(QPageLayout::Point).width() * 20;
}

double QtPrinter::pageHeight() const {
    applicaPagina();
    return printer_->pageLayout().paintRect(QPageLayout::Point).height() * 20;
}

// Keeps the metrics of the last font only. The returned reference shows the new font's metrics
// after a call with another font, so use it before asking again.
const QFontMetricsF& QtPrinter::metriche(const PrinterFont& font) {
    if (carattere_ && *carattere_ == font)
        return *metriche_;
    qfont_ = QFont(QString::fromStdString(font.name));
    // Qt rejects point sizes of zero or less.
    qfont_.setPointSizeF(font.size > 0 ? font.size : 1);
    qfont_.setBold(font.bold);
    qfont_.setItalic(font.italic);
    qfont_.setStrikeOut(font.strikethrough);
    qfont_.setUnderline(font.underline);
    // Tied to the printer, so the metrics come in its pixels and not the screen's.
    metriche_.emplace(qfont_, printer_.get());
    carattere_ = font;
    // The painter may still hold the previous font; drawText sets the new one before it next
    // draws.
    fontSulPainter_ = false;
    return *metriche_;
}

double QtPrinter::measureWidth(const std::string& text, const PrinterFont& font) {
    return metriche(font).horizontalAdvance(QString::fromStdString(text)) / scala_;
}

double QtPrinter::lineHeight(const PrinterFont& font) {
    return metriche(font).height() / scala_;
}

void QtPrinter::beginDocument() {
    applicaPagina();
    printer_->setDocName(QString::fromStdString(documentName()));
    std::filesystem::path target;
    if (destinazione_.tipo != DestinazioneStampa::Tipo::Stampante) {
        // For a fixed file this is its parent folder, which is empty for a bare name such as
        // "a.pdf"; the temporary file then goes into the current folder.
        const auto cartella = destinazione_.tipo == DestinazioneStampa::Tipo::FilePdf
                                  ? destinazione_.percorso.parent_path()
                                  : destinazione_.percorso;
        std::error_code ec;
        if (!cartella.empty())
            std::filesystem::create_directories(cartella, ec);
        static std::atomic<int> contatore{0};
        // The process id separates programs sharing the folder, the counter documents within one
        // program. Staying in the destination folder keeps the later link on one file system,
        // which link requires.
        temporaneo_ = (cartella.empty() ? std::filesystem::path(".") : cartella) /
                      (".stampa-" + std::to_string(::getpid()) + "-" + std::to_string(++contatore) + ".tmp");
        printer_->setOutputFileName(QString::fromStdString(temporaneo_.string()));
        target = temporaneo_;
    }
    if (!painter_.begin(printer_.get())) {
        std::error_code ec;
        // For a real printer the path is empty and nothing is removed. target keeps the name for
        // the message after temporaneo_ is cleared.
        std::filesystem::remove(temporaneo_, ec);
        temporaneo_.clear();
        throw Error(errnum::PrinterError,
                    messageText(Message::PrinterCannotStart,
                                {target.empty() ? printer_->printerName().toStdString() : target.string()}));
    }
    // A painter that has just begun holds its default font, even if the cached font has not
    // changed.
    fontSulPainter_ = false;
}

void QtPrinter::drawText(double x, double y, const std::string& text, const PrinterFont& font) {
    const QFontMetricsF& m = metriche(font);
    if (!fontSulPainter_) {
        painter_.setFont(qfont_);
        fontSulPainter_ = true;
    }
    // y is the top of the line, while QPainter places text by its baseline, hence the added
    // ascent.
    painter_.drawText(QPointF(px(x), px(y) + m.ascent()), QString::fromStdString(text));
}

void QtPrinter::drawLine(double x1, double y1, double x2, double y2, long colour) {
    // Red sits in the lowest byte and blue in the third: 0x0000FF is red, 0xFF0000 blue.
    const QColor c(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    // One screen pixel wide, as a line of width 1 looked on the old printers.
    painter_.setPen(QPen(c, px(TwipsPerPixelY())));
    painter_.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

void QtPrinter::drawPicture(const std::string& picture, double x, double y, double width, double height) {
    const QString chiave = QString::fromStdString(picture);
    // Images are kept by path for the printer's lifetime, so a logo repeated on each page is read
    // once; a file changed meanwhile still prints as first read.
    auto it = immagini_.find(chiave);
    if (it == immagini_.end()) {
        QImage img(chiave);
        if (img.isNull())
            throw Error(errnum::InvalidPicture, messageText(Message::PrinterPictureUnreadable, {picture}));
        it = immagini_.insert(chiave, img);
    }
    // Without a size, the picture's pixels are screen pixels.
    const double w = width > 0 ? width : it->width() * TwipsPerPixelX();
    const double h = height > 0 ? height : it->height() * TwipsPerPixelY();
    painter_.drawImage(QRectF(px(x), px(y), px(w), px(h)), *it);
}

void QtPrinter::nextPage() {
    if (!printer_->newPage())
        throw Error(errnum::PrinterError, messageText(Message::PrinterCannotStart, {documentName()}));
}

std::string QtPrinter::endDocument() {
    const bool finito = painter_.end();
    if (destinazione_.tipo == DestinazioneStampa::Tipo::Stampante) {
        if (!finito)
            nonConsegnato(printer_->printerName().toStdString(), "the printer refused the document");
        return printer_->printerName().toStdString();
    }
    if (!finito) {
        std::error_code ec;
        std::filesystem::remove(temporaneo_, ec);
        // Emptying the member leaves a later abortDocument no file to remove.
        nonConsegnato(std::exchange(temporaneo_, {}), "the document was not written");
    }
    return consegnaPdf();
}

std::string QtPrinter::consegnaPdf() {
    // From here the local Pulizia owns the temporary name and removes it on every way out, thrown
    // errors included. After a successful link only the extra name goes; the document stays under
    // its final one.
    const auto temporaneo = std::exchange(temporaneo_, {});
    struct Pulizia {
        const std::filesystem::path& f;
        ~Pulizia() {
            std::error_code ec;
            std::filesystem::remove(f, ec);
        }
    } pulizia{temporaneo};
    std::error_code ec;
    // On failure file_size returns the largest value, not 0, so ec needs its own test. The flush
    // comes before the final name appears, so that name does not stand for data still unwritten
    // after a power cut.
    if (std::filesystem::file_size(temporaneo, ec) == 0 || ec || !scriviSuDisco(temporaneo))
        nonConsegnato(temporaneo, ec ? ec.message() : "the document was not written");
    if (destinazione_.tipo == DestinazioneStampa::Tipo::FilePdf) {
        // A fixed path follows the rule of every file put in place: through
        // a link, never over a read-only file or a folder.
        std::string perche;
        if (!moveIntoPlace(temporaneo, destinazione_.percorso, &perche))
            nonConsegnato(destinazione_.percorso, perche);
        return destinazione_.percorso.string();
    }
    const LocalDateTime t = currentClock().now();
    // Two-digit fields let the names of one title sort by time: month 3, day 7 gives "0307".
    const std::string base = nomeFile(documentName()) + "_" + std::to_string(t.year) + dueCifre(t.month) +
                             dueCifre(t.day) + "_" + dueCifre(t.hour) + dueCifre(t.minute) +
                             dueCifre(t.second);
    // The first try has no suffix, the next ones "_2", "_3" and so on. Only a taken name leads to
    // another try, and the search gives up once n passes 1000.
    for (int n = 1;; ++n) {
        const auto finale = destinazione_.percorso / (base + (n > 1 ? "_" + std::to_string(n) : "") + ".pdf");
        // A link never replaces an existing name: two stations printing the
        // same title in the same second get two files.
        if (::link(temporaneo.c_str(), finale.c_str()) == 0) {
            // If this throws, the document is reported as undelivered although its final name
            // already exists in the folder.
            cartellaSuDisco(finale);
            return finale.string();
        }
        if (errno != EEXIST || n > 1000)
            nonConsegnato(finale, std::strerror(errno));
    }
}

void QtPrinter::abortDocument() {
    if (destinazione_.tipo == DestinazioneStampa::Tipo::Stampante)
        printer_->abort();
    // Ending the painter closes the PDF before it is deleted.
    painter_.end();
    std::error_code ec;
    if (!temporaneo_.empty())
        std::filesystem::remove(temporaneo_, ec);
    // Cleared so that a second call finds nothing to remove.
    temporaneo_.clear();
}

}  // namespace kaldu::platform
