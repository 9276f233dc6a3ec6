/*
 * Turns each drawing call into an entry appended to one list, ops, which keeps the order across
 * kinds and pages. of() filters that list and texts() reads its result, so both give copies. The
 * two simulated failures throw before anything is appended, so a failed drawing leaves no entry.
 */
#include "tests/support/RecordingPrinter.h"

#include "platform/Error.h"

namespace kaldu::test {

std::vector<RecordingPrinter::Op> RecordingPrinter::of(Kind kind) const {
    std::vector<Op> out;
    for (const auto& op : ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

std::vector<std::string> RecordingPrinter::texts() const {
    std::vector<std::string> out;
    for (const auto& op : of(Kind::Text))
        out.push_back(op.text);
    return out;
}

double RecordingPrinter::measureWidth(const std::string& text, const platform::PrinterFont& font) {
    measured.push_back(text);
    std::size_t points = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so an accented letter counts once: "più" is four
    // bytes but three characters, 10 * 10 * 3 = 300 twips at size 10.
    for (unsigned char c : text)
        points += (c & 0xC0) != 0x80;
    return 10.0 * font.size * double(points);
}

void RecordingPrinter::drawText(double x, double y, const std::string& text,
                                const platform::PrinterFont& font) {
    // An empty failText switches the failure off, so printing an empty text does not trigger it.
    if (!failText.empty() && text == failText)
        throw Error(errnum::PrinterError, "Printer error: " + text);
    ops.push_back({Kind::Text, x, y, 0, 0, text, font, 0, Page()});
}

void RecordingPrinter::drawLine(double x1, double y1, double x2, double y2, long colour) {
    // A line has no font of its own; the entry takes the printer's current one.
    ops.push_back({Kind::Line, x1, y1, x2, y2, "", font(), colour, Page()});
}

void RecordingPrinter::drawPicture(const std::string& picture, double x, double y, double width,
                                   double height) {
    if (unreadablePictures.count(picture))
        throw Error(errnum::InvalidPicture, "Invalid picture: " + picture);
    ops.push_back({Kind::Picture, x, y, width, height, picture, font(), 0, Page()});
}

std::string RecordingPrinter::endDocument() {
    ops.push_back({Kind::End, 0, 0, 0, 0, "", font(), 0, Page()});
    return "recorded:" + documentName();
}

}  // namespace kaldu::test
