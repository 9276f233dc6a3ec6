-- The configuration database (Configurazione.mdb): companies and their
-- product lines, fair events and the active event, the companies taking part
-- in each event, master accounts, general and print parameters.
--
-- Every table that the model looks up carries the index "PrimaryKey" on its
-- key fields in the order the look-ups give their values. Code columns are
-- sized as the set-up windows and the blank filling of the participations
-- write them: company 3, line 2, collection 5, collection description 60.
-- Footers are free text of several lines (memo).

CREATE TABLE Aziende (
    Azienda TEXT(3) COLLATE NOCASE NOT NULL,
    Ditta TEXT(3),
    RagioneSociale TEXT(30),
    PathDataWareHouse TEXT(255),
    DBRaccoltaOrdini TEXT(255),
    "Tipologia Azienda" SMALLINT
);
CREATE UNIQUE INDEX "Aziende_PrimaryKey" ON Aziende (Azienda);

CREATE TABLE LineeAzienda (
    Azienda TEXT(3) COLLATE NOCASE NOT NULL,
    Linea TEXT(2) COLLATE NOCASE NOT NULL,
    DescrizioneLinea TEXT(50)
);
CREATE UNIQUE INDEX "LineeAzienda_PrimaryKey" ON LineeAzienda (Azienda, Linea);

CREATE TABLE Manifestazioni (
    Manifestazione INTEGER PRIMARY KEY AUTOINCREMENT,
    DescrizioneManifestazione TEXT(50),
    Data TEXT(8),
    Sigla TEXT(2),
    OffertaUnica BIT DEFAULT 0,
    ClientiDiversi BIT DEFAULT 0,
    DataArc TEXT(8),
    OraArc TEXT(8),
    Supporto TEXT(50),
    Scadenza TEXT(8)
);
CREATE UNIQUE INDEX "Manifestazioni_PrimaryKey" ON Manifestazioni (Manifestazione);

CREATE TABLE ManifestazioneAttiva (
    Manifestazione INTEGER NOT NULL
);
CREATE UNIQUE INDEX "ManifestazioneAttiva_PrimaryKey" ON ManifestazioneAttiva (Manifestazione);

CREATE TABLE AziendePerManifestazione (
    Manifestazione INTEGER NOT NULL,
    Azienda TEXT(3) COLLATE NOCASE NOT NULL,
    Linea TEXT(2) COLLATE NOCASE NOT NULL,
    Collezione TEXT(5) COLLATE NOCASE NOT NULL,
    DescrizioneCollezione TEXT(60)
);
CREATE UNIQUE INDEX "AziendePerManifestazione_PrimaryKey"
    ON AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione);

CREATE TABLE "MastriPerAzienda/Manifestazione" (
    Azienda TEXT(3) COLLATE NOCASE NOT NULL,
    Manifestazione INTEGER NOT NULL,
    Mastro TEXT(10) COLLATE NOCASE NOT NULL,
    Linea TEXT(2) COLLATE NOCASE NOT NULL,
    DescrizioneMastro TEXT(50),
    Serie TEXT(2),
    NumeroPartenza INTEGER
);
CREATE UNIQUE INDEX "MastriPerAzienda/Manifestazione_PrimaryKey"
    ON "MastriPerAzienda/Manifestazione" (Manifestazione, Azienda, Mastro, Linea);

CREATE TABLE "ParametriPerAzienda/Manifestazione" (
    Azienda TEXT(3) COLLATE NOCASE NOT NULL,
    Manifestazione INTEGER NOT NULL,
    CntArticoloColore SMALLINT,
    CntAreaVendita BIT DEFAULT 0,
    AutoTCC BIT DEFAULT 0,
    CntSerieArticolo BIT DEFAULT 0,
    GestioneCC BIT DEFAULT 0,
    GestioneSerieAlfanumeriche BIT DEFAULT 0,
    TipoStampaOfferta SMALLINT,
    SegnalazioneScelte INTEGER,
    LungMaxTaglio INTEGER,
    Scaduto1 INTEGER,
    Rappresentazione1 TEXT(4),
    Scaduto2 INTEGER,
    Rappresentazione2 TEXT(4),
    Rappresentazione3 TEXT(4),
    DescrArticoloSuTerminalino BIT DEFAULT 0,
    obb_agente BIT DEFAULT 0,
    obb_nazione BIT DEFAULT 0,
    obb_codfis BIT DEFAULT 0,
    esp_per_agente BIT DEFAULT 0
);
CREATE UNIQUE INDEX "ParametriPerAzienda/Manifestazione_PrimaryKey"
    ON "ParametriPerAzienda/Manifestazione" (Azienda, Manifestazione);

