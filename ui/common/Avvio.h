// What the windowed program sets up once its QApplication exists, before
// the first window:
// - the fonts the forms and pages name: Arial, Times New Roman and Courier
//   New are drawn with their metric-compatible free faces (Liberation Sans,
//   Serif, Mono; fonts-liberation2), and "Ms Sans Serif", the settings'
//   default screen font, which has no such face, with Liberation Sans, so
//   widths and printed pages keep their measures; "Ms Sans Serif" 8 is the
//   font of every control that names none;
// - the toolkit's own texts (Yes/No/OK/Cancel of the message boxes and
//   dialogs) in the user-interface language: the toolkit's translation of
//   LinguaCorrente (1 Italian "Sì/No/OK/Annulla", 2 English, the toolkit's
//   own texts; 3 French, 4 German, 5 Spanish, 6 Portuguese where the
//   system has that translation, qt6-translations-l10n), and the toolkit's
//   locale (month and day names of the date boxes and their calendars) in
//   the same language;
// - the toolkit's notes about the desktop (a platform feature it lacks, the
//   runtime folder it picked) kept off stderr: call tacitaNoteToolkit
//   before the QApplication is made, as some come while it starts.
#pragma once

#include <cstdint>

namespace kaldu::ui {

void tacitaNoteToolkit();
void preparaInterfaccia();
// Installs the toolkit's translation and locale of `lingua` in place of
// those before; false when the system has no translation for it (the
// English texts stay).
bool impostaLingua(int16_t lingua);

}  // namespace kaldu::ui
