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
-- The customer search looks customers up by master account, line and
-- mobile-app code; the columns' NOCASE carries over to the indexes.
CREATE INDEX "Clienti_Mastro" ON Clienti (Mastro);
CREATE INDEX "Clienti_Cint" ON Clienti (Cint);
CREATE INDEX "Clienti_CodiceIPOD" ON Clienti (CodiceIPOD);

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

-- Warehouse record tables
--
-- The tables the host records of the warehouse load fill, one per record
-- code, with the sizes of the record layouts (warehouse/TracciatiDwh.cpp).
-- Every field is stored as the host sends it, blanks included, so each text
-- column is as wide as its field. A keyed table has the unique index
-- "PrimaryKey" on its key in the order of the record's seek; the four
-- append-only tables have none, so a repeated line is added again. Record
-- a101 fills Clienti above, which holds all its columns.

-- Host record a001 (keyed, 155 characters).
CREATE TABLE anagraficoditta (
    codice TEXT(3) NOT NULL COLLATE NOCASE,
    attivita TEXT(10),
    ragso1 TEXT(30),
    ragso2 TEXT(30),
    indirizzo TEXT(30),
    cap TEXT(5),
    localita TEXT(25),
    provincia TEXT(2),
    nazione TEXT(15)
);
CREATE UNIQUE INDEX "anagraficoditta_PrimaryKey" ON anagraficoditta (codice);

-- Host record a011 (keyed, 29 characters).
CREATE TABLE storicovalute (
    divisa TEXT(5) NOT NULL COLLATE NOCASE,
    cambio TEXT(10),
    flag_dec TEXT(1),
    decorrenza TEXT(8) NOT NULL COLLATE NOCASE
);
CREATE UNIQUE INDEX "storicovalute_PrimaryKey" ON storicovalute (divisa, decorrenza);

-- Host record a012 (keyed, 24 characters).
CREATE TABLE esercizi (
    anno TEXT(2) NOT NULL COLLATE NOCASE,
    numero TEXT(1) NOT NULL COLLATE NOCASE,
    data_inzio TEXT(8),
    data_fine TEXT(8)
);
CREATE UNIQUE INDEX "esercizi_PrimaryKey" ON esercizi (anno, numero);

-- Host record a050 (keyed, 74 characters).
-- (table pagamenti: defined above)

-- Host record a051 (keyed, 43 characters).
-- (table rese: defined above)

-- Host record a052 (keyed, 162 characters).
-- (table agenti: defined above)

-- Host record a053 (keyed, 48 characters).
-- (table spedizionieri: defined above)

-- Host record a054 (keyed, 37 characters).
CREATE TABLE magazzini (
    magazzino TEXT(2) NOT NULL COLLATE NOCASE,
    descr TEXT(30)
);
CREATE UNIQUE INDEX "magazzini_PrimaryKey" ON magazzini (magazzino);

-- Host record a055 (keyed, 47 characters).
CREATE TABLE stagioni (
    stagione TEXT(4) NOT NULL COLLATE NOCASE,
    descr TEXT(30),
    data TEXT(8)
);
CREATE UNIQUE INDEX "stagioni_PrimaryKey" ON stagioni (stagione);

-- Host record a056 (keyed, 23 characters).
CREATE TABLE confezioni (
    confezione TEXT(3) NOT NULL COLLATE NOCASE,
    descr TEXT(15)
);
CREATE UNIQUE INDEX "confezioni_PrimaryKey" ON confezioni (confezione);

-- Host record a057 (keyed, 130 characters).
CREATE TABLE collezioni (
    collezione TEXT(5) NOT NULL COLLATE NOCASE,
    descr1 TEXT(60),
    descr2 TEXT(60)
);
CREATE UNIQUE INDEX "collezioni_PrimaryKey" ON collezioni (collezione);

-- Host record a058 (keyed, 55 characters).
-- (table zone: defined above)

-- Host record a059 (keyed, 37 characters).
CREATE TABLE aree (
    area TEXT(2) NOT NULL COLLATE NOCASE,
    descr TEXT(30)
);
CREATE UNIQUE INDEX "aree_PrimaryKey" ON aree (area);

-- Host record a060 (keyed, 156 characters).
-- (table CodiciCosto: defined above)

-- Host record a061 (keyed, 26 characters).
-- (table ColoriAlfanumerici: defined above)

