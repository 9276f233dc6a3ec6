// Folder and file choices and the beep through Qt.
#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace kaldu::platform {

// Shows Qt's modal file dialogs over the active window and hands the chosen path back as UTF-8. A
// cancelled dialog gives a null QString, so the caller gets an empty string and must take that as
// no choice. The class keeps no state between calls.
std::string QtDesktop::chooseFolder(const std::string& title, const std::string& start) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                             QString::fromStdString(start))
        .toStdString();
}

std::string QtDesktop::chooseFile(const std::string& title, const std::string& start,
                                  const std::string& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                        QString::fromStdString(start), QString::fromStdString(filter))
        .toStdString();
}

std::string QtDesktop::chooseSaveFile(const std::string& title, const std::string& start,
                                      const std::string& presetName, const std::string& filter) {
    // The dialog opens in the start folder with the name filled in: "/tmp" and "a.txt" give
    // "/tmp/a.txt". QDir returns an absolute presetName alone, without start.
    const QString proposta = QDir(QString::fromStdString(start)).filePath(QString::fromStdString(presetName));
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title), proposta,
                                        QString::fromStdString(filter))
        .toStdString();
}

void QtDesktop::beep() {
    // Without a QApplication the cast gives null and the call stays silent.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::beep();
}

}  // namespace kaldu::platform
