// The texts of the host-file import and of its verification, as the users
// know them (spelling and blanks included), in one place.
#pragma once

namespace kaldu::hostfiles::testi {

inline constexpr const char* kInserisciDischetto = "Inserisci il dischetto con gli archivi !";
inline constexpr const char* kDischettoSenzaFile = "Il Dischetto non contiene File da Importare !!";
inline constexpr const char* kPercorsoSenzaFile = "File da importare non trovati nel percorso indicato !";
inline constexpr const char* kRipristinoFallito = "Ripristino Fallito!!! Vuoi riprovare ?";
inline constexpr const char* kAltraAzienda =
    "Il Dischetto non appartiene all'azienda scelta in precedenza !!";
inline constexpr const char* kDischettoSenzaAnagrafici = "Il Dischetto non contiene gli Anagrafici !!";
inline constexpr const char* kDischettoSenzaCollezioni = "Il Dischetto non contiene le Collezioni !!";
// Two blanks after "indicato".
inline constexpr const char* kPercorsoSenzaAnagrafici =
    "Il percorso indicato  non contiene gli Anagrafici !!";
inline constexpr const char* kPercorsoSenzaCollezioni = "Il percorso indicato  non contiene le Collezioni !!";
inline constexpr const char* kErroreCopiaDatabase = "Errore Copia DataBase !!";
inline constexpr const char* kAttenzione = "Attenzione";
inline constexpr const char* kAnnullataSerie =
    "Attenzione: importazione annullata!!! Avvertire personale BRESQUALA per parametrizzazione Serie "
    "Alfanumeriche.";
inline constexpr const char* kAnnullataTaglie =
    "Attenzione: importazione annullata!!! Tracciato Taglie Assente. Avvertire personale BRESQUALA.";

inline constexpr const char* kFileSconosciuti = "File sconosciuti presenti nel dischetto : ";
inline constexpr const char* kMancantiAnagrafici = "File Necessari per il caricamento ANAGRAFICI mancanti :";
inline constexpr const char* kMancantiCollezioni = "File Necessari per il caricamento COLLEZIONI mancanti :";
inline constexpr const char* kContinuareVerifica = "Vuoi Continuare la Verifica ?";
inline constexpr const char* kComposizioniErrate = "Articoli con composizioni errate";

}  // namespace kaldu::hostfiles::testi