-- Host record a062 (keyed, 157 characters).
-- (table Composizioni: defined above)

-- Host record a300 (keyed, 751 characters).
-- (table articoli: defined above)

-- Host record a204 (keyed, 251 characters).
CREATE TABLE testateconferme (
    serie TEXT(2) NOT NULL COLLATE NOCASE,
    anno TEXT(4) NOT NULL COLLATE NOCASE,
    numero TEXT(5) NOT NULL COLLATE NOCASE,
    dettaglio TEXT(4) NOT NULL COLLATE NOCASE,
    cliente TEXT(9),
    mandatario TEXT(9),
    data TEXT(8),
    stagione TEXT(4),
    collezione TEXT(5),
    area TEXT(2),
    zona TEXT(2),
    agente TEXT(5),
    resa TEXT(2),
    spedizioniere TEXT(4),
    pagamento TEXT(4),
    decorrenza TEXT(8),
    divisa TEXT(5),
    cambio_conferma TEXT(10),
    flag_dec_conferma TEXT(1),
    cambio_collezione TEXT(10),
    flag_dec_collezione TEXT(1),
    perc_sconto1 TEXT(7),
    perc_sconto2 TEXT(7),
    cod_int_1 TEXT(2),
    cod_int_2 TEXT(2),
    destin TEXT(1),
    dest_ragsoc TEXT(30),
    dest_indir TEXT(30),
    dest_loc TEXT(25),
    dest_prov TEXT(2),
    dest_cap TEXT(5),
    dest_naz TEXT(15),
    Divisione TEXT(9)
);
CREATE UNIQUE INDEX "testateconferme_PrimaryKey" ON testateconferme (serie, anno, numero, dettaglio);

-- Host record a205 (keyed, 529 characters).
CREATE TABLE righeconferme (
    serie TEXT(2) NOT NULL COLLATE NOCASE,
    anno TEXT(4) NOT NULL COLLATE NOCASE,
    numero TEXT(5) NOT NULL COLLATE NOCASE,
    dettaglio TEXT(4) NOT NULL COLLATE NOCASE,
    riga TEXT(4) NOT NULL COLLATE NOCASE,
    articolo TEXT(18),
    colore TEXT(12),
    um TEXT(2),
    um_norm TEXT(2),
    ident TEXT(8),
    prezzo TEXT(15),
    prior_ass TEXT(1),
    scadenza TEXT(8),
    prior_rel TEXT(1),
    lunghezza TEXT(3),
    saldo TEXT(1),
    status TEXT(1),
    tipo_conferma TEXT(1),
    ordinato_pz TEXT(11),
    ordinato_um TEXT(11),
    ordinato_norm TEXT(11),
    spedito_pz TEXT(11),
    spedito_um TEXT(11),
    spedito_norm TEXT(11),
    annullato_pz TEXT(11),
    annullato_um TEXT(11),
    annullato_norm TEXT(11),
    conguaglio_pz TEXT(11),
    conguaglio_um TEXT(11),
    conguaglio_norm TEXT(11),
    attribuito_pz TEXT(11),
    attribuito_um TEXT(11),
    attribuito_norm TEXT(11),
    valord_val TEXT(16),
    valord_lit_cambio_odierno TEXT(16),
    valord_lit_cambio_conferma TEXT(16),
    valord_lit_cambio_collezione TEXT(16),
    valres_val TEXT(16),
    valres_lit_cambio_odierno TEXT(16),
    valres_lit_cambio_conferma TEXT(16),
    valres_lit_cambio_collezione TEXT(16),
    budget TEXT(9),
    corrente TEXT(9),
    operativi_vendita TEXT(9),
    provvigione TEXT(9),
    trasporto TEXT(9),
    altri TEXT(9),
    oneri_finanziari TEXT(9),
    data TEXT(8),
    zona TEXT(2),
    stagione TEXT(4),
    cliente TEXT(9),
    agente TEXT(5),
    provenienza TEXT(7),
    perc_sconto TEXT(11),
    confezione TEXT(3),
    divisione TEXT(9),
    mandatario TEXT(9)
);
CREATE UNIQUE INDEX "righeconferme_PrimaryKey" ON righeconferme (serie, anno, numero, dettaglio, riga);

