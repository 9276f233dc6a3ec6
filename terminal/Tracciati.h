// The record layouts of the terminal files, Denso and serial-cradle
// variants side by side, written as data, and the one writer that lays a
// record out from them.
//
// A field is text (left-aligned, filled, cut on the right; width 0: the
// whole value; `almeno`: the whole value when longer than the width) or a
// little-endian two's-complement integer of 1, 2 or 4 bytes. Text goes out
// in Windows-1252, every control character (CR, LF, TAB, ESC, DEL...) as a
// blank: a host text may hold the bytes that end a record, and a reader
// that splits on them must see each record whole and of its own length.
// A value that does not fit an integer field is refused, never cut: the
// writer says which field, and the caller names the row.
//
// FileTerminale collects a file's bytes in a buffer, writes them to a
// temporary file in the work folder, and puts the file in place only on
// commit(); until then an older file of the same name stays as it was.
#pragma once

#include "platform/ReplacementFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kaldu::terminal {

enum class Formato { Testo, Byte, Int16, Int32 };

struct Campo {
    const char* nome;
    int larghezza;  // bytes; 0 for a text of variable length
    Formato formato = Formato::Testo;
    const char* fisso = nullptr;  // a constant text in place of a value
    bool almeno = false;          // text: never cut below its own length
};

struct Tracciato {
    const char* nome;
    std::vector<Campo> campi;
    const char* fine;  // bytes after the fields: "\r\n", "\r" or ""
};

// Denso variant.
extern const Tracciato kDensoR0, kDensoR1, kDensoR2, kDensoR3, kDensoR4, kDensoR6, kDensoR7, kDensoR8;
// Serial-cradle variant.
extern const Tracciato kSerialeR0, kSerialeR0bis, kSerialeR1, kSerialeR2, kSerialeTestata, kSerialeR3,
    kSerialeR6, kSerialeR4;

// The layouts, for the checks of the tests.
const std::vector<const Tracciato*>& Tracciati();

// One value per field that has no fixed text, in field order.
using Valore = std::variant<std::string, std::int64_t>;

// The fixed length of a layout's records (0 when a field is of variable length).
int LunghezzaRecord(const Tracciato& t);

// Appends the record to `out`; false (with the field named in `errore`)
// when a value does not fit its field, `out` then unchanged.
bool ComponiRecord(const Tracciato& t, std::span<const Valore> valori, std::string& out, std::string& errore);
bool ComponiRecord(const Tracciato& t, const std::vector<Valore>& valori, std::string& out,
                   std::string& errore);

// The temporary files of the terminal files in the work folder start with
// this; a load removes those a killed load left, under its lock.
inline constexpr std::string_view kPrefissoTemporaneo = ".kaldu-terminal-";

class FileTerminale {
public:
    // A new file `nome` in host folder `cartella`.
    FileTerminale(const std::filesystem::path& cartella, std::string nome);
    const std::string& nome() const { return nome_; }
    std::string& buffer() { return buffer_; }
    // Writes out the buffer when it has grown; false when the disk refused.
    bool svuota(bool sempre = false);
    // Whether the file can still be put in place (its temporary file made,
    // every write taken), and why not.
    bool valido() const { return ok_; }
    const std::string& motivo() const { return motivo_; }
    // Writes the rest and renames the file into place; on failure motivo()
    // says why.
    bool commit();
    // The host path the file takes in its folder.
    std::filesystem::path destinazione() const;
    std::int64_t record = 0;

private:
    std::filesystem::path cartella_;
    std::string nome_;
    std::unique_ptr<platform::ReplacementFile> file_;
    std::string buffer_;
    bool ok_ = true;
    std::string motivo_;
};

}  // namespace kaldu::terminal
