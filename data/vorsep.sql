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
