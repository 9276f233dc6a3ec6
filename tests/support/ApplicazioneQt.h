// One Qt GUI application for a test or benchmark executable that has no
// main of its own to make it (fonts and the PDF printer need one),
// offscreen unless the environment chose a platform. Header only: the
// executables that include it link Qt.
#pragma once

#include <QGuiApplication>

namespace kaldu::test {

inline void applicazioneQt() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "kaldu";
    static char* argv[] = {nome, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace kaldu::test
