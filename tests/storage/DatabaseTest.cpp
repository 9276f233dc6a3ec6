// Execute with bound parameters, transactions, attached files, the saved
// query catalogue, properties, and column rules for statements.
#include "StorageFixture.h"
#include "storage/Transaction.h"

namespace kaldu::storage::test {

namespace {

std::int64_t count(Database& db, const std::string& table) {
    return db.openQuery("SELECT count(*) FROM " + table).field(0).toInt();
}

}  // namespace

TEST_F(StorageTest, ExecuteBindsValuesAndCountsRows) {
    const std::string hostile = "x'); DROP TABLE Aziende; --";
    EXPECT_EQ(db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES (?, ?)", {"01", hostile}), 1);
    db->execute("INSERT INTO Aziende (Azienda) VALUES (?1), (?2)", {"02", "03"});
    EXPECT_EQ(db->recordsAffected(), 2);
    EXPECT_EQ(db->execute("UPDATE Aziende SET Tipologia = :t WHERE Azienda <> ?", {2, "01"}), 2);
    EXPECT_EQ(db->execute("CREATE TABLE Nuova (a)"), 0);
    EXPECT_EQ(db->openQuery("SELECT RagioneSociale FROM Aziende WHERE Azienda = '01'").field(0).toText(),
              hostile);
    expectError(errnum::TooFewParameters, [&] { db->execute("DELETE FROM Aziende WHERE Azienda = ?"); });
    expectError(errnum::SqlError, [&] { db->execute("DELETE FROM Aziende; DELETE FROM Linee"); });
}

TEST_F(StorageTest, SqliteRefusalsCarryJetNumbers) {
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
    struct Case {
        const char* sql;
        int error;
    };
    const Case cases[] = {
        {"INSERT INTO Aziende (Azienda) VALUES ('01')", errnum::DuplicateKey},
        {"INSERT INTO Manifestazioni (Manifestazione) VALUES (1), (1)", errnum::DuplicateKey},
        {"INSERT INTO Aziende (RagioneSociale) VALUES ('x')", errnum::FieldRequired},
        {"SELECT * FROM Nessuna", errnum::NoSuchTable},
        {"SELECT Nessuno FROM Aziende", errnum::TooFewParameters},
        {"SELEC 1", errnum::SqlError},
        {"SELECT nofunction(1)", errnum::GenericDbError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        expectError(c.error, [&] { db->execute(c.sql); });
    }
}

TEST_F(StorageTest, ColumnRulesForStatements) {
    db->enforceColumnRules("TestateOrdiniFiera");
    struct Case {
        std::string sql;
        int error;
    };
    const Case cases[] = {
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'ABC', 1)",
         errnum::TextTooLong},
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES ('abc', 'A', 1)",
         errnum::DataTypeConversion},
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Qta) VALUES (1, 'A', 1, 'x')",
         errnum::DataTypeConversion},
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Note) VALUES ('1', 12, 1, 'ok')", 0},
        {"UPDATE TestateOrdiniFiera SET Note = '" + std::string(61, 'n') + "'", errnum::TextTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        if (c.error)
            expectError(c.error, [&] { db->execute(c.sql); });
        else
            EXPECT_EQ(db->execute(c.sql), 1);
    }
    EXPECT_EQ(count(*db, "TestateOrdiniFiera"), 1);
}

TEST_F(StorageTest, TransactionsCommitRollBackAndNest) {
    {
        Transaction tx(*db);
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
        tx.commit();
    }
    try {
        Transaction tx(*db);
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('02')");
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");  // 3022 leaves the scope
        tx.commit();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::DuplicateKey);
    }
    EXPECT_EQ(count(*db, "Aziende"), 1);
    EXPECT_EQ(db->transactionDepth(), 0);

    {
        Transaction outer(*db);
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('03')");
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Aziende (Azienda) VALUES ('04')");
        }  // only the inner work is undone
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Aziende (Azienda) VALUES ('05')");
            inner.commit();
        }
        outer.commit();
    }
    auto rs = db->openQuery("SELECT group_concat(Azienda, ',') FROM (SELECT Azienda FROM Aziende "
                            "ORDER BY Azienda)");
    EXPECT_EQ(rs.field(0).toText(), "01,03,05");
}

TEST_F(StorageTest, CloseRollsBackAnOpenTransaction) {
    Transaction tx(*db);
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
    db->close();
    EXPECT_FALSE(db->isOpen());
    auto again = Database::open(file);
    EXPECT_EQ(count(*again, "Aziende"), 0);
}