CREATE TABLE "ParametriPerAzienda/ManifestazioneLinea" (
    Azienda TEXT(3) COLLATE NOCASE NOT NULL,
    Manifestazione INTEGER NOT NULL,
    Linea TEXT(2) COLLATE NOCASE NOT NULL,
    Intestazione TEXT(60),
    Indirizzo1 TEXT(50),
    Indirizzo2 TEXT(50),
    Indirizzo3 TEXT(50),
    Indirizzo4 TEXT(50),
    Indirizzo5 TEXT(50),
    Indirizzo6 TEXT(50),
    Indirizzo7 TEXT(50),
    Indirizzo8 TEXT(50),
    Indirizzo9 TEXT(50),
    Indirizzo10 TEXT(50),
    Indirizzo11 TEXT(50),
    Indirizzo12 TEXT(50),
    Indirizzo13 TEXT(50),
    Indirizzo14 TEXT(50),
    Indirizzo15 TEXT(50),
    Indirizzo16 TEXT(50),
    Stagione TEXT(20),
    PieDiPaginaIta TEXT,
    PieDiPaginaIng TEXT,
    PieDiPaginaTed TEXT,
    PieDiPaginaFra TEXT,
    PieDiPaginaSpa TEXT,
    PieDiPaginaItaBis1 TEXT,
    PieDiPaginaIngBis1 TEXT,
    PieDiPaginaTedBis1 TEXT,
    PieDiPaginaFraBis1 TEXT,
    PieDiPaginaSpaBis1 TEXT,
    PieDiPaginaItaBis2 TEXT,
    PieDiPaginaIngBis2 TEXT,
    PieDiPaginaTedBis2 TEXT,
    PieDiPaginaFraBis2 TEXT,
    PieDiPaginaSpaBis2 TEXT,
    ConsegnaIta1 TEXT(20),
    ConsegnaIta2 TEXT(20),
    ConsegnaIng1 TEXT(20),
    ConsegnaIng2 TEXT(20),
    ConsegnaTed1 TEXT(20),
    ConsegnaTed2 TEXT(20),
    ConsegnaFra1 TEXT(20),
    ConsegnaFra2 TEXT(20),
    ConsegnaSpa1 TEXT(20),
    ConsegnaSpa2 TEXT(20),
    Pagamento BIT DEFAULT 0,
    Resa BIT DEFAULT 0,
    Spedizioniere BIT DEFAULT 0,
    PagamentoCamp BIT DEFAULT 0,
    SpedizioniereCamp BIT DEFAULT 0,
    Agente BIT DEFAULT 0,
    "2DesArticolo" BIT DEFAULT 0,
    Totale BIT DEFAULT 0,
    ReportStampa TEXT(30),
    "TOP" DOUBLE,
    BOTTOM DOUBLE
);
CREATE UNIQUE INDEX "ParametriPerAzienda/ManifestazioneLinea_PrimaryKey"
    ON "ParametriPerAzienda/ManifestazioneLinea" (Azienda, Manifestazione, Linea);

-- The operators who take orders at the stand (code of two characters and
-- name), listed by the shell's operators window.
CREATE TABLE Operatori (
    Codice TEXT(2) COLLATE NOCASE NOT NULL,
    Nominativo TEXT(255)
);
CREATE UNIQUE INDEX "Operatori_PrimaryKey" ON Operatori (Codice);
