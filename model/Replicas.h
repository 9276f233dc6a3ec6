// Database replicas: `Replicas` makes a master database file the master of
// a replica set exchanging only the tables of its document list, writes one
// replica file of it, and synchronises that replica with its master in
// either direction. `DBDocuments` (table names), `DBRelations` (copies of the
// master's relations) and `DBFields` (the field pairs of one relation) are
// the lists it works with. The mechanics (change capture, replica files,
// synchronisation) are the storage layer's replica sets (storage/Replica.h).
//
// DatabaseName and ReplicaName are Windows paths. MakeReplica shows its
// complaints in plain boxes, as it always has, and also keeps the failure in
// lastError(), so that the company operations can report it; the two
// synchronisations let their errors reach the caller.
//
// Relations: the master's relations are saved before the replica is made
// and written back afterwards without their partial-replica flag. Our
// replica files never carry relations, so they are not deleted in between:
// the write-back replaces them in one transaction, and a crash at any point
// leaves the master with its relations.
#pragma once

#include "model/KeyedList.h"
#include "model/LastError.h"
#include "storage/Relations.h"
#include "storage/Replica.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
}

namespace kaldu::model {

class DBDocument {
public:
    std::string name;  // a table of the master database
};

class DBField {
public:
    std::string name;         // field of the relation's primary table
    std::string ForeignName;  // matching field of the foreign table
};

// The three lists share VB's Collection (KeyedList): keys without regard to
// case, positions from 1, 457 for a key already listed, 5 for a Remove that
// names nothing.
class DBDocuments {
public:
    // Keyed by the name (an empty name is stored without key); sKey is not used.
    std::shared_ptr<DBDocument> Add(const std::string& name, const std::string& sKey = {});
    std::shared_ptr<DBDocument> Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
    std::int32_t Count() const noexcept { return list_.Count(); }
    void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
    std::vector<std::shared_ptr<DBDocument>> NewEnum() const { return list_.NewEnum(); }

private:
    KeyedList<DBDocument> list_;
};

class DBFields {
public:
    // Keyed by sKey when it is not empty.
    std::shared_ptr<DBField> Add(const std::string& name, const std::string& ForeignName,
                                 const std::string& sKey = {});
    // Error 5 for a key or position that names no field.
    std::shared_ptr<DBField> Item(const IndexKey& vntIndexKey) const {
        return list_.ItemOrRaise(vntIndexKey);
    }
    std::int32_t Count() const noexcept { return list_.Count(); }
    void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
    std::vector<std::shared_ptr<DBField>> NewEnum() const { return list_.NewEnum(); }

private:
    KeyedList<DBField> list_;
};

class DBRelation {
public:
    std::int32_t Attributes = 0;  // the engine's flags, copied, never interpreted
    std::string ForeignTable;
    std::string name;
    bool PartialReplica = false;  // copied, never used again
    std::string Table;

    // Created empty on first read when none is held.
    std::shared_ptr<model::DBFields> DBFields();
    void DBFields(std::shared_ptr<model::DBFields> lista) { fields_ = std::move(lista); }

private:
    std::shared_ptr<model::DBFields> fields_;
};

class DBRelations {
public:
    // A copy of a relation of the engine, appended without key.
    void Add(const storage::Relation& Rel);
    std::shared_ptr<DBRelation> Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
    std::int32_t Count() const noexcept { return list_.Count(); }
    void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
    std::vector<std::shared_ptr<DBRelation>> NewEnum() const { return list_.NewEnum(); }

private:
    KeyedList<DBRelation> list_;
};

class Replicas : public LastError {
public:
    Replicas() = default;
    ~Replicas();
    Replicas(const Replicas&) = delete;
    Replicas& operator=(const Replicas&) = delete;

    std::string DatabaseName;  // the master, a Windows path
    std::string ReplicaName;   // the replica, a Windows path

    // Created empty on first read when none is held; writing replaces it
    // (an empty reference drops it).
    std::shared_ptr<model::DBDocuments> DBDocuments();
    void DBDocuments(std::shared_ptr<model::DBDocuments> lista) { documenti_ = std::move(lista); }

    // Makes the master replicable (exclusive opening), marks its tables "T"
    // (listed) or "F", and writes the replica; a master that cannot be
    // opened or a replica that cannot be made leaves the old replica file
    // as it was. Failures are shown and kept in lastError().
    void MakeReplica();
    // The replica imports the master's changes; errors reach the caller.
    void SynchronizeFromMaster();
    // The master imports the replica's changes; errors reach the caller.
    void SynchronizeFromReplica();

    // What the last synchronisation changed in the file that received.
    const storage::SyncReport& Sincronizzati() const noexcept { return sincronizzati_; }
    // The relations saved by the last MakeReplica.
    std::shared_ptr<model::DBRelations> RelazioniSalvate() const { return relazioni_; }

private:
    bool VerificaReplicabile();
    void RendiReplicabile();
    void ChiudiDataBase();
    void SalvaRelazioni();
    void RimettiRelazioni();
    void sincronizza(const std::string& ricevente, const std::string& altro);
    void segnala(const std::string& testo);

    std::shared_ptr<storage::Database> db_;  // the master, inside MakeReplica only
    std::shared_ptr<model::DBRelations> relazioni_;
    bool salvate_ = false;  // relazioni_ holds every relation of the master
    std::shared_ptr<model::DBDocuments> documenti_;
    std::optional<Error> primoErrore_;
    storage::SyncReport sincronizzati_;
};

}  // namespace kaldu::model
