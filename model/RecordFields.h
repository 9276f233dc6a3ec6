// A record layout as data: which member of an object goes to which column
// of its table row. Every class of the model that reads or writes a row
// lists its columns once, in the order they are written, and the same table
// serves writing and reading.
//
// A column maps to one member of the record object, as it stands or with a
// conversion: text written or read without surrounding blanks, or a column
// the database alone writes (a counter), which is only read. A class whose
// row carries values the object does not hold itself (the owner's code of a
// list, a line's position in its order) maps a small row struct, filled
// from the object and its owner before the write.
#pragma once

#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "storage/TableRecordset.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kaldu::model {

enum class Conversione {
    Nessuna,
    SenzaBlankInScrittura,  // text written without surrounding blanks; the member keeps them
    SenzaBlankInLettura,    // text read without surrounding blanks
    SoloLettura,            // the database writes the column (a counter): read, never written
};

template <class C> struct CampoRecord {
    using Membro =
        std::variant<std::string C::*, bool C::*, std::int16_t C::*, std::int32_t C::*, double C::*>;
    const char* colonna;
    Membro membro;
    Conversione conversione = Conversione::Nessuna;
};

template <class C> using CampiRecord = std::vector<CampoRecord<C>>;

// The ordinals of the listed columns in `rs`, for writers that store many
// rows through one record set and look each name up once.
template <class C>
std::vector<int> ordinaliCampi(const storage::TableRecordset& rs, const CampiRecord<C>& campi) {
    std::vector<int> ordinali;
    ordinali.reserve(campi.size());
    for (const auto& c : campi)
        ordinali.push_back(rs.fieldIndex(c.colonna));
    return ordinali;
}

// Assigns every written column of the current row from `obj`, in list
// order, through ordinals from ordinaliCampi.
template <class C>
void scriviCampi(storage::TableRecordset& rs, const C& obj, const CampiRecord<C>& campi,
                 const std::vector<int>& ordinali) {
    for (std::size_t k = 0; k < campi.size(); ++k) {
        const auto& c = campi[k];
        if (c.conversione == Conversione::SoloLettura)
            continue;
        const int i = ordinali[k];
        std::visit(
            [&](auto membro) {
                using T = std::decay_t<decltype(obj.*membro)>;
                const T& v = obj.*membro;
                if constexpr (std::is_same_v<T, std::string>) {
                    if (c.conversione == Conversione::SenzaBlankInScrittura)
                        rs.setField(i, core::Trim(v));
                    else
                        rs.setField(i, v);
                } else if constexpr (std::is_same_v<T, double>) {
                    rs.setField(i, storage::Value(v));
                } else {
                    rs.setField(i, static_cast<std::int64_t>(v));
                }
            },
            c.membro);
    }
}

template <class C> void scriviCampi(storage::TableRecordset& rs, const C& obj, const CampiRecord<C>& campi) {
    scriviCampi(rs, obj, campi, ordinaliCampi(rs, campi));
}

// Sets one member from its column; a Null leaves it as it was. A value
// that does not convert raises (13, 6).
template <class C> void leggiCampo(const storage::TableRecordset& rs, C& obj, const CampoRecord<C>& c) {
    const storage::Value& f = rs.field(c.colonna);
    if (f.isNull())
        return;
    std::visit(
        [&](auto membro) {
            using T = std::decay_t<decltype(obj.*membro)>;
            if constexpr (std::is_same_v<T, std::string>)
                obj.*membro =
                    c.conversione == Conversione::SenzaBlankInLettura ? core::Trim(f.toText()) : f.toText();
            else if constexpr (std::is_same_v<T, bool>)
                obj.*membro = f.toBool();
            else if constexpr (std::is_same_v<T, std::int16_t>)
                obj.*membro = fieldInteger(f);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                obj.*membro = fieldLong(f);
            else
                obj.*membro = f.toDouble();
        },
        c.membro);
}

// Sets every listed member of `obj` from the current row, each as a step
// of its own: a Null leaves the member as it was, and a value that does not
// convert (13, 6) is recorded in `steps` and leaves only that member.
template <class C>
void leggiCampi(const storage::TableRecordset& rs, C& obj, const CampiRecord<C>& campi,
                core::SkipOnError& steps) {
    for (const auto& c : campi)
        steps.step([&] { leggiCampo(rs, obj, c); });
}

// True when no listed column of the current row is Null: the loaders that
// leave out a row with a missing value ask this first.
template <class C> bool rigaCompleta(const storage::TableRecordset& rs, const CampiRecord<C>& campi) {
    for (const auto& c : campi)
        if (rs.field(c.colonna).isNull())
            return false;
    return true;
}

}  // namespace kaldu::model