-- Host record a208 (keyed, 234 characters).
CREATE TABLE testatefatturebolle (
    serie TEXT(2) NOT NULL COLLATE NOCASE,
    anno TEXT(4) NOT NULL COLLATE NOCASE,
    numero TEXT(5) NOT NULL COLLATE NOCASE,
    cliente TEXT(9),
    divisione TEXT(9),
    data TEXT(8),
    area TEXT(2),
    zona TEXT(2),
    agente TEXT(5),
    resa TEXT(2),
    spedizioniere TEXT(4),
    pagamento TEXT(4),
    divisa TEXT(5),
    cambio TEXT(10),
    flag_dec TEXT(1),
    spese_trasporto TEXT(16),
    spese_accessorie TEXT(16),
    spese_altre TEXT(16),
    tipo_documento TEXT(1),
    destin TEXT(1),
    dest_ragsoc TEXT(30),
    dest_indir TEXT(30),
    dest_loc TEXT(25),
    dest_prov TEXT(2),
    dest_cap TEXT(5),
    dest_naz TEXT(15)
);
CREATE UNIQUE INDEX "testatefatturebolle_PrimaryKey" ON testatefatturebolle (serie, anno, numero);

-- Host record a209 (keyed, 502 characters).
CREATE TABLE righefatturebolle (
    serie TEXT(2) NOT NULL COLLATE NOCASE,
    anno TEXT(4) NOT NULL COLLATE NOCASE,
    numero TEXT(5) NOT NULL COLLATE NOCASE,
    riga TEXT(7) NOT NULL COLLATE NOCASE,
    articolo TEXT(18),
    colore TEXT(12),
    um TEXT(2),
    um_norm TEXT(2),
    ident TEXT(8),
    prezzo TEXT(15),
    confezione TEXT(3),
    serie_conf TEXT(2),
    anno_conf TEXT(4),
    numero_conf TEXT(5),
    dett_conf TEXT(4),
    riga_conf TEXT(4),
    perc_sconto TEXT(6),
    netto TEXT(11),
    lordo TEXT(11),
    quantita TEXT(11),
    quantita_norm TEXT(11),
    abbuono TEXT(11),
    abbuono_norm TEXT(11),
    pezze TEXT(10),
    valsped_val TEXT(16),
    valsped_lit_cambio_fattura TEXT(16),
    valsped_lit_cambio_conferma TEXT(16),
    valsped_lit_cambio_collezione TEXT(16),
    budget TEXT(9),
    corrente TEXT(9),
    effettivo TEXT(9),
    operativi_vendita TEXT(9),
    provvigione TEXT(9),
    trasporto TEXT(9),
    altri TEXT(9),
    oneri_finanziari TEXT(9),
    cliente TEXT(9),
    divisione TEXT(9),
    mandatario TEXT(9),
    stagione TEXT(4),
    collezione TEXT(5),
    data TEXT(8),
    data_conf TEXT(8),
    scadenza_conf TEXT(8),
    tipo_conf TEXT(1),
    status_conf TEXT(1),
    lunghezza_conf TEXT(3),
    divisa TEXT(5),
    qta_portafoglio TEXT(11),
    qta_portafoglio_norm TEXT(11),
    valore_portafoglio TEXT(16),
    valore_portafoglio_lit_cambio_odierno TEXT(16),
    valore_portafoglio_lit_cambio_conferma TEXT(16),
    valore_portafoglio_lit_cambio_listino TEXT(16),
    zona TEXT(2),
    tipo_documento TEXT(1),
    tipo_operazione TEXT(1),
    tipo_contro_conto TEXT(1),
    data_doc TEXT(8),
    agente TEXT(5),
    data_bolla TEXT(8)
);
CREATE UNIQUE INDEX "righefatturebolle_PrimaryKey" ON righefatturebolle (serie, anno, numero, riga);

-- Host record ainf (append-only, 54 characters).
-- (table esposizione: defined above)

-- Host record a108 (append-only, 225 characters).
-- (table scadenziario: defined above)

-- Host record a125 (append-only, 148 characters).
CREATE TABLE anticipi (
    tipo_finanziamento TEXT(1),
    "Key" TEXT(11),
    riferimento TEXT(15),
    cliente TEXT(9),
    data TEXT(8),
    scadenza TEXT(8),
    divisa TEXT(5),
    importo_val TEXT(14),
    controvalore TEXT(13),
    banca_ant TEXT(10),
    status_ant TEXT(1),
    data_ant TEXT(8),
    scadenza_ant TEXT(8),
    divisa_ant TEXT(5),
    importo_val_ant TEXT(14),
    controvalore_ant TEXT(13)
);

