// The system printer, with the old printer object's model: positions and
// sizes in twips (1440 per inch) measured from the top left corner of the
// printable area, a current position (CurrentX, CurrentY) that Print moves
// to the start of the next line, a current font, a page number, and paper
// size and orientation chosen before a document's first output.
//
// A replaceable service (platform/Service.h). The class keeps the state
// (position, font, page, document open or not) itself; a backend supplies
// only the device: metrics of a font and of the page, and drawing. The Qt
// Print Support backend is platform/qt/QtPrinter; the recording double with
// fixed metrics is tests/support/RecordingPrinter. Until one is installed
// the printer is NoPrinter, which refuses every output: a program without
// a window system has no printer.
//
// A document starts with its first output (Print, Line, PaintPicture,
// NewPage) and ends with EndDoc (delivered) or KillDoc (discarded). The page
// number is 1 on the first page and grows with NewPage.
#pragma once

#include "platform/Service.h"

#include <string>

namespace kaldu::platform {

// Paper sizes and orientations in the old printer's numbering.
inline constexpr int PAPER_LETTER = 1;
inline constexpr int PAPER_LEGAL = 5;
inline constexpr int PAPER_A3 = 8;
inline constexpr int PAPER_A4 = 9;
inline constexpr int PAPER_A5 = 11;
inline constexpr int ORIENTATION_PORTRAIT = 1;
inline constexpr int ORIENTATION_LANDSCAPE = 2;

inline constexpr double TWIPS_PER_INCH = 1440.0;

struct PrinterFont {
    std::string name = "Arial";
    float size = 10.0F;  // points
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    bool operator==(const PrinterFont&) const = default;
};

class Printer {
public:
    virtual ~Printer() = default;

    // The name the next document is known by (a PDF file is named after it).
    void setDocumentName(const std::string& name) { documentName_ = name; }
    const std::string& documentName() const { return documentName_; }
    // Lets the user choose the printer and its settings before a document;
    // false when the user cancelled.
    virtual bool chooseWithDialog() = 0;

    // Page set-up: only while no document is open (error 5 otherwise);
    // an unknown paper size or orientation is error 380.
    void setPaperSize(int paperSize);
    int paperSize() const { return paperSize_; }
    void setOrientation(int orientation);
    int orientation() const { return orientation_; }

    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }
    // The printable width and height for the current paper and orientation.
    double ScaleWidth() const { return pageWidth(); }
    double ScaleHeight() const { return pageHeight(); }
    int Page() const { return page_; }

    const PrinterFont& font() const { return font_; }
    void setFontName(const std::string& name) { font_.name = name; }
    void setFontSize(float size) { font_.size = size; }
    void setFontBold(bool on) { font_.bold = on; }
    void setFontItalic(bool on) { font_.italic = on; }
    void setFontStrikethrough(bool on) { font_.strikethrough = on; }
    void setFontUnderline(bool on) { font_.underline = on; }

    // Of `text` in the current font; the height counts its lines.
    double TextWidth(const std::string& text);
    double TextHeight(const std::string& text);

    // Prints `text` at the current position; then X = 0 and Y moves down by
    // the text's height.
    void Print(const std::string& text);
    // A line of width 1 in the colour given as the old RGB number (0x00BBGGRR).
    void Line(double x1, double y1, double x2, double y2, long colour = 0);
    // The picture (a file or a resource path) at (x, y), at its own size when
    // width and height are not given (<= 0). A picture that cannot be read is
    // error 481.
    void PaintPicture(const std::string& picture, double x, double y, double width = 0, double height = 0);
    void NewPage();
    // Delivers the document; nothing when none is open.
    void EndDoc();
    // Discards the document; nothing when none is open.
    void KillDoc();
    bool documentOpen() const { return open_; }

    // The screen's twips per pixel, to turn pixel sizes into twips.
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;

    // Where the last delivered document went ("" before the first): a PDF
    // file's host path, or the printer's name.
    const std::string& lastDestination() const { return lastDestination_; }

protected:
    // The device. Sizes and positions in twips.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    virtual double measureWidth(const std::string& text, const PrinterFont& font) = 0;
    virtual double lineHeight(const PrinterFont& font) = 0;
    virtual void beginDocument() = 0;
    virtual void drawText(double x, double y, const std::string& text, const PrinterFont& font) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2, long colour) = 0;
    virtual void drawPicture(const std::string& picture, double x, double y, double width, double height) = 0;
    virtual void nextPage() = 0;
    // Returns where the document went.
    virtual std::string endDocument() = 0;
    virtual void abortDocument() = 0;

private:
    void ensureDocument();
    void closeState();

    std::string documentName_ = "Stampa";
    std::string lastDestination_;
    int paperSize_ = PAPER_A4;
    int orientation_ = ORIENTATION_PORTRAIT;
    double x_ = 0, y_ = 0;
    int page_ = 1;
    bool open_ = false;
    PrinterFont font_;
};

// No printer: metrics of an A4 page and 10-point text so that layouts can
// be computed, and every output refused (error 482, printer error).
class NoPrinter : public Printer {
public:
    bool chooseWithDialog() override { return false; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }

protected:
    double pageWidth() const override;
    double pageHeight() const override;
    double measureWidth(const std::string& text, const PrinterFont& font) override;
    double lineHeight(const PrinterFont& font) override;
    void beginDocument() override;
    void drawText(double, double, const std::string&, const PrinterFont&) override {}
    void drawLine(double, double, double, double, long) override {}
    void drawPicture(const std::string&, double, double, double, double) override {}
    void nextPage() override {}
    std::string endDocument() override { return ""; }
    void abortDocument() override {}
};

// Width and height in twips of a paper size in portrait (error 380 for an
// unknown size).
struct PaperTwips {
    double width, height;
};
PaperTwips paperTwips(int paperSize);
// The same turned by the orientation.
PaperTwips paperTwips(int paperSize, int orientation);

template <> Printer& defaultService<Printer>();

inline Printer& printer() {
    return service<Printer>();
}
using ScopedPrinter = ScopedService<Printer>;

}  // namespace kaldu::platform