TEST_F(StorageTest, AttachBindsTheFileName) {
    const auto other = dir / "it's here.mdb";
    Database::createEmpty(other, "CREATE TABLE Clienti (Codice TEXT(10) COLLATE NOCASE);"
                                 "INSERT INTO Clienti VALUES ('C1'), ('C2');");
    db->attach(other, "prec");
    db->execute("INSERT INTO Aziende (Azienda) SELECT Codice FROM prec.Clienti");
    EXPECT_EQ(count(*db, "Aziende"), 2);
    db->detach("prec");
    expectError(errnum::NoSuchTable, [&] { db->execute("SELECT * FROM prec.Clienti"); });

    expectError(errnum::InvalidArgument, [&] { db->attach(other, "x; DROP TABLE Aziende"); });
    expectError(errnum::InvalidArgument, [&] { db->attach(other, "main"); });
    expectError(errnum::CannotFindFile, [&] { db->attach(dir / "missing.mdb", "m"); });
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mdb"));
}

TEST_F(StorageTest, SavedQueryCatalogue) {
    db->saveQuery("AccodaAziende", "INSERT INTO Aziende (Azienda, Tipologia) VALUES (?, ?)");
    db->saveQuery("CancellaAziende", "DELETE FROM Aziende");
    EXPECT_EQ(db->executeSaved("accodaaziende", {"01", 3}), 1);
    EXPECT_EQ(db->savedQueryNames(), (std::vector<std::string>{"AccodaAziende", "CancellaAziende"}));
    db->saveQuery("CANCELLAAZIENDE", "DELETE FROM Aziende WHERE Tipologia = 3");  // replaces
    EXPECT_EQ(db->savedQueryNames().size(), 2u);
    EXPECT_EQ(db->executeSaved("CancellaAziende"), 1);
    expectError(errnum::NoSuchField, [&] { db->executeSaved("Nessuna"); });
    db->deleteSavedQuery("AccodaAziende");
    EXPECT_FALSE(db->hasSavedQuery("AccodaAziende"));
    EXPECT_EQ(db->tableNames().size(), 5u);  // the catalogue is not a user table
}

TEST_F(StorageTest, Properties) {
    expectError(errnum::PropertyNotFound, [&] { db->fieldProperty("Aziende", "Azienda", "Caption"); });
    expectError(errnum::PropertyNotFound, [&] { db->databaseProperty("Replicable"); });
    db->setFieldProperty("Aziende", "Azienda", "Caption", "Codice ditta");
    db->setFieldProperty("aziende", "AZIENDA", "caption", "Codice");  // replaces
    db->setTableProperty("Aziende", "Replicable", "T");
    db->setDatabaseProperty("Replicable", "T");
    db->setFieldProperty("Aziende", "Tipologia", "DefaultValue", 1);
    EXPECT_EQ(db->fieldProperty("AZIENDE", "azienda", "CAPTION").toText(), "Codice");
    EXPECT_EQ(db->fieldProperty("Aziende", "Tipologia", "DefaultValue"), Value(1));
    EXPECT_EQ(db->tableProperty("Aziende", "Replicable").toText(), "T");
    EXPECT_EQ(db->databaseProperty("replicable").toText(), "T");
    expectError(errnum::PropertyNotFound, [&] { db->tableProperty("LineeAzienda", "Replicable"); });
    expectError(errnum::NoSuchTable, [&] { db->setFieldProperty("Nessuna", "a", "p", 1); });
    expectError(errnum::NoSuchField, [&] { db->fieldProperty("Aziende", "Nessuno", "Caption"); });
}

TEST_F(StorageTest, CatalogueQueries) {
    EXPECT_TRUE(db->tableExists("aziende"));
    EXPECT_TRUE(db->tableExists("MASTRIPERAZIENDA/MANIFESTAZIONE"));
    EXPECT_FALSE(db->tableExists("Nessuna"));
    EXPECT_EQ(db->fieldNames("lineeazienda"), (std::vector<std::string>{"Azienda", "Linea", "Descrizione"}));
    expectError(errnum::NoSuchTable, [&] { db->fieldNames("Nessuna"); });
    EXPECT_EQ(db->path(), file);
    EXPECT_NE(db->handle(), nullptr);
}

}  // namespace kaldu::storage::test