-- Host record amas (keyed, 53 characters).
CREATE TABLE mastri (
    mastro TEXT(2) NOT NULL COLLATE NOCASE,
    descr TEXT(30),
    tipo TEXT(2)
);
CREATE UNIQUE INDEX "mastri_PrimaryKey" ON mastri (mastro);

-- Host record a310 (keyed, 47 characters).
-- (table colori: defined above)

-- Host record a314 (keyed, 259 characters).
-- (table testata_listini: defined above)

-- Host record a315 (keyed, 54 characters).
-- (table articoli_in_listino: defined above)

-- Host record abil (keyed, 66 characters).
CREATE TABLE bilancio (
    esercizio TEXT(3) NOT NULL COLLATE NOCASE,
    conto TEXT(9) NOT NULL COLLATE NOCASE,
    anno TEXT(2) NOT NULL COLLATE NOCASE,
    mese TEXT(2) NOT NULL COLLATE NOCASE,
    saldo_dare TEXT(15),
    saldo_avere TEXT(15),
    saldo_rateo TEXT(15)
);
CREATE UNIQUE INDEX "bilancio_PrimaryKey" ON bilancio (esercizio, conto, anno, mese);

-- Host record adf1 (keyed, 129 characters).
CREATE TABLE difetti (
    difetto TEXT(2) NOT NULL COLLATE NOCASE,
    des_dif TEXT(30),
    articolo TEXT(18) NOT NULL COLLATE NOCASE,
    colore TEXT(12) NOT NULL COLLATE NOCASE,
    ident TEXT(8) NOT NULL COLLATE NOCASE,
    quantita TEXT(9),
    abbuono TEXT(9),
    valore TEXT(9),
    seconda TEXT(9),
    scarto TEXT(9),
    calo TEXT(9)
);
CREATE UNIQUE INDEX "difetti_PrimaryKey" ON difetti (difetto, articolo, colore, ident);

-- Host record adf2 (keyed, 257 characters).
CREATE TABLE matricole (
    odl TEXT(9) NOT NULL COLLATE NOCASE,
    matricola TEXT(4) NOT NULL COLLATE NOCASE,
    data_mov TEXT(8),
    codice_lavorante TEXT(7),
    cat_merc TEXT(1),
    articolo TEXT(18),
    colore TEXT(12),
    ident TEXT(8),
    cliente TEXT(30),
    fase TEXT(2),
    descr TEXT(20),
    lotto TEXT(9),
    metri_finiti TEXT(10),
    metri_campionario TEXT(10),
    metri_scarto TEXT(10),
    abbuono TEXT(10),
    kg_finiti TEXT(10),
    cat_merc_2 TEXT(1),
    articolo_2 TEXT(18),
    colore_2 TEXT(12),
    calo_std TEXT(10),
    famiglia TEXT(3),
    descr_famiglia TEXT(30)
);
CREATE UNIQUE INDEX "matricole_PrimaryKey" ON matricole (odl, matricola);

-- Host record adf3 (keyed, 68 characters).
CREATE TABLE difetti_per_matricola (
    odl TEXT(9) NOT NULL COLLATE NOCASE,
    matricola TEXT(4) NOT NULL COLLATE NOCASE,
    tipo_difetto TEXT(9) NOT NULL COLLATE NOCASE,
    progr TEXT(4) NOT NULL COLLATE NOCASE,
    codice_difetto TEXT(2),
    des_difetto TEXT(30),
    metri TEXT(5)
);
CREATE UNIQUE INDEX "difetti_per_matricola_PrimaryKey" ON difetti_per_matricola (odl, matricola, tipo_difetto, progr);

