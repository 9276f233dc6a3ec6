// `kaldu window NAME [OPTIONS] [--grab FILE.png]`: opens one of the built
// windows on the data root, to try it by hand, and prints what it handed
// back. The window is found in the table of openers (app/Window.h); the
// application (QApplication) exists only while a window is open.
//
// On the offscreen platform (no screen) each window is shown and closed at
// once (--grab FILE saves its picture as PNG first, put in place as every
// file the system writes; a picture that cannot be saved fails the command)
// and message boxes stay on the console, so the command still ends.
#include "app/Command.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtUiServices.h"
#include "ui/common/Avvio.h"
#include "ui/common/Finestre.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QGuiApplication>
#include <QImageWriter>
#include <filesystem>
#include <optional>

namespace kaldu::app {

namespace windows {
#define KALDU_WINDOW(nome) extern const WindowOpener nome;
#include "app/WindowTable.inc"
#undef KALDU_WINDOW
}  // namespace windows

const std::vector<const WindowOpener*>& WindowOpeners() {
    static const std::vector<const WindowOpener*> all = {
#define KALDU_WINDOW(nome) &windows::nome,
#include "app/WindowTable.inc"
#undef KALDU_WINDOW
    };
    return all;
}

namespace {

// Without a screen: shown, drawn (and grabbed to a PNG file when asked, to
// look at it) and closed, never waited for.
class ClosingModalRunner : public ui::ModalRunner {
public:
    explicit ClosingModalRunner(Fotografia& immagine) : immagine_(immagine) {}
    int run(QDialog& dialog) override {
        dialog.show();
        QCoreApplication::processEvents();
        immagine_.scatta(dialog);
        dialog.reject();
        return dialog.result();
    }

private:
    Fotografia& immagine_;
};

const WindowOpener* trovaFinestra(const std::string& nome) {
    for (const WindowOpener* o : WindowOpeners())
        if (nome == o->nome)
            return o;
    return nullptr;
}

int elencoFinestre(CommandContext& ctx, std::string_view why) {
    BadUsage(ctx, why);
    ctx.err << "windows:\n";
    for (const WindowOpener* o : WindowOpeners())
        ctx.err << "  " << o->nome << (*o->arguments ? " " : "") << o->arguments << "\n";
    return 2;
}

}  // namespace

// The picture is put in place as every file the system writes: drawn in
// memory, then replaced whole under the one rule (platform/ReplacementFile.h),
// so a read-only file or a link out of the data root is left as it is.
void Fotografia::scatta(QWidget& finestra) {
    if (!chiesta())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, "png");
    std::string perche;
    if (!scrittore.write(finestra.grab().toImage()))
        perche = scrittore.errorString().toStdString();
    else if (platform::replaceFile(std::filesystem::absolute(file.toStdString()),
                                   std::string_view(png.constData(), std::size_t(png.size())), &perche))
        presa = true;
    if (!presa && errore.empty())
        errore = "the picture could not be saved to " + file.toStdString() + ": " + perche;
}

int WindowBadUsage(WindowContext& w, std::string_view why) {
    if (!why.empty())
        w.cmd.err << "kaldu window: " << why << "\n";
    w.cmd.err << "usage: kaldu window " << w.opener.nome << (*w.opener.arguments ? " " : "")
              << w.opener.arguments << " [--grab FILE.png]\n";
    return 2;
}

int CmdWindow(CommandContext& ctx) {
    ArgReader a{ctx.args};
    if (a.done())
        return elencoFinestre(ctx, "which window?");
    const std::string nome = a.next();
    const WindowOpener* opener = trovaFinestra(nome);
    if (!opener)
        return elencoFinestre(ctx, "unknown window " + nome);
    // --grab is everyone's; the rest are the opener's own.
    ArgReader proprie;
    std::string immagine;
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--grab")
            immagine = a.path(opt);
        else
            proprie.args.push_back(opt);
    }
    // A picture that cannot be saved is refused before the window opens,
    // not lost after it.
    if (!immagine.empty()) {
        const auto cartella = std::filesystem::absolute(immagine).parent_path();
        std::error_code ec;
        if (!std::filesystem::is_directory(cartella, ec))
            throw UsageError{"--grab: the folder " + cartella.string() + " does not exist"};
        // What the rule of every file put in place refuses (a folder, a
        // read-only file, a link to nothing, out of the data root or in a
        // loop) is said before the window opens; a plain path outside the
        // data root is the user's to name.
        try {
            platform::replacementTarget(std::filesystem::absolute(immagine));
        } catch (const Error& e) {
            ctx.err << "kaldu window: the picture cannot be saved to " << immagine << ": " << e.what()
                    << "\n";
            return 1;
        }
    }
    if (!PreparaRadice(ctx, false))
        return 1;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        ctx.err
            << "kaldu window: no screen to open a window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return 1;
    }
    ui::tacitaNoteToolkit();
    static int argc = 1;
    static char programma[] = "kaldu";
    static char* argv[] = {programma, nullptr};
    QApplication qapp(argc, argv);
    const bool schermo = QGuiApplication::platformName() != "offscreen";
    ui::preparaInterfaccia();
    platform::QtUiServices uiServices;
    platform::ScopedUiServices scopedUi(uiServices);
    platform::QtDesktop desktop;
    platform::ScopedDesktop scopedDesktop(desktop);
    platform::QtMessageBox box;
    std::optional<platform::ScopedMessageBoxService> scopedBox;
    if (schermo)
        scopedBox.emplace(box);
    // The printer: the default one, else a PDF in the data folder's Stampe
    // (or KALDU_PRINTER=pdf:PATH); one installed by the caller is kept.
    std::optional<platform::QtPrinter> stampante;
    std::optional<platform::ScopedPrinter> scopedStampante;
    if (&platform::printer() == &platform::defaultService<platform::Printer>()) {
        model::Applicazione();  // reads the data folder from the settings
        stampante.emplace(platform::destinazionePredefinita(
            platform::resolvePath(platform::joinWindowsPath(core::G().PercorsoApplicazione, "Stampe"))));
        scopedStampante.emplace(*stampante);
    }
    Fotografia fotografia{QString::fromStdString(immagine), {}};
    ClosingModalRunner chiude(fotografia);
    std::optional<ui::ScopedModalRunner> scopedRunner;
    // A runner installed by the caller (a test's script) is kept.
    if (!schermo && &platform::service<ui::ModalRunner>() == &platform::defaultService<ui::ModalRunner>())
        scopedRunner.emplace(chiude);
    WindowContext w{ctx, *opener, std::move(proprie), fotografia, schermo};
    int esito = 0;
    try {
        esito = opener->apri(w);
    } catch (const UsageError& e) {
        return WindowBadUsage(w, e.why);
    }
    // A picture asked for and never taken (no window showed, or one waited
    // for its user on a screen) is said too, when nothing else failed.
    if (fotografia.chiesta() && !fotografia.presa && fotografia.errore.empty() && esito == 0)
        fotografia.errore = "no picture was taken: no window showed without waiting for its user";
    if (!fotografia.errore.empty()) {
        ctx.err << "kaldu window: " << fotografia.errore << "\n";
        return esito != 0 ? esito : 1;
    }
    return esito;
}

}  // namespace kaldu::app
