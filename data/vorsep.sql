-- The empty company database "c:\windows\vorsep.mdb". The warehouse
-- database is made from the same template, so a column that both the host
-- files and the warehouse records fill takes the wider of the two sizes.
--
-- Conventions: text keys COLLATE NOCASE on the column, sized text TEXT(n),
-- yes/no BIT, counters INTEGER PRIMARY KEY AUTOINCREMENT, indexes named
-- "<table>_<logical name>".

-- Fair order headers: one row per order, keyed by event, series and number.
CREATE TABLE TestateOrdiniFiera (
    Manifestazione INTEGER NOT NULL,
    Serie TEXT(2) NOT NULL COLLATE NOCASE,
    Numero INTEGER NOT NULL,
    Data TEXT(8),
    CodiceCliente TEXT(9) COLLATE NOCASE,
    CodiceAgente TEXT(5) COLLATE NOCASE,
    CodiceArea TEXT(7) COLLATE NOCASE,
    CodicePagamento TEXT(4) COLLATE NOCASE,
    CodiceSpedizioniere TEXT(4) COLLATE NOCASE,
    Classificazione TEXT(20),
    Attenzione1 TEXT(50),
    Attenzione2 TEXT(50),
    Note TEXT,
    DaRettificare BIT NOT NULL DEFAULT 0,
    Gratuito BIT NOT NULL DEFAULT 0,
    Produzione BIT NOT NULL DEFAULT 0,
    Linea TEXT(2) COLLATE NOCASE,
    datacreazione TEXT(19),
    CodiceDestinazione TEXT(10) COLLATE NOCASE,
    Filler TEXT(50),
    CodiceOperatore TEXT(10) COLLATE NOCASE,
    RiferimentoCliente TEXT(50),
    DataConsegna TEXT(10),
    AreaDescr TEXT(50),
    AreaDivisa TEXT(5),
    AreaUM TEXT(2)
);
CREATE UNIQUE INDEX "TestateOrdiniFiera_PrimaryKey"
    ON TestateOrdiniFiera (Manifestazione, Serie, Numero);

-- Fair order lines: the lines of an order share its event, series and
-- number; Riga counts them from 1.
CREATE TABLE RigheOrdiniFiera (
    Manifestazione INTEGER NOT NULL,
    Serie TEXT(2) NOT NULL COLLATE NOCASE,
    Numero INTEGER NOT NULL,
    Riga INTEGER NOT NULL,
    Articolo TEXT(50) COLLATE NOCASE,
    Colore TEXT(10) COLLATE NOCASE,
    SerieTipo TEXT(10),
    CodiceCosto TEXT(5),
    TipoColore TEXT(2),
    Um TEXT(2),
    Qta DOUBLE,
    Prezzo CURRENCY,
    L_Collezione TEXT(10),
    L_Raggr TEXT(7),
    L_Divisa TEXT(5),
    L_Um TEXT(2)
);
CREATE UNIQUE INDEX "RigheOrdiniFiera_PrimaryKey"
    ON RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga);

-- Customers: host file a101 and warehouse record a101, plus the customers
-- entered at the fair (sub-account beginning with "n"). serial is the
-- customer's number in the terminals and the mobile application.
CREATE TABLE Clienti (
    serial INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente TEXT(9) NOT NULL COLLATE NOCASE,
    keyrag TEXT(6) COLLATE NOCASE,
    Attivita TEXT(10) COLLATE NOCASE,
    ragione_sociale1 TEXT(30) COLLATE NOCASE,
    ragione_sociale2 TEXT(30) COLLATE NOCASE,
    Indirizzo TEXT(30),
    CAP TEXT(5),
    Localita TEXT(25) COLLATE NOCASE,
    Provincia TEXT(2) COLLATE NOCASE,
    Nazione TEXT(15) COLLATE NOCASE,
    Telefono TEXT(20),
    Pagamento TEXT(4) COLLATE NOCASE,
    Banca_app1 TEXT(30),
    Banca_app2 TEXT(30),
    abi TEXT(5),
    cab TEXT(5),
    Agente TEXT(5) COLLATE NOCASE,
    Zona TEXT(2) COLLATE NOCASE,
    Resa TEXT(4) COLLATE NOCASE,
    Spedizioniere TEXT(4) COLLATE NOCASE,
    Lingua TEXT(1),
    sogiva TEXT(1),
    Cint TEXT(2) COLLATE NOCASE,
    Codice_Fiscale TEXT(16) COLLATE NOCASE,
    Partita_Iva TEXT(11) COLLATE NOCASE,
    Fax TEXT(20),
    TipoFido TEXT(20),
    Importo_Fido TEXT(13),
    Fatturato_Att TEXT(16),
    Fatturato_Prec TEXT(16),
    Scaduto TEXT(16),
    Ordini TEXT(16),
    Mastro TEXT(2) COLLATE NOCASE,
    Sotconto TEXT(7) COLLATE NOCASE,
    Classe1 TEXT(2) COLLATE NOCASE,
    Rappr1 TEXT(5),
    Classe2 TEXT(2) COLLATE NOCASE,
    Rappr2 TEXT(5),
    area_vend TEXT(7) COLLATE NOCASE,
    div_abi TEXT(5) COLLATE NOCASE,
    cin TEXT(1),
    Conto TEXT(12),
    CodiceIPOD TEXT(20) COLLATE NOCASE
);
CREATE UNIQUE INDEX "Clienti_PrimaryKey" ON Clienti (cliente);