-- Host record aord (append-only, 449 characters).
CREATE TABLE ordini_acquisto (
    conto TEXT(7),
    odl TEXT(9),
    tipo_record TEXT(1),
    data_odl TEXT(8),
    data_consegna_odl TEXT(8),
    numero_doc TEXT(14),
    articolo TEXT(18),
    colore TEXT(12),
    ident TEXT(8),
    quantita TEXT(11),
    divisa TEXT(5),
    prezzo TEXT(12),
    cambio TEXT(10),
    prezzo_lire TEXT(11),
    valore_mov TEXT(15),
    valore_fattura TEXT(15),
    codice_pag TEXT(4),
    banca_app1 TEXT(30),
    banca_app2 TEXT(30),
    tipo_pag1 TEXT(1),
    data_scad1 TEXT(8),
    cnt_val1 TEXT(12),
    imp_val1 TEXT(15),
    tipo_pag2 TEXT(1),
    data_scad2 TEXT(8),
    cnt_val2 TEXT(12),
    imp_val2 TEXT(15),
    tipo_pag3 TEXT(1),
    data_scad3 TEXT(8),
    cnt_val3 TEXT(12),
    imp_val3 TEXT(15),
    tipo_pag4 TEXT(1),
    data_scad4 TEXT(8),
    cnt_val4 TEXT(12),
    imp_val4 TEXT(15),
    tipo_pag5 TEXT(1),
    data_scad5 TEXT(8),
    cnt_val5 TEXT(12),
    imp_val5 TEXT(15),
    tipo_pag6 TEXT(1),
    data_scad6 TEXT(8),
    cnt_val6 TEXT(12),
    imp_val6 TEXT(15)
);
-- Errors of the warehouse load: "C" a host line that could not be stored
-- (note holds the whole 1024-character reply) or a confirmation line whose
-- ordered quantities do not match; "L" a failed WHD010 run.
CREATE TABLE ERRORI (
    tipo TEXT(1),
    errore TEXT(255),
    note TEXT(1024)
);

-- The saved action queries of the warehouse database, run after each load
-- in the order of Posizione. Tipo is the query type: 64/72 append, 48/56
-- update, 32/40 delete; any other type is not run. Testo holds one SQL
-- statement on this database's own tables. Shipped empty.
CREATE TABLE QueryDataWareHouse (
    Posizione INTEGER NOT NULL,
    Nome TEXT(64) NOT NULL COLLATE NOCASE,
    Tipo INTEGER NOT NULL,
    Testo TEXT NOT NULL
);
CREATE UNIQUE INDEX "QueryDataWareHouse_PrimaryKey" ON QueryDataWareHouse (Posizione);

-- Statistics of turnover and order portfolio, filled by the saved queries;
-- their amounts may be Null until the load sets them to 0.
CREATE TABLE fatturato_per_articolo (
    anno TEXT(4) COLLATE NOCASE,
    articolo TEXT(18) COLLATE NOCASE,
    quantita DOUBLE,
    valore_spedito DOUBLE,
    controvalore DOUBLE,
    quantita_bolle_da_fatt DOUBLE,
    valore_spedito_bolle_da_fatt DOUBLE,
    valore_bolle_da_fatt DOUBLE
);

CREATE TABLE fatturato_per_famiglia (
    anno TEXT(4) COLLATE NOCASE,
    famiglia TEXT(3) COLLATE NOCASE,
    quantita DOUBLE,
    valore_spedito DOUBLE,
    controvalore DOUBLE,
    quantita_bolle_da_fatt DOUBLE,
    valore_spedito_bolle_da_fatt DOUBLE,
    valore_bolle_da_fatt DOUBLE
);

CREATE TABLE fatturato_per_mese (
    anno TEXT(4) COLLATE NOCASE,
    mese TEXT(2) COLLATE NOCASE,
    quantita DOUBLE,
    valore_spedito DOUBLE,
    controvalore DOUBLE,
    quantita_bolle_da_fatt DOUBLE,
    valore_spedito_bolle_da_fatt DOUBLE,
    valore_bolle_da_fatt DOUBLE
);

CREATE TABLE fatturato_per_zona (
    anno TEXT(4) COLLATE NOCASE,
    zona TEXT(2) COLLATE NOCASE,
    quantita DOUBLE,
    valore_spedito DOUBLE,
    controvalore DOUBLE,
    quantita_bolle_da_fatt DOUBLE,
    valore_spedito_bolle_da_fatt DOUBLE,
    valore_bolle_da_fatt DOUBLE
);

CREATE TABLE portafoglio_per_zona (
    zona TEXT(2) COLLATE NOCASE,
    quantita DOUBLE,
    valres_val DOUBLE,
    valres_lit_cambio_odierno DOUBLE,
    quantita_contratti DOUBLE,
    valres_contratti_val DOUBLE,
    valres_contratti_lit_cambio_odierno DOUBLE
);

-- Tables the company database copies from the warehouse that no host
-- record fills: customer notes (host file a017) and stock (host file f304).
-- (table note: defined above)

-- (table giacenze: defined above)
