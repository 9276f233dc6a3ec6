-- The terminal database (terminal.mdb): the data prepared for the handheld
-- barcode terminals, refilled from the company databases of the active
-- event. Every row carries its company code in Azienda.
--
-- Conventions as in vorsep.sql: text keys COLLATE NOCASE, sized text
-- TEXT(n), indexes named "<table>_<logical name>". Serials that the
-- terminal files write as numbers have INTEGER affinity.
PRAGMA user_version = 2;

-- Sales areas: one row per price-list header of the event's collections,
-- with the three-digit code the terminals know the price list by.
CREATE TABLE AreeDiVendita (
    Azienda TEXT(2) COLLATE NOCASE,
    Codice TEXT(3) COLLATE NOCASE,
    -- The rebuilds write 11 characters; a group named in the groups
    -- window may be longer (the terminal files cut it to 11).
    Descrizione TEXT(30),
    Collezione TEXT(5) COLLATE NOCASE,
    Raggr TEXT(7) COLLATE NOCASE,
    Divisa TEXT(5) COLLATE NOCASE,
    Um TEXT(2) COLLATE NOCASE,
    Scelta_coll TEXT(30),
    Descr_Raggr TEXT(15)
);
CREATE INDEX "AreeDiVendita_Area" ON AreeDiVendita (Azienda, Collezione, Raggr, Divisa, Um);
CREATE INDEX "AreeDiVendita_PrimaryKey" ON AreeDiVendita (Codice, Azienda, Collezione, Raggr, Divisa, Um);

-- Articles of the price lists of each company's event collections.
CREATE TABLE Articoli (
    Azienda TEXT(2) COLLATE NOCASE,
    Serial INTEGER,
    Descrizione TEXT(30),
    Minimo TEXT(3),
    magazzino TEXT(2),
    CodiceTaglia TEXT(2)
);
CREATE INDEX "Articoli_PrimaryKey" ON Articoli (Azienda, Serial);

CREATE TABLE ColoriAlfanumerici (
    Azienda TEXT(2) COLLATE NOCASE,
    Serial INTEGER,
    Descrizione TEXT(12)
);
CREATE INDEX "ColoriAlfanumerici_PrimaryKey" ON ColoriAlfanumerici (Azienda, Serial);

-- Every price row of each company, with its sales-area code. The key keeps
-- one company's rows together (the terminal files read them in key order).
CREATE TABLE Prezzi (
    Azienda TEXT(2) COLLATE NOCASE,
    CodiceArea TEXT(3) COLLATE NOCASE,
    Collezione TEXT(5) COLLATE NOCASE,
    Serial INTEGER,
    TipoColore TEXT(1) COLLATE NOCASE,
    CodiceCosto TEXT(1) COLLATE NOCASE,
    prezzo TEXT(8),
    Raggr TEXT(7) COLLATE NOCASE,
    Divisa TEXT(5) COLLATE NOCASE,
    Um TEXT(2) COLLATE NOCASE,
    des_costo TEXT(10)
);
CREATE INDEX "Prezzi_PrimaryKey"
    ON Prezzi (Azienda, CodiceArea, Serial, TipoColore, CodiceCosto, Collezione, Raggr, Divisa, Um);

-- The terminal parameters of each company: the fields of the company
-- record R0 of the Denso files.
CREATE TABLE Parametri (
    Azienda TEXT(2) NOT NULL COLLATE NOCASE,
    DescrizioneAzienda TEXT(14),
    GestioneSerie TEXT(1),
    GestioneAccoppiati TEXT(1),
    GestioneCC TEXT(1),
    GestioneSerieAlfa TEXT(1),
    SegnalazioneScelte TEXT(4),
    F1 TEXT(1),
    F2 TEXT(1),
    F3 TEXT(1),
    GestioneCntArtCol TEXT(1),
    Lingua TEXT(1),
    Filler TEXT(9),
    CR TEXT(1),
    LF TEXT(1)
);
CREATE UNIQUE INDEX "Parametri_PrimaryKey" ON Parametri (Azienda);

-- The preparation makes every table above but AreeDiVendita anew from
-- these definitions at each run.
CREATE TABLE Taglie (
    Azienda TEXT(2) COLLATE NOCASE,
    Codice TEXT(2) COLLATE NOCASE,
    Taglia1 TEXT(5), Taglia2 TEXT(5), Taglia3 TEXT(5), Taglia4 TEXT(5), Taglia5 TEXT(5),
    Taglia6 TEXT(5), Taglia7 TEXT(5), Taglia8 TEXT(5), Taglia9 TEXT(5), Taglia10 TEXT(5),
    Taglia11 TEXT(5), Taglia12 TEXT(5), Taglia13 TEXT(5), Taglia14 TEXT(5), Taglia15 TEXT(5)
);
CREATE INDEX "Taglie_PrimaryKey" ON Taglie (Azienda, Codice);

CREATE TABLE Colori (
    Azienda TEXT(2) COLLATE NOCASE,
    serial INTEGER,
    Colore TEXT(12) COLLATE NOCASE,
    tc TEXT(1),
    cc TEXT(1)
);
CREATE INDEX "Colori_PrimaryKey" ON Colori (Azienda, serial, Colore);

CREATE TABLE CodiciCosto (
    Azienda TEXT(2) COLLATE NOCASE,
    codice TEXT(1) COLLATE NOCASE,
    Descrizione TEXT(30)
);
CREATE INDEX "CodiciCosto_PrimaryKey" ON CodiciCosto (Azienda, codice);

CREATE TABLE Minimi (
    Azienda TEXT(2) COLLATE NOCASE,
    Serial INTEGER,
    CodiceCosto TEXT(1) COLLATE NOCASE,
    des_costo TEXT(10)
);
CREATE INDEX "Minimi_PrimaryKey" ON Minimi (Azienda, Serial, CodiceCosto);