-- The master tables filled from the host export files. Every field arrives
-- as text of fixed width; a column that the warehouse records fill too
-- takes the wider of the two widths (Agenti Fax and Telefono: 20).

-- Notes in four lines: host file a017.
CREATE TABLE note (
    keyid TEXT(2),
    serial_104 TEXT(10),
    codice TEXT(9) COLLATE NOCASE,
    nota1 TEXT(46),
    nota2 TEXT(46),
    nota3 TEXT(46),
    nota4 TEXT(46)
);

-- Payment terms: host file a050, translated by a050L; warehouse record a050.
CREATE TABLE pagamenti (
    Pagamento TEXT(4) NOT NULL COLLATE NOCASE,
    Descrizione TEXT(65),
    Descrizione_eng TEXT(65),
    Descrizione_fra TEXT(65),
    Descrizione_ted TEXT(65),
    Descrizione_spa TEXT(65)
);
CREATE UNIQUE INDEX "pagamenti_PrimaryKey" ON pagamenti (Pagamento);

-- Delivery terms: host file a051, translated by a051L; warehouse record a051.
CREATE TABLE rese (
    Resa TEXT(4) NOT NULL COLLATE NOCASE,
    Descr TEXT(30),
    Cod_Trasp TEXT(4),
    Descr_eng TEXT(30),
    Descr_fra TEXT(30),
    Descr_ted TEXT(30),
    Descr_spa TEXT(30)
);
CREATE UNIQUE INDEX "rese_PrimaryKey" ON rese (Resa);

-- Agents: host file a052 and warehouse record a052.
CREATE TABLE Agenti (
    Agente TEXT(5) NOT NULL COLLATE NOCASE,
    Conto TEXT(9),
    Nominativo TEXT(30) COLLATE NOCASE,
    Indirizzo TEXT(30),
    CAP TEXT(5),
    Localita TEXT(25),
    Provincia TEXT(2),
    Nazione TEXT(15),
    Fax TEXT(20),
    Telex TEXT(11),
    Telefono TEXT(20),
    Agente_1 TEXT(5) COLLATE NOCASE,
    Agente_2 TEXT(5) COLLATE NOCASE,
    Agente_3 TEXT(5) COLLATE NOCASE,
    Agente_4 TEXT(5) COLLATE NOCASE
);
CREATE UNIQUE INDEX "Agenti_PrimaryKey" ON Agenti (Agente);

-- Carriers: host file a053 and warehouse record a053.
CREATE TABLE spedizionieri (
    Spedizioniere TEXT(4) NOT NULL COLLATE NOCASE,
    Nominativo TEXT(30) COLLATE NOCASE,
    Conto TEXT(9)
);
CREATE UNIQUE INDEX "spedizionieri_PrimaryKey" ON spedizionieri (Spedizioniere);

-- Zones: host file a058 and warehouse record a058.
CREATE TABLE zone (
    zona TEXT(2) NOT NULL COLLATE NOCASE,
    descr TEXT(30),
    Italia_Estero TEXT(1)
);
CREATE UNIQUE INDEX "zone_PrimaryKey" ON zone (zona);

-- Delivery destinations of the customers: host file a064.
CREATE TABLE Destinazioni (
    Cliente TEXT(9) COLLATE NOCASE,
    Destinazione TEXT(1) COLLATE NOCASE,
    Ragionesociale TEXT(30),
    Indirizzo TEXT(30),
    cap TEXT(5),
    Provincia TEXT(2),
    Localita TEXT(25),
    Nazione TEXT(15)
);

-- Credit exposure: host file cinf and warehouse record ainf, refilled whole
-- by each load (no key).
CREATE TABLE esposizione (
    cliente TEXT(9) COLLATE NOCASE,
    keyrag TEXT(6) COLLATE NOCASE,
    tipo TEXT(1),
    scadenza TEXT(8),
    importo TEXT(16),
    Progressivo TEXT(9)
);

