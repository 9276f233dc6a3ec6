// The loader frame: one transaction, the table emptied, one prepared
// statement bound per record from the layout, refusals counted.
#include "hostfiles/Loader.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/HostFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/cp1252.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

#include <memory>
#include <optional>
#include <vector>

namespace kaldu::hostfiles {

namespace {

// An update goes out when the record number is a multiple of this step. A file of 10000 records
// reports 4096, 8192 and then 10000 from the closing update in run().
constexpr std::int32_t kProgressStep = 4096;

// The refusals of one row or value; anything else fails the whole load.
bool isRefusal(int number) {
    // Asked in two places: for an error thrown by a rule in value(), where true costs one value,
    // and for an error of the insert or update in store(), where true costs the row. With false
    // the error travels on to runLoader() and ends the load.
    switch (number) {
    case errnum::DuplicateKey:
    case errnum::FieldRequired:
    case errnum::ValidationRule:
    case errnum::RelatedRecordRequired:
    case errnum::TextTooLong:
    case errnum::DataTypeConversion:
    case errnum::TypeMismatch:
    case errnum::Overflow:
        return true;
    default:
        return false;
    }
}

// One column of the statement and the buffers its value passes through, so
// that a row costs no allocation once the buffers are warm.
struct Column {
    const Field* field = nullptr;
    // Points into schema_.columns of the Pass, as field points into its layout, so neither may be
    // changed or replaced while a Column is in use.
    const storage::ColumnInfo* info = nullptr;
    std::string bytes;     // a trimmed field or a rule's output
    storage::Value text;   // the value as UTF-8 text
    // Bound without a copy, so it must stay alive and unchanged from the bind until the statement
    // has run.
    storage::Value bound;  // the value as the column takes it
};

// One file through one layout into its table.
class Pass {
public:
    // The whole statement is settled here, before a record is read: a layout with a key field
    // gives an UPDATE, one without gives an INSERT. schema_ must be loaded before column() is
    // first called, since the columns are looked up in it.
    Pass(storage::Database& db, const Layout& layout, const LoadContext& context, LoadState& state)
        : layout_(layout), context_(context), state_(state),
          schema_(storage::loadTableSchema(db.handle(), layout.table)) {
        // The key is kept out of columns_ by comparing addresses, so key() has to point at the
        // element of layout.fields itself and not at a copy. It is bound separately, after the
        // columns.
        const Field* key = layout.key();
        for (const auto& f : layout.fields)
            if (&f != key)
                columns_.push_back(column(f));
        std::string sql;
        if (key) {
            key_ = column(*key);
            // A refused value is bound as Null and keeps the row's value.
            sql = "UPDATE " + storage::quoteIdentifier(schema_.name) + " SET ";
            // Parameters count from 1 while columns_ counts from 0. Quoting aside, columns A and B
            // with a numeric key K give SET A = ifnull(?1, A), B = ifnull(?2, B) WHERE K = ?3.
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const std::string name = storage::quoteIdentifier(columns_[i].info->name);
                sql += (i ? ", " : "") + name + " = ifnull(?" + std::to_string(i + 1) + ", " + name + ")";
            }
            // A text key is a code: the translation file may pad it to
            // another width than the main file did.
            const std::string name = storage::quoteIdentifier(key_->info->name);
            // The key takes the number after the last column, and store() computes the same number
            // again when it binds; the two must change together.
            const int n = int(columns_.size()) + 1;
            textKey_ = key_->info->kind == storage::ColumnKind::Text;
            sql += " WHERE " + (textKey_ ? storage::codeEquals(name, n) : name + " = ?" + std::to_string(n));
        } else {
            // Names and marks grow in step, so position i in both lists belongs to columns_[i].
            // Three columns give (A, B, C) VALUES (?1, ?2, ?3).
            std::string names, marks;
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                names += (i ? ", " : "") + storage::quoteIdentifier(columns_[i].info->name);
                marks += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            sql = "INSERT INTO " + storage::quoteIdentifier(schema_.name) + " (" + names + ") VALUES (" +
                  marks + ")";
        }
        statement_ = db.prepare(sql);
    }

