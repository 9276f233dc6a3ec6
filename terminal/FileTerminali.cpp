// The terminal files of the Denso and serial-cradle variants (FileTerminali.h).
#include "terminal/FileTerminali.h"

#include "core/OnError.h"
#include "core/Vb.h"
#include "platform/Error.h"
#include "platform/ReplacementFile.h"
#include "storage/Database.h"
#include "terminal/ParametriTerminale.h"
#include "terminal/Tracciati.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>

namespace kaldu::terminal {

namespace {

// The current row of a query, read where SQLite holds it: a text is seen in
// place, not copied; only a number is turned into text, as the record set
// turns it.
class Riga {
public:
    explicit Riga(const storage::Statement& st) : st_(st), numeri_(std::size_t(st.columnCount())) {}
    storage::Value::Type tipo(int i) const { return st_.columnType(i); }
    bool nullo(int i) const { return tipo(i) == storage::Value::Type::Null; }
    // "" for a Null; valid until the next row.
    std::string_view testo(int i) const { return testo(i, tipo(i)); }
    std::string_view testo(int i, storage::Value::Type tipo) const {
        switch (tipo) {
        case storage::Value::Type::Null:
            return {};
        case storage::Value::Type::Integer:
        case storage::Value::Type::Double:
            numeri_[std::size_t(i)] = valore(i).toText();
            return numeri_[std::size_t(i)];
        default:
            return st_.columnText(i);
        }
    }
    // A copy of the column, for a name in a message.
    std::string nome(int i) const { return std::string(testo(i)); }
    const storage::Value& valore(int i) const {
        st_.readColumn(i, valore_);
        return valore_;
    }

private:
    const storage::Statement& st_;
    mutable std::vector<std::string> numeri_;
    mutable storage::Value valore_;
};

// The files of one load, put in place together.
class Scrittura {
public:
    Scrittura(const std::filesystem::path& cartella, Esito& esito) : cartella_(cartella), esito_(esito) {}

    FileTerminale& nuovo(const std::string& nome) {
        file_.push_back(std::make_unique<FileTerminale>(cartella_, nome));
        esito_.file.push_back(nome);
        return *file_.back();
    }

    // `nome` names the row; it is called only when the record is refused.
    template <class Nome>
    void record(FileTerminale& f, const Tracciato& t, std::span<const Valore> valori, Nome&& nome) {
        if (!ComponiRecord(t, valori, f.buffer(), errore_)) {
            rifiuti_.push_back(f.nome() + ", " + nome() + ": " + errore_);
            return;
        }
        ++f.record;
        ++esito_.righe;
        f.svuota();
    }

    template <class Nome>
    void record(FileTerminale& f, const Tracciato& t, std::initializer_list<Valore> valori, Nome&& nome) {
        record(f, t, std::span<const Valore>(valori.begin(), valori.size()), nome);
    }

    // A column as text; a Null is "" (counted).
    std::string_view testo(const Riga& r, int i) {
        const auto tipo = r.tipo(i);
        if (tipo == storage::Value::Type::Null) {
            ++esito_.nulli;
            return {};
        }
        return r.testo(i, tipo);
    }

