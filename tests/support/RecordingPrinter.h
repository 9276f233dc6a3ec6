// The printer double: fixed metrics and a record of every drawing and of
// every text measured, so a test states where each text, line and picture
// went and what its place was measured on.
//
// Metrics: a printable page of 12000 x 16000 twips whatever the paper; a
// character (UTF-8 code point) is 10 twips wide per point of font size and a
// line is 20 twips high per point (10 points: 100 wide, 200 high); the
// screen has 15 twips per pixel.
#pragma once

#include "platform/Printer.h"

#include <set>
#include <string>
#include <vector>

namespace kaldu::test {

class RecordingPrinter : public platform::Printer {
public:
    enum class Kind { Begin, Text, Line, Picture, NewPage, End, Kill };
    struct Op {
        Kind kind;
        double x = 0, y = 0, x2 = 0, y2 = 0;  // x2, y2: a line's end, a picture's size
        std::string text;                     // the text, or the picture
        platform::PrinterFont font;
        long colour = 0;
        int page = 1;
    };

    std::vector<Op> ops;
    std::vector<std::string> measured;  // the texts whose width was asked, in order
    bool dialogAnswer = true;           // what chooseWithDialog answers
    int dialogs = 0;
    std::set<std::string> unreadablePictures;  // painting one is error 481
    std::string failText;                      // printing this text is error 482

    bool chooseWithDialog() override {
        ++dialogs;
        return dialogAnswer;
    }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }

    // The operations of one kind, in order.
    std::vector<Op> of(Kind kind) const;
    // The printed texts, in order.
    std::vector<std::string> texts() const;

protected:
    double pageWidth() const override { return 12000; }
    double pageHeight() const override { return 16000; }
    double measureWidth(const std::string& text, const platform::PrinterFont& font) override;
    double lineHeight(const platform::PrinterFont& font) override { return 20.0 * font.size; }
    void beginDocument() override { ops.push_back({Kind::Begin, 0, 0, 0, 0, "", font(), 0, Page()}); }
    void drawText(double x, double y, const std::string& text, const platform::PrinterFont& font) override;
    void drawLine(double x1, double y1, double x2, double y2, long colour) override;
    void drawPicture(const std::string& picture, double x, double y, double width, double height) override;
    void nextPage() override { ops.push_back({Kind::NewPage, 0, 0, 0, 0, "", font(), 0, Page()}); }
    std::string endDocument() override;
    void abortDocument() override { ops.push_back({Kind::Kill, 0, 0, 0, 0, "", font(), 0, Page()}); }
};

}  // namespace kaldu::test
