// The texts of the host-file import, its verification, the company
// database from the warehouse and the copies from an earlier event, as the users
// know them (spelling and blanks included), in one place.
#pragma once

#include "warehouse/ParametriDwh.h"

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
// Before an import or a verification that finds the mark of a run killed
// part-way; followed by the kinds.
inline constexpr const char* kImportazioneInterrotta =
    "Attenzione: un'importazione precedente di questa azienda si e' interrotta prima della fine, i dati "
    "possono essere in parte nuovi e in parte vecchi. Ripetere l'importazione: ";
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

// The company database from the warehouse.
inline constexpr const char* kParametriDwhMancanti =
    "Attenzione File di Parametri per DataWareHouse non Trovato !!";
inline constexpr const char* kParametriDwhIlleggibili = warehouse::kParametriDwhNonLeggibili;
inline constexpr const char* kLocazioneDwhVuota =
    "Attenzione: nel File di Parametri per DataWareHouse manca la Locazione DB !!";
inline constexpr const char* kDwhMancante = "Attenzione DataBase del DataWareHouse non Trovato: ";
inline constexpr const char* kDwhSenzaTabelle =
    "Attenzione: nel DataBase del DataWareHouse mancano le tabelle: ";

// The copies from an earlier event, as the users know them ("verifcati"
// included).
inline constexpr const char* kCollezioniAttiva = "Collezioni configurate per la manifestazione attiva (";
inline constexpr const char* kCollezioniPrecedente =
    "Collezioni configurate per la manifestazione precedente (";
inline constexpr const char* kRelativeAzienda = "relative alla azienda ";
inline constexpr const char* kLinea = " Linea ";
inline constexpr const char* kProcedere =
    "Si vuol procedere alla sostituzione dei suddetti dati importandoli dalla manifestazione precedente?";
inline constexpr const char* kNonEsistonoDati = "Non esistono dati relativi alla azienda corrente";
inline constexpr const char* kImpossibileAccedere =
    "Impossibile accedere ai dati relativi alla azienda corrente";
// Joined to the two texts above with a blank.
inline constexpr const char* kNellaPrecedente = "nella manifestazione precedente ";
inline constexpr const char* kImpossibileImportare = "Impossibile effettuare l'importazione richiesta.";
// After the no-access text when the archive lacks a table the import needs.
inline constexpr const char* kTabellaMancante = "Tabella mancante: ";
inline constexpr const char* kImportazioneDa = "Importazione dati dalla manifestazione ";
inline constexpr const char* kTerminataCorrettamente = "è terminata correttamente.";
inline constexpr const char* kErroriImprevisti =
    "Si sono verifcati errori imprevisti nello svolgimento della importazione richiesta.";

}  // namespace kaldu::hostfiles::testi
