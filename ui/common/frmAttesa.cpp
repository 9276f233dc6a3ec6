// The wait window with an animated picture.
#include "ui/common/frmAttesa.h"

#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {
// Builds a small window with a picture, an image label and a text label, and leaves the work
// itself to its opener. The constructor chooses the animation file and attaches it only if it can
// be read; mostra() then shows the window and processes the pending messages, so that it is drawn
// before it returns.
constexpr const char* kAnimazione = ":/immagini/attendere.gif";
}  // namespace

frmAttesa::frmAttesa(QWidget* parent, const QString& cartellaProgramma) : QDialog(parent) {
    setObjectName("frmAttesa");
    setWindowTitle(" ");
    setModal(false);
    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::StyledPanel);
    auto* gif = new QLabel(frame);
    gif->setObjectName("GifTest");
    gif->setAlignment(Qt::AlignCenter);
    gif->setMinimumSize(64, 64);
    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    lblProg_ = new QLabel(this);
    lblProg_->setObjectName("lblProg");
    lblProg_->setFont(QFont("Arial"));
    lblProg_->setAlignment(Qt::AlignCenter);
    lblProg_->setMinimumWidth(280);
    auto* dentro = new QVBoxLayout(frame);
    dentro->addWidget(gif);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(image);
    layout->addWidget(lblProg_);

    const QString cartella =
        cartellaProgramma.isEmpty() ? QCoreApplication::applicationDirPath() : cartellaProgramma;
    // The program ships its picture inside itself; a file beside the
    // executable takes its place when there is one.
    const QString file = QDir(cartella).filePath("attendere.gif");
    // The empty QByteArray leaves Qt to detect the picture's format. The window is the movie's
    // parent and deletes it.
    movie_ = new QMovie(QFileInfo::exists(file) ? file : QString(kAnimazione), QByteArray(), this);
    if (movie_->isValid())
        gif->setMovie(movie_);
}

void frmAttesa::mostra() {
    show();
    if (movie_->isValid())
        movie_->start();
    auto& ui = platform::uiServices();
    // The event loop does not run while the caller works, so messages are processed by hand,
    // before and after the forced repaint.
    ui.processPendingMessages();
    repaint();
    ui.processPendingMessages();
}

}  // namespace kaldu::ui
