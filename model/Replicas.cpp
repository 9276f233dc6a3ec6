// Database replicas and the lists they use.
#include "model/Replicas.h"

#include "core/Messaggio.h"
#include "core/OnError.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/SuperJournal.h"

namespace kaldu::model {

namespace {

// The texts of the plain boxes of Replicas.
constexpr const char* kPrefisso = "REPERR";
constexpr const char* kSenzaDatabase = ".Properties DataBaseName not Inizialize !!";
constexpr const char* kSenzaReplica = ".Properties ReplicaName not Inizialize !!";
constexpr const char* kSenzaDocumenti = ".Properties DBDocuments not Inizialize !!";
constexpr const char* kNonRiuscita = "Attenzione Replica non Riuscita. ";
constexpr const char* kReplicabile = "Replicable";

}  // namespace

std::shared_ptr<DBDocument> DBDocuments::Add(const std::string& name, const std::string& /*sKey*/) {
    auto documento = std::make_shared<DBDocument>();
    documento->name = name;
    if (name.empty())
        list_.Add(documento);
    else
        list_.Add(documento, name);
    return documento;
}

std::shared_ptr<DBField> DBFields::Add(const std::string& name, const std::string& ForeignName,
                                       const std::string& sKey) {
    auto campo = std::make_shared<DBField>();
    campo->name = name;
    campo->ForeignName = ForeignName;
    if (sKey.empty())
        list_.Add(campo);
    else
        list_.Add(campo, sKey);
    return campo;
}

std::shared_ptr<DBFields> DBRelation::DBFields() {
    if (!fields_)
        fields_ = std::make_shared<model::DBFields>();
    return fields_;
}

void DBRelations::Add(const storage::Relation& Rel) {
    auto relazione = std::make_shared<DBRelation>();
    for (const auto& f : Rel.fields)
        relazione->DBFields()->Add(f.name, f.foreignName, {});
    relazione->Attributes = Rel.attributes;
    relazione->ForeignTable = Rel.foreignTable;
    relazione->name = Rel.name;
    relazione->PartialReplica = Rel.partialReplica;
    relazione->Table = Rel.table;
    list_.Add(relazione);
}

Replicas::~Replicas() {
    documenti_.reset();
    if (db_)
        ChiudiDataBase();
}

std::shared_ptr<DBDocuments> Replicas::DBDocuments() {
    if (!documenti_)
        documenti_ = std::make_shared<model::DBDocuments>();
    return documenti_;
}

void Replicas::segnala(const std::string& testo) {
    platform::showMessageBox(testo, core::kTitoloApplicazione, platform::MB_OK);
}

void Replicas::MakeReplica() {
    primoErrore_.reset();
    const auto manca = [&](const char* testo) {
        const std::string messaggio = std::string(kPrefisso) + " " + testo;
        segnala(messaggio);
        keepError(Error(errnum::InvalidArgument, messaggio));
    };
    if (DatabaseName.empty())
        return manca(kSenzaDatabase);
    if (ReplicaName.empty())
        return manca(kSenzaReplica);
    if (!documenti_)
        return manca(kSenzaDocumenti);

    core::SkipOnError passi;
    const auto ricorda = [&] {
        if (!primoErrore_ && passi.failed())
            primoErrore_ = passi.error();
    };
    // Every later step needs the master: one that cannot be opened (missing,
    // or held by another user) ends the operation with the old replica in place.
    if (!passi.step([&] {
            db_ = storage::Database::open(platform::resolvePath(DatabaseName), {.exclusive = true});
            // Held exclusively: a super-journal of it that no journal names
            // is a killed commit's leftover.
            storage::removeOrphanSuperJournals(platform::resolvePath(DatabaseName));
        })) {
        segnala(std::string(kPrefisso) + " " + kNonRiuscita + passi.description());
        return keepError(passi);
    }
    passi.step([&] { RendiReplicabile(); });
    ricorda();
    passi.step([&] { SalvaRelazioni(); });
    ricorda();

    passi.clear();
    // The new replica is built aside and takes the old one's place only when
    // complete (storage::makeReplica).
    if (!passi.step([&] { storage::makeReplica(*db_, platform::resolvePath(ReplicaName), DatabaseName); })) {
        segnala(std::string(kPrefisso) + " " + kNonRiuscita + passi.description());
        primoErrore_ = passi.error();
    }
    passi.clear();
    passi.step([&] { RimettiRelazioni(); });
    ricorda();
    passi.step([&] { ChiudiDataBase(); });
    ricorda();
    keepError(primoErrore_);
}

bool Replicas::VerificaReplicabile() {
    bool replicabile = false;
    const auto errore = core::LeaveOnError([&] {
        try {
            replicabile = db_->databaseProperty(kReplicabile).textOr() == "T";
        } catch (const Error& e) {
            if (e.number() != errnum::PropertyNotFound)
                throw;
        }
    });
    if (!errore)
        return replicabile;
    // Told and kept; the master is then treated as not yet replicable, so
    // that marking it is tried rather than skipped.
    segnala("ERROR " + std::to_string(errore->number()) + ": " + errore->what());
    if (!primoErrore_)
        primoErrore_ = errore;
    return false;
}

void Replicas::RendiReplicabile() {
    if (VerificaReplicabile())
        return;
    // Setting the property creates it when the database has none yet.
    db_->setDatabaseProperty(kReplicabile, storage::Value("T"));
}

void Replicas::SalvaRelazioni() {
    relazioni_ = std::make_shared<DBRelations>();
    salvate_ = false;
    for (const auto& relazione : storage::relations(*db_))
        relazioni_->Add(relazione);
    // Only a complete copy may later replace the master's relations.
    salvate_ = true;

    core::SkipOnError passi;
    for (const auto& tabella : db_->tableNames()) {
        const bool elencata = DBDocuments()->Item(tabella) != nullptr;
        passi.step(
            [&] { db_->setTableProperty(tabella, kReplicabile, storage::Value(elencata ? "T" : "F")); });
    }
    if (passi.failed())
        throw *passi.error();
}

void Replicas::RimettiRelazioni() {
    if (!relazioni_ || !salvate_ || !db_)
        return;
    std::vector<storage::Relation> salvate;
    for (const auto& r : relazioni_->NewEnum()) {
        storage::Relation relazione{r->name, r->Table, r->ForeignTable, r->Attributes, false, {}};
        for (const auto& f : r->DBFields()->NewEnum())
            relazione.fields.push_back({f->name, f->ForeignName});
        salvate.push_back(std::move(relazione));
    }
    storage::replaceRelations(*db_, salvate);
}

void Replicas::ChiudiDataBase() {
    auto db = std::move(db_);
    db_.reset();
    if (db)
        db->close();
}

void Replicas::sincronizza(const std::string& ricevente, const std::string& altro) {
    sincronizzati_ = {};
    if (ricevente.empty() || altro.empty())
        throw Error(errnum::CannotFindFile, std::string("No ") +
                                                (DatabaseName.empty() ? "master" : "replica") +
                                                " database is named: nothing to synchronise");
    const auto file = platform::resolvePath(ricevente);
    // The exchange is one commit over two databases, whose super-journal a
    // kill can leave behind: such a leftover of it is removed first.
    storage::removeOrphanSuperJournalsWhenUnused(file);
    auto db = storage::Database::open(file);
    sincronizzati_ = storage::importChanges(*db, platform::resolvePath(altro));
    db->close();
    // A killed exchange's journals that were never made hot still name its
    // super-journal before this one; this exchange wrote both databases
    // and so replaced them, and what they named is an orphan now, beside
    // either file (an import's beside the replica, an export's beside the
    // master).
    storage::removeOrphanSuperJournalsWhenUnused(file);
    storage::removeOrphanSuperJournalsWhenUnused(platform::resolvePath(altro));
}

void Replicas::SynchronizeFromMaster() {
    sincronizza(ReplicaName, DatabaseName);
}

void Replicas::SynchronizeFromReplica() {
    sincronizza(DatabaseName, ReplicaName);
}

}  // namespace kaldu::model