-- Open items and due dates: host file csca and warehouse record a108,
-- refilled whole by each load (no key).
CREATE TABLE scadenziario (
    tipo TEXT(1),
    tiporec TEXT(1),
    cliente TEXT(9) COLLATE NOCASE,
    keyrag TEXT(6) COLLATE NOCASE,
    divisa TEXT(5),
    banca TEXT(9),
    zona TEXT(2) COLLATE NOCASE,
    agente TEXT(5) COLLATE NOCASE,
    nazione TEXT(15),
    partita TEXT(6),
    subpartita TEXT(8),
    serial_104 TEXT(10),
    tipo_registrazione TEXT(1),
    serie_registrazione TEXT(2),
    esercizio_registrazione TEXT(3),
    numero_registrazione TEXT(6),
    riga_registrazione TEXT(3),
    num_scad TEXT(3),
    importo TEXT(17),
    importo_val TEXT(17),
    data_registrazione TEXT(8),
    tipo_pagamento TEXT(1),
    scadenza TEXT(8),
    descrizione TEXT(60),
    data_documento TEXT(8),
    partitastampa TEXT(6)
);

-- Stock per article and colour (mt in metres, pz in pieces): host file f304.
CREATE TABLE giacenze (
    articolo TEXT(18) COLLATE NOCASE,
    colore TEXT(12) COLLATE NOCASE,
    "1sc_mag_mt" TEXT(10),
    "1sc_mag_pz" TEXT(7),
    "1sc_lav_mt" TEXT(10),
    "1sc_lav_pz" TEXT(7),
    "2sc_mt" TEXT(10),
    "2sc_pz" TEXT(7),
    campionario_mt TEXT(10)
);

-- The collection tables: host files a060 to a066, a300, f314 to f316. The
-- warehouse records fill several of them too (articles a300, price lists
-- a314 and a315, colours a310, codes a060 to a062), so each column takes
-- the wider of the two widths and the warehouse's "PrimaryKey".

-- Composition components in five languages: host file a060 and warehouse
-- record a062.
CREATE TABLE Composizioni (
    Codice TEXT(2) NOT NULL COLLATE NOCASE,
    Comp_Ita TEXT(30),
    Comp_Ing TEXT(30),
    Comp_Ted TEXT(30),
    Comp_Fra TEXT(30),
    Comp_Spa TEXT(30)
);
CREATE UNIQUE INDEX "Composizioni_PrimaryKey" ON Composizioni (Codice);

-- Cost codes: host file a061 (10 characters a text) and warehouse record
-- a060 (30).
CREATE TABLE CodiciCosto (
    Codice TEXT(1) NOT NULL COLLATE NOCASE,
    Costo_Ita TEXT(30),
    Costo_Ing TEXT(30),
    Costo_Ted TEXT(30),
    Costo_Fra TEXT(30),
    Costo_Spa TEXT(30)
);
CREATE UNIQUE INDEX "CodiciCosto_PrimaryKey" ON CodiciCosto (Codice);

-- The colours of each article: host file a062 and warehouse record a310.
CREATE TABLE Colori (
    Articolo TEXT(18) NOT NULL COLLATE NOCASE,
    Colore TEXT(12) NOT NULL COLLATE NOCASE,
    Tipo_COlore TEXT(1),
    Codi_Costo TEXT(1),
    des_colore TEXT(10)
);
CREATE UNIQUE INDEX "Colori_PrimaryKey" ON Colori (Articolo, Colore);

-- Serials of colours and alphanumeric series: host file a063 and warehouse
-- record a061. Serial stays text as sent (it may hold letters or an
-- exponent); Disegno is one firm's design letter.
CREATE TABLE ColoriAlfanumerici (
    Colore TEXT(12) NOT NULL COLLATE NOCASE,
    Serial TEXT(9),
    Disegno TEXT(1)
);
CREATE UNIQUE INDEX "ColoriAlfanumerici_PrimaryKey" ON ColoriAlfanumerici (Colore);

-- Themes: host file a065.
CREATE TABLE Temi (
    Serial TEXT(9),
    Componente TEXT(9)
);

-- Sizes, up to fifteen per code: host file a066.
CREATE TABLE Taglie (
    Codice TEXT(2) COLLATE NOCASE,
    Taglia1 TEXT(5),
    Taglia2 TEXT(5),
    Taglia3 TEXT(5),
    Taglia4 TEXT(5),
    Taglia5 TEXT(5),
    Taglia6 TEXT(5),
    Taglia7 TEXT(5),
    Taglia8 TEXT(5),
    Taglia9 TEXT(5),
    Taglia10 TEXT(5),
    Taglia11 TEXT(5),
    Taglia12 TEXT(5),
    Taglia13 TEXT(5),
    Taglia14 TEXT(5),
    Taglia15 TEXT(5)
);

