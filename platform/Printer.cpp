// The printer's state kept once for every backend; see Printer.h.
#include "platform/Printer.h"

#include "platform/Error.h"
#include "platform/Messages.h"

#include <algorithm>

namespace kaldu::platform {

namespace {

// Paper sizes in portrait, in twips.
struct Paper {
    int size;
    PaperTwips twips;
};
// Inch sizes are multiplied by 1440 directly, millimetre sizes first divided by 25.4: A4's 210 mm
// becomes about 11905.5 twips.
constexpr Paper kPapers[] = {
    {PAPER_LETTER, {8.5 * 1440, 11 * 1440}},
    {PAPER_LEGAL, {8.5 * 1440, 14 * 1440}},
    {PAPER_A3, {297 / 25.4 * 1440, 420 / 25.4 * 1440}},
    {PAPER_A4, {210 / 25.4 * 1440, 297 / 25.4 * 1440}},
    {PAPER_A5, {148 / 25.4 * 1440, 210 / 25.4 * 1440}},
};

// Counts newlines plus one, so empty text is one line and a trailing newline adds an empty one:
// "a\n" gives 2.
int lineCount(const std::string& text) {
    return 1 + int(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

PaperTwips paperTwips(int paperSize) {
    for (const auto& p : kPapers)
        if (p.size == paperSize)
            return p.twips;
    throw Error(errnum::InvalidPropertyValue,
                messageText(Message::PrinterUnknownPaperSize, {std::to_string(paperSize)}));
}

// Landscape swaps the portrait figures, so Letter turns from 12240 x 15840 into 15840 x 12240.
// Another orientation value gives portrait.
PaperTwips paperTwips(int paperSize, int orientation) {
    const PaperTwips p = paperTwips(paperSize);
    return orientation == ORIENTATION_LANDSCAPE ? PaperTwips{p.height, p.width} : p;
}

void Printer::setPaperSize(int paperSize) {
    if (open_)
        throw Error(errnum::InvalidProcedureCall, messageText(Message::PrinterPageSetUpInDocument));
    paperTwips(paperSize);  // refuses an unknown size
    // Stored after the lookup above, which throws for an unknown size, so a refused call leaves
    // the old size in force.
    paperSize_ = paperSize;
}

void Printer::setOrientation(int orientation) {
    if (open_)
        throw Error(errnum::InvalidProcedureCall, messageText(Message::PrinterPageSetUpInDocument));
    if (orientation != ORIENTATION_PORTRAIT && orientation != ORIENTATION_LANDSCAPE)
        throw Error(errnum::InvalidPropertyValue,
                    messageText(Message::PrinterUnknownOrientation, {std::to_string(orientation)}));
    orientation_ = orientation;
}

// Measures line by line and keeps the widest, since measureWidth is handed text without newlines.
double Printer::TextWidth(const std::string& text) {
    double widest = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        widest = std::max(widest, measureWidth(line, font_));
        if (end == std::string::npos)
            return widest;
        // After a trailing newline this equals the text's size, which find and substr both accept:
        // the last line is then empty and the loop ends.
        start = end + 1;
    }
}

double Printer::TextHeight(const std::string& text) {
    return lineHeight(font_) * lineCount(text);
}

void Printer::ensureDocument() {
    if (open_)
        return;
    beginDocument();
    // Set after beginDocument returns: if that throws, the document stays closed and the next
    // output tries again.
    open_ = true;
}

void Printer::Print(const std::string& text) {
    ensureDocument();
    // The backend receives the text whole, newlines included, at the position before the move.
    drawText(x_, y_, text, font_);
    x_ = 0;
    y_ += TextHeight(text);
}

void Printer::Line(double x1, double y1, double x2, double y2, long colour) {
    ensureDocument();
    drawLine(x1, y1, x2, y2, colour);
    // The end point becomes the current position, so a following Print starts there.
    x_ = x2;
    y_ = y2;
}

void Printer::PaintPicture(const std::string& picture, double x, double y, double width, double height) {
    ensureDocument();
    drawPicture(picture, x, y, width, height);
}

void Printer::NewPage() {
    ensureDocument();
    nextPage();
    // Number and position change once nextPage has returned, so a failure there leaves both as
    // they were.
    ++page_;
    x_ = 0;
    y_ = 0;
}

// Font, paper, orientation and document name are not reset and carry over to the next document.
void Printer::closeState() {
    open_ = false;
    page_ = 1;
    x_ = 0;
    y_ = 0;
}

void Printer::EndDoc() {
    if (!open_)
        return;
    // The state is reset whether or not the delivery succeeds: a failed
    // document is gone, the next output starts a new one.
    struct Reset {
        Printer& p;
        ~Reset() { p.closeState(); }
    } reset{*this};
    // If endDocument throws, the assignment does not happen and the previous destination remains.
    lastDestination_ = endDocument();
}

void Printer::KillDoc() {
    if (!open_)
        return;
    abortDocument();
    closeState();
}

double NoPrinter::pageWidth() const {
    return paperTwips(paperSize(), orientation()).width;
}

double NoPrinter::pageHeight() const {
    return paperTwips(paperSize(), orientation()).height;
}

double NoPrinter::measureWidth(const std::string& text, const PrinterFont& font) {
    // Counts bytes, not characters: five bytes at size 10 measure 500 twips.
    return double(text.size()) * font.size * 10;
}

double NoPrinter::lineHeight(const PrinterFont& font) {
    return font.size * 23;
}

void NoPrinter::beginDocument() {
    // Throwing here is enough to refuse output, because the output methods call ensureDocument
    // before they draw.
    throw Error(errnum::PrinterError, messageText(Message::PrinterNone));
}

template <> Printer& defaultService<Printer>() {
    static NoPrinter none;
    return none;
}

}  // namespace kaldu::platform
