// Orders registered by several processes at once on one company database,
// each taking new numbers from the renumbering (which reads the database
// on a second connection inside the registration's transaction): the file
// stays sound, and every order is either stored whole under the number it
// reports, or reported failed and absent.
#include "model/NumeroOrdine.h"
#include "model/Ordine.h"
#include "model/RegistraOrdine.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <map>

namespace kaldu::model {
namespace {

constexpr const char* kDb = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";
constexpr int kLinee = 12;

Ordine nuovoOrdine(int cliente) {
    Ordine o;
    o.FUNZIONE_ODL = "ADD";
    o.DbName = kDb;
    o.CodiceManifestazione = "12";
    o.serie = "A";
    o.Numero = 1;  // every process starts from the same number
    o.Data = "20240305";
    o.CodiceCliente = "01" + std::to_string(1000000 + cliente);
    for (int i = 1; i <= kLinee; ++i) {
        RigaOrdine r;
        r.articolo = "ART" + std::to_string(i);
        r.Qta = i;
        r.prezzo = "12,50";
        r.L_Divisa = "EUR";
        r.L_Um = "MT";
        o.RigheOrdine()->Add(r);
    }
    return o;
}

TEST(RegistraConcorrenteTest, SeveralProcessesRegisteringAtOnce) {
    test::TempRoot root;
    root.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
    const auto file = platform::resolvePath(kDb);
    storage::CreateFromSchema("vorsep", file);

    constexpr int kProcessi = 4, kOrdiniCiascuno = 25;
    std::vector<test::Child> figli;
    for (int p = 0; p < kProcessi; ++p) {
        figli.push_back(test::startChild([p](int out, int) {
            const AziendaInLavoro azienda{"TESSITURA DI PROVA", 1};
            for (int i = 0; i < kOrdiniCiascuno; ++i) {
                const int cliente = p * 1000 + i;
                Ordine o = nuovoOrdine(cliente);
                try {
                    ScriviOrdine(o, azienda, [](const Ordine& x) { return ProssimoNumeroOrdine(x); });
                    test::report(out, std::to_string(o.Numero) + " " + o.CodiceCliente);
                } catch (const Error&) {
                    // reported failed: nothing of it may be stored
                }
            }
            return 0;
        }));
    }
    std::map<int, std::string> registrati;  // number -> customer
    for (auto& f : figli) {
        std::vector<std::string> righe;
        EXPECT_EQ(test::finishChild(f, righe), 0);
        for (const auto& r : righe) {
            const auto blank = r.find(' ');
            EXPECT_TRUE(registrati.emplace(std::stoi(r.substr(0, blank)), r.substr(blank + 1)).second)
                << "number reported twice: " << r;
        }
    }
    EXPECT_FALSE(registrati.empty());

    auto db = storage::Database::open(file, {.readOnly = true});
    ASSERT_EQ(db->openQuery("PRAGMA integrity_check").field(0).toText(), "ok");
    std::map<int, std::string> memorizzati;
    for (auto rs = db->openQuery("SELECT Numero, CodiceCliente FROM TestateOrdiniFiera"); !rs.eof();
         rs.moveNext())
        memorizzati.emplace(int(rs.field(0).toInt()), rs.field(1).toText());
    EXPECT_EQ(memorizzati, registrati);
    for (auto rs = db->openQuery("SELECT Numero, count(*) FROM RigheOrdiniFiera GROUP BY Numero"); !rs.eof();
         rs.moveNext()) {
        EXPECT_TRUE(registrati.count(int(rs.field(0).toInt()))) << "lines of an unreported order";
        EXPECT_EQ(rs.field(1).toInt(), kLinee) << "order " << rs.field(0).toInt();
    }
}

}  // namespace
}  // namespace kaldu::model