    // An integer field: a Null is 0 (counted); a text that is no whole
    // number is handed on as text, which the writer refuses.
    Valore intero(const Riga& r, int colonna) {
        if (r.nullo(colonna)) {
            ++esito_.nulli;
            return std::int64_t(0);
        }
        if (r.tipo(colonna) == storage::Value::Type::Integer)
            return r.valore(colonna).rawInt();
        const std::string t = core::Trim(r.testo(colonna));
        std::size_t i = (t.size() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
        if (i == t.size() || t.size() > 18 || t.find_first_not_of("0123456789", i) != std::string::npos)
            return t;
        return std::int64_t(std::stoll(t));
    }

    // Puts the files in place only when every one of them is whole: a file
    // that could not be written, or that could not be put in place, keeps
    // the whole set out (the temporary files go, the old files stay) and is
    // named once with its reason.
    FileScritti concludi() {
        FileScritti out;
        out.rifiuti = rifiuti_;
        for (auto& f : file_) {
            if (f->valido())
                f->svuota(true);
            if (!f->valido()) {
                out.guasti.push_back(f->nome() + ": " + f->motivo());
                continue;
            }
            // The rule every file put in place follows says what its commit
            // would refuse (a folder, a read-only file, a link to nothing or
            // out of the root), asked before any file of the set is put in
            // place; a link to a file inside the root is written through.
            try {
                platform::replacementTarget(f->destinazione());
            } catch (const Error& e) {
                out.guasti.push_back(f->nome() + ": " + e.what());
            }
        }
        for (const auto& r : rifiuti_)
            esito_.errore(r);
        if (!rifiuti_.empty() || !out.guasti.empty())
            return fallita(out);
        for (auto& f : file_) {
            if (!f->commit()) {
                // The files before it are already new: the set is mixed and
                // must not be sent.
                out.guasti.push_back(f->nome() + ": " + f->motivo());
                return fallita(out);
            }
            out.nomi.push_back(f->nome());
        }
        return out;
    }

private:
    FileScritti fallita(FileScritti& out) {
        for (const auto& g : out.guasti)
            esito_.errore(g);
        esito_.file.clear();
        out.nomi.clear();
        return out;
    }

    std::filesystem::path cartella_;
    Esito& esito_;
    std::vector<std::unique_ptr<FileTerminale>> file_;
    std::vector<std::string> rifiuti_;
    std::string errore_;
};

// Zero-padded to the digits of `schema`: only digits are a number here, so
// a text that is no plain whole number is taken as it is.
std::string ZeroPad(std::string_view testo, const char* schema) {
    const std::string t = core::Trim(testo);
    const std::size_t cifre = std::char_traits<char>::length(schema);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
        return core::Format(t, schema, core::kItalian);
    return t.size() >= cifre ? t : std::string(cifre - t.size(), '0') + t;
}

std::string DescriviRiga(const char* tabella, const std::string& azienda, const std::string& serial) {
    return std::string(tabella) + " row of company " + azienda + ", serial " + serial;
}

// The parameters of each company, read once per load.
std::vector<std::optional<ParametriTerminale>> Parametri(const std::vector<AziendaEvento>& aziende,
                                                         Esito& esito) {
    std::vector<std::optional<ParametriTerminale>> out;
    for (const auto& a : aziende) {
        core::SkipOnError err;
        std::optional<ParametriTerminale> p;
        if (!err.step([&] { p = LeggiParametriTerminale(a.codice); }))
            esito.errore("company " + a.codice + ": parameters not read: " + err.description());
        out.push_back(p);
    }
    return out;
}

// Runs one query and hands each row on; a query that fails leaves its file
// empty and is reported.
template <class F>
void PerRiga(storage::Database& db, const std::string& sql, const std::vector<storage::Value>& valori,
             Esito& esito, const std::string& file, F&& f) {
    core::SkipOnError err;
    if (!err.step([&] {
            storage::Statement st = db.prepare(sql);
            st.bindAll(valori);
            const Riga riga(st);
            while (st.step())
                f(riga);
        }))
        esito.errore(file + ": rows not read: " + err.description());
}

const char* kAree =
    "SELECT Codice, Descrizione, Divisa, Um FROM AreeDiVendita GROUP BY Codice, Descrizione, Divisa, Um";
const char* kPrezzi =
    "SELECT CodiceArea, Serial, TipoColore, CodiceCosto, prezzo FROM Prezzi WHERE Azienda = ?1 "
    "ORDER BY Azienda, CodiceArea, Serial, TipoColore, CodiceCosto, Collezione, Raggr, Divisa, Um";
const char* kArticoli = "SELECT Azienda, Serial, magazzino, CodiceTaglia, Descrizione, Minimo FROM Articoli "
                        "ORDER BY Azienda, Serial";
const char* kColoriAlfa =
    "SELECT Azienda, Serial, Descrizione FROM ColoriAlfanumerici ORDER BY Azienda, Serial";
const char* kColori = "SELECT serial, Colore, tc, cc FROM Colori WHERE Azienda = ?1 ORDER BY serial, Colore";

// R1 of either variant: one record per distinct area, code, description,
// currency and unit.
void ScriviAree(Scrittura& s, storage::Database& db, const Tracciato& t, Esito& esito) {
    auto& r1 = s.nuovo("R1.dat");
    PerRiga(db, kAree, {}, esito, r1.nome(), [&](const Riga& r) {
        s.record(r1, t,
                 {ZeroPad(s.testo(r, 0), "000"), core::Trim(s.testo(r, 1)), core::Trim(s.testo(r, 2)),
                  core::Trim(s.testo(r, 3))},
                 [&] { return "area " + r.nome(0); });
    });
}

// A query on one company's rows, with the column whose value names a
// refused row.
struct RigheAzienda {
    const char* sql;
    const char* tabella;
    int serial;
};
const RigheAzienda kPrezziAzienda{kPrezzi, "Prezzi", 1};
const RigheAzienda kColoriAzienda{kColori, "Colori", 0};

// The file of one company that either variant writes ("R2" or "R6" and the
// company code): one record per row of the query, made by `valori`.
template <class Valori>
void ScriviPerAzienda(Scrittura& s, storage::Database& db, const AziendaEvento& a, const RigheAzienda& q,
                      const Tracciato& t, Esito& esito, Valori&& valori) {
    auto& f = s.nuovo(t.nome + a.codice + ".dat");
    PerRiga(db, q.sql, {storage::Value(a.codice)}, esito, f.nome(), [&](const Riga& r) {
        s.record(f, t, valori(r), [&] { return DescriviRiga(q.tabella, a.codice, r.nome(q.serial)); });
    });
}

// Only a company that works with colour serials has an R6 file.
bool ConColori(const std::optional<ParametriTerminale>& p) {
    return p && p->cntArticoloColore != 0;
}

}  // namespace

FileScritti ScriviFileDenso(storage::Database& db, const std::vector<AziendaEvento>& aziende,
                            const std::filesystem::path& cartella, Esito& esito) {
    Scrittura s(cartella, esito);
    const auto parametri = Parametri(aziende, esito);
    const core::NumberFormat nf = FormatoRegionale();

    auto& r0 = s.nuovo("R0.dat");
    for (const auto& p : parametri) {
        if (!p)
            continue;
        s.record(r0, kDensoR0,
                 {p->azienda, p->descrizioneAzienda, p->gestioneSerie, p->gestioneAccoppiati, p->gestioneCC,
                  p->gestioneSerieAlfa, core::Format(double(p->segnalazioneScelte), "0000"), p->f3,
                  std::to_string(p->cntArticoloColore), std::to_string(p->lingua), p->filler},
                 [&] { return "company " + p->azienda; });
    }

    ScriviAree(s, db, kDensoR1, esito);

    for (const auto& a : aziende) {
        ScriviPerAzienda(s, db, a, kPrezziAzienda, kDensoR2, esito, [&](const Riga& r) {
            return std::array<Valore, 5>{std::string(s.testo(r, 0)), ZeroPad(s.testo(r, 1), "000000"),
                                         std::string(s.testo(r, 2)), std::string(s.testo(r, 3)),
                                         std::string(s.testo(r, 4))};
        });
    }

    auto& r3 = s.nuovo("R3.dat");
    PerRiga(db, kArticoli, {}, esito, r3.nome(), [&](const Riga& r) {
        const std::string magazzino = r.nullo(2) ? " " : r.nome(2);
        s.record(r3, kDensoR3,
                 {ZeroPad(s.testo(r, 0), "00"), ZeroPad(s.testo(r, 1), "000000"), magazzino,
                  std::string(s.testo(r, 3)),
                  DescrizioneConMinimo(std::string(s.testo(r, 4)), r.nome(5), nf)},
                 [&] { return DescriviRiga("Articoli", r.nome(0), r.nome(1)); });
    });

    auto& r4 = s.nuovo("R4.dat");
    PerRiga(db, kColoriAlfa, {}, esito, r4.nome(), [&](const Riga& r) {
        s.record(
            r4, kDensoR4,
            {ZeroPad(s.testo(r, 0), "00"), ZeroPad(s.testo(r, 1), "000000000"), std::string(s.testo(r, 2))},
            [&] { return DescriviRiga("ColoriAlfanumerici", r.nome(0), r.nome(1)); });
    });

    for (std::size_t i = 0; i < aziende.size(); ++i) {
        if (!ConColori(parametri[i]))
            continue;
        ScriviPerAzienda(s, db, aziende[i], kColoriAzienda, kDensoR6, esito, [&](const Riga& r) {
            return std::array<Valore, 4>{ZeroPad(s.testo(r, 0), "000000"), std::string(s.testo(r, 1)),
                                         std::string(s.testo(r, 2)), std::string(s.testo(r, 3))};
        });
    }

    auto& r7 = s.nuovo("R7.dat");
    PerRiga(
        db,
        "SELECT Azienda, Serial, CodiceCosto, des_costo FROM Minimi ORDER BY Azienda, Serial, CodiceCosto",
        {}, esito, r7.nome(), [&](const Riga& r) {
            s.record(r7, kDensoR7,
                     {ZeroPad(s.testo(r, 0), "00"), ZeroPad(s.testo(r, 1), "000000"),
                      std::string(s.testo(r, 2)), std::string(s.testo(r, 3))},
                     [&] { return DescriviRiga("Minimi", r.nome(0), r.nome(1)); });
        });

    auto& r8 = s.nuovo("R8.dat");
    PerRiga(db,
            "SELECT Azienda, Codice, Taglia1, Taglia2, Taglia3, Taglia4, Taglia5, Taglia6, Taglia7, Taglia8, "
            "Taglia9, Taglia10, Taglia11, Taglia12, Taglia13, Taglia14, Taglia15 FROM Taglie ORDER BY "
            "Azienda, Codice",
            {}, esito, r8.nome(), [&](const Riga& r) {
                std::vector<Valore> v{ZeroPad(s.testo(r, 0), "00"), std::string(s.testo(r, 1))};
                for (int i = 2; i < 17; ++i) {
                    const std::string t = core::Trim(s.testo(r, i));
                    v.push_back(t.empty() ? std::string("_____") : t);
                }
                s.record(r8, kDensoR8, v,
                         [&] { return "Taglie row of company " + r.nome(0) + ", scale " + r.nome(1); });
            });
    return s.concludi();
}

FileScritti ScriviFileSeriale(storage::Database& db, const std::vector<AziendaEvento>& aziende,
                              const std::filesystem::path& cartella, Esito& esito) {
    Scrittura s(cartella, esito);
    const auto parametri = Parametri(aziende, esito);
    const core::NumberFormat nf = FormatoRegionale();

    auto& r0 = s.nuovo("R0.dat");
    auto& r0bis = s.nuovo("R0bis.dat");
    for (const auto& p : parametri) {
        if (!p)
            continue;
        s.record(r0, kSerialeR0,
                 {p->azienda, p->descrizioneAzienda, p->gestioneSerie, p->gestioneAccoppiati, p->gestioneCC,
                  p->gestioneSerieAlfa, std::int64_t(p->segnalazioneScelte), p->flagTirelle},
                 [&] { return "company " + p->azienda; });
        s.record(r0bis, kSerialeR0bis,
                 {core::Left(std::to_string(p->cntArticoloColore), 1),
                  core::Left(std::to_string(p->lingua), 1), std::to_string(p->tipologia)},
                 [&] { return "company " + p->azienda; });
    }

    ScriviAree(s, db, kSerialeR1, esito);

    for (const auto& a : aziende) {
        ScriviPerAzienda(s, db, a, kPrezziAzienda, kSerialeR2, esito, [&](const Riga& r) {
            const std::string prezzo = std::string(s.testo(r, 4));
            const auto centesimi = PrezzoInCentesimi(prezzo, nf);
            return std::array<Valore, 5>{std::int64_t(core::Val(s.testo(r, 0))), s.intero(r, 1),
                                         std::string(s.testo(r, 2)), std::string(s.testo(r, 3)),
                                         centesimi ? Valore(std::int64_t(*centesimi)) : Valore(prezzo)};
        });
    }

    // Streams with a header line before each company's rows.
    const auto flusso = [&](const char* nome, const char* sql, const Tracciato& t, auto&& valori) {
        auto& f = s.nuovo(nome);
        std::optional<std::int64_t> precedente;
        PerRiga(db, sql, {}, esito, f.nome(), [&](const Riga& r) {
            const std::string azienda = std::string(s.testo(r, 0));
            const auto numero = std::int64_t(core::Val(azienda));
            if (!precedente || *precedente != numero) {
                precedente = numero;
                s.record(f, kSerialeTestata, {ZeroPad(azienda, "00")}, [&] { return "company " + azienda; });
            }
            s.record(f, t, valori(r), [&] { return DescriviRiga(t.nome, azienda, r.nome(1)); });
        });
    };
    flusso("R3.dat", kArticoli, kSerialeR3, [&](const Riga& r) {
        const std::string magazzino = r.nullo(2) ? " " : r.nome(2);
        return std::array<Valore, 3>{s.intero(r, 1), magazzino,
                                     DescrizioneConMinimo(std::string(s.testo(r, 4)), r.nome(5), nf)};
    });

    for (std::size_t i = 0; i < aziende.size(); ++i) {
        if (!ConColori(parametri[i]))
            continue;
        ScriviPerAzienda(s, db, aziende[i], kColoriAzienda, kSerialeR6, esito, [&](const Riga& r) {
            return std::array<Valore, 4>{s.intero(r, 0), std::string(s.testo(r, 2)),
                                         std::string(s.testo(r, 3)), core::Trim(s.testo(r, 1))};
        });
    }

    flusso("R4.dat", kColoriAlfa, kSerialeR4, [&](const Riga& r) {
        return std::array<Valore, 2>{s.intero(r, 1), std::string(s.testo(r, 2))};
    });
    return s.concludi();
}

}  // namespace kaldu::terminal
