// An SQL record set: the rows of a query, read forward once (DAO's
// forward-only read-only snapshot), or, when asked, read whole into memory so
// that moveFirst/moveLast/movePrevious and an exact recordCount work.
//
// The statement is prepared once; each move steps it and reads the row into
// buffers that are reused, so a walk makes no allocation per row once the
// longest texts have been seen.
#pragma once

#include "storage/Statement.h"
#include "storage/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::storage {

class Database;

struct QueryOptions {
    // Read every row at opening: allows moveFirst, moveLast, movePrevious
    // and an exact recordCount. Only for results known to be small.
    bool materialise = false;
};

class Recordset {
public:
    Recordset(std::shared_ptr<Database> db, std::string_view sql, std::vector<Value> params,
              QueryOptions options);
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool eof() const noexcept { return eof_; }
    bool bof() const noexcept { return bof_; }
    void moveNext();      // at EOF: 3021
    void moveFirst();     // materialised only, else 3251
    void moveLast();      // materialised only
    void movePrevious();  // materialised only; at BOF: 3021
    // Materialised: the number of rows. Forward-only: the rows reached so
    // far, as DAO counts them.
    std::int64_t recordCount() const noexcept;

    int fieldCount() const noexcept { return int(names_.size()); }
    const std::string& fieldName(int i) const;
    int fieldIndex(std::string_view name) const;  // 3265 when absent
    const Value& field(int i) const;              // 3021 at BOF/EOF
    const Value& field(std::string_view name) const { return field(fieldIndex(name)); }

    void close();

private:
    void requireOpen() const;
    void requireMaterialised() const;
    bool stepRow();  // forward-only: the next row into row_

    std::shared_ptr<Database> db_;
    Statement stmt_;
    std::vector<Value> params_;  // bound without copy: kept alive here
    std::vector<std::string> names_;
    bool materialised_ = false;
    bool bof_ = true, eof_ = true;
    std::int64_t reached_ = 0;
    std::vector<Value> row_;                // forward-only
    std::vector<std::vector<Value>> rows_;  // materialised
    std::size_t cur_ = 0;
};

}  // namespace kaldu::storage