    void run(HostFileReader& reader, FileReport& file, LoadReport& report, Progress* progress) {
        auto& g = core::G();
        // The record length, count and position are published in the program-wide globals. The
        // position is set to 1 here and to the count plus one after the loop; it does not move
        // with each record.
        g.LunghezzaRecord = reader.recordLength();
        g.NumeroRecordFile = reader.recordCount();
        g.NumeroRecordCorrente = 1;
        if (progress)
            progress->start(layout_.file, reader.recordCount());
        std::string_view record;
        bool padded = false;
        while (reader.next(record, padded)) {
            const std::int32_t n = reader.recordNumber();
            ++file.read;
            if (padded) {
                // A short record is counted and noted but still stored, with its blanks, like a
                // full one.
                ++file.damaged;
                report.note({layout_.file, n, "", 0,
                             "record shorter than " + std::to_string(layout_.recordLength) +
                                 " bytes, completed with blanks"});
            }
            store(record, n, report);
            if (progress && n % kProgressStep == 0)
                progress->update(n);
        }
        g.NumeroRecordCorrente = reader.recordCount() + 1;
        if (progress) {
            progress->update(reader.recordCount());
            progress->end();
        }
    }

private:
    // Runs from the constructor, so a layout naming a column the table lacks stops the load before
    // that pass reads its first record, instead of refusing a value in every row.
    Column column(const Field& f) const {
        const int i = schema_.columnIndex(f.column);
        if (i < 0)
            throw Error(errnum::NoSuchField, "Table " + schema_.name + " has no field '" + f.column +
                                                 "' (layout of " + layout_.file + ")");
        Column c;
        c.field = &f;
        c.info = &schema_.columns[std::size_t(i)];
        return c;
    }

    // store() treats None and Refused alike; the difference is that a Refused value has already
    // been counted and noted.
    enum class Got { Value, None, Refused };

    void refuse(const Column& c, std::int32_t n, const Error& e, LoadReport& report) {
        ++report.valuesRefused;
        report.note({layout_.file, n, c.info->name, e.number(), e.what()});
    }

    // The column's value for this record; None when a rule gives none and
    // Refused when the column or the rule refused it (the caller then binds
    // what is left in place).
    Got value(Column& c, std::string_view record, std::int32_t n, LoadReport& report) {
        const Field& f = *c.field;
        std::string_view bytes;
        switch (f.fill) {
        // A raw or key field keeps its blanks, unlike a trimmed one. The slice counts on a record
        // of full length: substr throws when the offset lies beyond the end and silently shortens
        // a field that runs past it.
        case Fill::Raw:
        case Fill::Key:
            bytes = record.substr(std::size_t(f.offset), std::size_t(f.width));
            break;
        case Fill::Trimmed:
            c.bytes = core::Trim(record.substr(std::size_t(f.offset), std::size_t(f.width)));
            bytes = c.bytes;
            break;
        case Fill::Fixed:
            bytes = f.fixed;
            break;
        case Fill::Rule:
            try {
                // The rule sees its own slice, the whole record and the record number, plus the
                // state that the main and translation passes share, so what it leaves there can
                // affect later records.
                const RuleInput in{record.substr(std::size_t(f.offset), std::size_t(f.width)), record, n,
                                   context_, state_};
                if (!f.rule(in, c.bytes))
                    return Got::None;
            } catch (const Error& e) {
                if (!isRefusal(e.number()))
                    throw;
                refuse(c, n, e, report);
                return Got::Refused;
            }
            bytes = c.bytes;
            break;
        }
        // Sliced on bytes first, then decoded.
        if (isAscii(bytes))
            c.text.setText(bytes);
        else
            c.text.setText(platform::cp1252ToUtf8(bytes));
        // Any Error from the conversion counts as a refused value here; isRefusal() is not asked,
        // unlike for a rule.
        try {
            storage::convertForColumn(*c.info, c.text, c.bound);
            return Got::Value;
        } catch (const Error& e) {
            refuse(c, n, e, report);
            return Got::Refused;
        }
    }

    void store(std::string_view record, std::int32_t n, LoadReport& report) {
        const bool update = key_.has_value();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            Column& c = columns_[i];
            if (value(c, record, n, report) != Got::Value) {
                // Null means two things: in an update ifnull() turns it into the row's present
                // value, while in an insert it is stored as Null, and so is used only when the
                // column has no default.
                if (update || !c.info->defaultValue)
                    c.bound.setNull();
                else
                    c.bound.assign(*c.info->defaultValue);
            }
            statement_.bindNoCopy(int(i) + 1, c.bound);
        }
        if (update) {
            // A record without a usable key is dropped before the statement runs. If the key was
            // refused rather than absent, it counts under both valuesRefused and unmatched. The
            // parameters already bound do no harm, as the next record binds each of them again.
            if (value(*key_, record, n, report) != Got::Value) {
                ++report.unmatched;  // a key no row can hold
                return;
            }
            // codeValue() goes with the codeEquals() condition chosen in the constructor. Its
            // result is not held in the Column, hence bind() here and bindNoCopy() for the key as
            // it stands.
            if (textKey_ && key_->bound.isText())
                statement_.bind(int(columns_.size()) + 1, storage::codeValue(key_->bound.rawText()));
            else
                statement_.bindNoCopy(int(columns_.size()) + 1, key_->bound);
        }
        std::int64_t changed = 0;
        try {
            changed = statement_.execute();
        } catch (const Error& e) {
            // A refused row is noted with an empty column name, which tells it apart from a
            // refused value, and the loop goes on with the next record.
            if (!isRefusal(e.number()))
                throw;
            ++report.refused;
            report.note({layout_.file, n, "", e.number(), e.what()});
            return;
        }
        if (!update)
            report.written += changed;
        else if (changed == 0)
            ++report.unmatched;
        else
            report.updated += changed;
    }