-- Articles: host file a300 and warehouse record a300. Serial is a whole
-- number, joined with the price rows' serial; CodiceTaglia and TaglioMinimo
-- come from the host file only.
CREATE TABLE Articoli (
    Articolo TEXT(18) NOT NULL COLLATE NOCASE,
    Serial INTEGER,
    Descrizione TEXT(30),
    Descrizione2 TEXT(30),
    Famiglia TEXT(3),
    Descr_Famiglia TEXT(30),
    Magazzino TEXT(2),
    Raggr_Fisc TEXT(3),
    Perc1 TEXT(4),
    Comp1 TEXT(2),
    Perc2 TEXT(4),
    Comp2 TEXT(2),
    Perc3 TEXT(4),
    Comp3 TEXT(2),
    Perc4 TEXT(4),
    Comp4 TEXT(2),
    Perc5 TEXT(4),
    Comp5 TEXT(2),
    Perc6 TEXT(4),
    Comp6 TEXT(2),
    Peso TEXT(4),
    Peso2 TEXT(4),
    Peso_Oz TEXT(14),
    Altezza TEXT(3),
    Altezza2 TEXT(3),
    Altezza_YD TEXT(14),
    Cartella_Col_Ita TEXT(30),
    Cartella_Col_Ing TEXT(30),
    Cartella_Col_Ted TEXT(30),
    Cartella_Col_Fra TEXT(30),
    Cartella_Col_Spa TEXT(30),
    Codice_Cart TEXT(2),
    Cat_Merc TEXT(1),
    Nota1 TEXT(79),
    Nota2 TEXT(79),
    Nota3 TEXT(79),
    UM TEXT(2),
    Titolo TEXT(8),
    Class_Art TEXT(2),
    Tar_dog TEXT(9),
    CodiceTaglia TEXT(2),
    TaglioMinimo DOUBLE
);
CREATE UNIQUE INDEX "Articoli_PrimaryKey" ON Articoli (Articolo);
CREATE INDEX "Articoli_Serial" ON Articoli (Serial);

-- Price-list headers: host file f314 and warehouse record a314. Codice is
-- the header code the price rows name; it need not be unique.
CREATE TABLE Testata_Listini (
    Cod_List TEXT(5) NOT NULL COLLATE NOCASE,
    Raggr TEXT(7) NOT NULL COLLATE NOCASE,
    Divisa TEXT(5) NOT NULL COLLATE NOCASE,
    um TEXT(2) NOT NULL COLLATE NOCASE,
    desc1 TEXT(60),
    desc_raggr TEXT(15),
    scelta_coll TEXT(30),
    Codice TEXT(4) COLLATE NOCASE,
    lingua TEXT(1),
    tipo TEXT(1),
    Stagione TEXT(4)
);
CREATE UNIQUE INDEX "Testata_Listini_PrimaryKey" ON Testata_Listini (Cod_List, Raggr, Divisa, um);
CREATE INDEX "Testata_Listini_Codice" ON Testata_Listini (Codice);

-- Price rows: host file f315 and warehouse record a315; one price of one
-- article serial, colour type and cost code in one price list, grouping,
-- currency and unit. Serial is a whole number.
CREATE TABLE Articoli_In_Listino (
    Cod_List TEXT(5) COLLATE NOCASE,
    Raggr TEXT(7) COLLATE NOCASE,
    Divisa TEXT(5) COLLATE NOCASE,
    um TEXT(2) COLLATE NOCASE,
    Serial INTEGER,
    Tipo_Colore TEXT(1) COLLATE NOCASE,
    Codi_Costo TEXT(1) COLLATE NOCASE,
    Prezzo TEXT(8),
    Des_Costo TEXT(10),
    Codice TEXT(4) COLLATE NOCASE
);
CREATE UNIQUE INDEX "Articoli_In_Listino_PrimaryKey"
    ON Articoli_In_Listino (Cod_List, Raggr, Divisa, um, Serial, Tipo_Colore, Codi_Costo);

-- The sales area of each collection, agent and zone: host file f316.
CREATE TABLE AreeVenditaAgenteZona (
    Collezione TEXT(5) COLLATE NOCASE,
    AreaDiVendita TEXT(2) COLLATE NOCASE,
    Agente TEXT(5) COLLATE NOCASE,
    Zona TEXT(2) COLLATE NOCASE
);
