// A record layout as data: which member of an object goes to which column
// of its table row. The parameter classes list their columns once, in the
// order they are written, and the same table serves writing and reading.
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

template <class C> struct CampoRecord {
    using Membro =
        std::variant<std::string C::*, bool C::*, std::int16_t C::*, std::int32_t C::*, double C::*>;
    const char* colonna;
    Membro membro;
    bool senzaBlank = false;  // text written without surrounding blanks
};

// Assigns every listed column of the current row from `obj`, in list order.
template <class C>
void scriviCampi(storage::TableRecordset& rs, const C& obj, const std::vector<CampoRecord<C>>& campi) {
    for (const auto& c : campi) {
        const int i = rs.fieldIndex(c.colonna);
        std::visit(
            [&](auto membro) {
                using T = std::decay_t<decltype(obj.*membro)>;
                const T& v = obj.*membro;
                if constexpr (std::is_same_v<T, std::string>)
                    rs.setField(i, c.senzaBlank ? core::Trim(v) : v);
                else if constexpr (std::is_same_v<T, double>)
                    rs.setField(i, storage::Value(v));
                else
                    rs.setField(i, storage::Value(static_cast<std::int64_t>(v)));
            },
            c.membro);
    }
}

// Sets every listed member of `obj` from the current row, each as a step
// of its own: a Null leaves the member as it was, and a value that does not
// convert (13, 6) is recorded in `steps` and leaves only that member.
template <class C>
void leggiCampi(const storage::TableRecordset& rs, C& obj, const std::vector<CampoRecord<C>>& campi,
                core::SkipOnError& steps) {
    for (const auto& c : campi) {
        steps.step([&] {
            const storage::Value& f = rs.field(c.colonna);
            if (f.isNull())
                return;
            std::visit(
                [&](auto membro) {
                    using T = std::decay_t<decltype(obj.*membro)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        obj.*membro = f.toText();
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
        });
    }
}

}  // namespace kaldu::model