    const Layout& layout_;
    const LoadContext& context_;
    LoadState& state_;
    storage::TableSchema schema_;
    std::vector<Column> columns_;
    std::optional<Column> key_;
    bool textKey_ = false;
    storage::Statement statement_;
};

// Opens a file of the loader; a missing one reads as no records.
std::unique_ptr<HostFileReader> openFile(const std::filesystem::path& folder, const Layout& layout,
                                         LoadReport& report) {
    auto reader =
        std::make_unique<HostFileReader>(platform::resolveRelative(folder, layout.file), layout.recordLength);
    // The entry is added even when the file is missing. runLoader() finds it by position, 0 for
    // the main file and 1 for the translation, so the files must be opened in that order.
    FileReport f;
    f.file = layout.file;
    f.missing = reader->missing();
    f.records = reader->recordCount();
    f.ignoredBytes = reader->trailingBytes();
    if (f.ignoredBytes)
        report.note({layout.file, reader->recordCount() + 1, "", 0,
                     std::to_string(f.ignoredBytes) +
                         " bytes after the last record, less than half a record, "
                         "ignored"});
    report.files.push_back(f);
    return reader;
}

}  // namespace

std::filesystem::path stagingFolder() {
    // Both globals are read at each call, so the company must be selected before the folder is
    // asked for.
    const auto& g = core::G();
    return platform::resolvePath(platform::joinWindowsPath(g.PercorsoApplicazione, "tmp") +
                                 core::Trim(g.AziendaSelezionata));
}

LoadReport failedLoad(const LoaderDef& loader, int number, std::string why) {
    LoadReport r;
    r.loader = loader.name;
    r.table = loader.main.table;
    r.failureNumber = number;
    r.failure = std::move(why);
    return r;
}

LoadReport runLoader(storage::Database& db, const LoaderDef& loader, const std::filesystem::path& folder,
                     const LoadContext& context, Progress* progress) {
    // Number 0 and an empty reason make this a plain starting report with the loader and table
    // filled in; fail() or a finished load completes it.
    LoadReport report = failedLoad(loader, 0, "");
    // Nothing was stored: what was counted before the failure stays for
    // the reasons, the rows are gone with the transaction.
    auto fail = [&report](int number, const char* why) {
        report.ok = false;
        report.failureNumber = number;
        report.failure = why;
        report.written = report.updated = 0;
    };
    try {
        // Both files are opened before the table is touched.
        auto main = openFile(folder, loader.main, report);
        std::unique_ptr<HostFileReader> translation;
        if (loader.translation)
            translation = openFile(folder, *loader.translation, report);

        // Compares bytes, not the record count: with records of 100 bytes, a required file of 99
        // is turned down. The return comes before the transaction opens, so the table keeps its
        // rows.
        if (loader.fileRequired && main->size() < loader.main.recordLength) {
            report.requiredFileMissing = true;
            fail(main->missing() ? errnum::FileNotFound : errnum::PathFileAccess,
                 main->missing() ? "the file is required and missing"
                                 : "the file is required and holds no whole record");
            return report;
        }

        LoadState state;
        // The emptying runs inside the transaction, so leaving this block before commit() brings
        // the old rows back.
        storage::Transaction tx(db);
        db.execute(loader.emptying);
        // Each Pass is a temporary, so its prepared statement is gone before the next pass starts
        // and before the commit.
        Pass(db, loader.main, context, state).run(*main, report.files[0], report, progress);
        if (translation)
            Pass(db, *loader.translation, context, state)
                .run(*translation, report.files[1], report, progress);
        tx.commit();
        // Set only after the commit has returned; a commit that throws is reported as a failed
        // load.
        report.ok = true;
        report.flagged = state.flagged;
    } catch (const Error& e) {
        // By the time a handler runs, the transaction has already been destroyed. The Error
        // handler comes first to keep the error's own number; other exceptions have none and share
        // a general one.
        fail(e.number(), e.what());
    } catch (const std::exception& e) {
        fail(errnum::InvalidProcedureCall, e.what());
    }
    return report;
}

}  // namespace kaldu::hostfiles
