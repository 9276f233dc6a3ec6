// The record layouts of the terminal files and their writer (Tracciati.h).
#include "terminal/Tracciati.h"

#include "platform/Paths.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace kaldu::terminal {

namespace {

// Field tables describe each record, and one writer turns a table and a list of values into bytes
// at the end of the caller's string. ComponiRecord walks the fields in order: a fixed text comes
// from the table, any other field takes the next value as text or integer, and the end bytes close
// the record. Records can go straight into the buffer of a FileTerminale, whose svuota() passes it
// to a temporary file and whose commit() gives that file its final name. The first failed write
// stays in ok_, so later writes and the commit are not tried.
constexpr const char* CRLF = "\r\n";
constexpr const char* CR = "\r";

Campo T(const char* nome, int larghezza) {
    return {nome, larghezza};
}
Campo Fisso(const char* nome, int larghezza, const char* testo) {
    return {nome, larghezza, Formato::Testo, testo};
}
Campo I(const char* nome, Formato f) {
    return {nome, f == Formato::Byte ? 1 : f == Formato::Int16 ? 2 : 4, f};
}

std::vector<Campo> taglie() {
    static const char* nomi[] = {"Taglia1",  "Taglia2",  "Taglia3",  "Taglia4",  "Taglia5",
                                 "Taglia6",  "Taglia7",  "Taglia8",  "Taglia9",  "Taglia10",
                                 "Taglia11", "Taglia12", "Taglia13", "Taglia14", "Taglia15"};
    std::vector<Campo> c = {T("Azienda", 2), T("Codice", 2)};
    for (const char* n : nomi)
        c.push_back(T(n, 5));
    return c;
}

// A byte that a reader of the files may take for a record's end or a
// command: the C0 controls and DEL.
bool Controllo(char ch) {
    // Where char is signed, a byte such as 0xE0 would be negative and pass for a control below
    // 0x20; the cast keeps accented letters out of the test.
    const auto b = static_cast<unsigned char>(ch);
    return b < 0x20 || b == 0x7F;
}

// Lowest byte first, so 300 in 2 bytes is 2C 01 and -2 is FE FF. Higher bytes are dropped without
// notice: the caller must check the range first.
void metti(std::string& out, std::int64_t v, int byte) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < byte; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace

// Denso: fixed-width text records ending CR LF.
const Tracciato kDensoR0{"R0.dat",
                         {T("Azienda", 2), T("DescrizioneAzienda", 14), T("GestioneSerie", 1),
                          T("GestioneAccoppiati", 1), T("GestioneCC", 1), T("GestioneSerieAlfa", 1),
                          T("SegnalazioneScelte", 4), Fisso("F1", 1, "0"), Fisso("F2", 1, "0"), T("F3", 1),
                          T("GestioneCntArtCol", 1), T("Lingua", 1), T("Filler", 9), Fisso("", 42, "")},
                         CRLF};
const Tracciato kDensoR1{"R1.dat", {T("Codice", 3), T("Descrizione", 11), T("Divisa", 5), T("um", 2)}, CRLF};
const Tracciato kDensoR2{
    "R2",
    {T("CodiceArea", 3), T("Serial", 6), T("TipoColore", 1), T("CodiceCosto", 1), T("Prezzo", 9)},
    CRLF};
const Tracciato kDensoR3{
    "R3.dat",
    {T("Azienda", 2), T("Serial", 6), T("magazzino", 1), T("CodiceTaglia", 2), T("Descrizione", 30)},
    CRLF};
const Tracciato kDensoR4{"R4.dat", {T("Azienda", 2), T("Serial", 9), T("Descrizione", 12)}, CRLF};
// A Serial of up to 6 characters fills 6 bytes; a longer one is written whole and pushes the
// fields after it to the right, so this record has no fixed length.
const Tracciato kDensoR6{
    "R6", {{"Serial", 6, Formato::Testo, nullptr, true}, T("Colore", 12), T("tc", 1), T("cc", 1)}, CRLF};
const Tracciato kDensoR7{
    "R7.dat", {T("Azienda", 2), T("Serial", 6), T("CodiceCosto", 1), T("des_costo", 10)}, CRLF};
const Tracciato kDensoR8{"R8.dat", taglie(), CRLF};

// Serial cradle: fixed records without line ends, and streams of entries
// ending CR.
const Tracciato kSerialeR0{"R0.dat",
                           {T("Azienda", 2), T("DescrizioneAzienda", 14), T("GestioneSerie", 1),
                            T("GestioneAccoppiati", 1), T("GestioneCC", 1), T("GestioneSerieAlfa", 1),
                            I("SegnalazioneScelte", Formato::Int16), Fisso("F1", 1, "0"), Fisso("F2", 1, "0"),
                            T("Tirelle", 1)},
                           ""};
const Tracciato kSerialeR0bis{
    "R0bis.dat", {T("GestioneCntArtCol", 1), T("Lingua", 1), T("Tipologia", 9)}, CRLF};
const Tracciato kSerialeR1{"R1.dat", {T("Codice", 3), T("Descrizione", 11), T("Divisa", 5), T("UM", 2)}, ""};
const Tracciato kSerialeR2{"R2",
                           {I("CodiceArea", Formato::Byte), I("Serial", Formato::Int32), T("TipoColore", 1),
                            T("CodiceCosto", 1), I("Prezzo", Formato::Int32)},
                           ""};
const Tracciato kSerialeTestata{"@", {Fisso("", 1, "@"), {"Azienda", 2, Formato::Testo, nullptr, true}}, CR};
const Tracciato kSerialeR3{
    "R3.dat", {I("Serial", Formato::Int32), T("magazzino", 1), T("Descrizione", 0)}, CR};
const Tracciato kSerialeR6{"R6", {I("Serial", Formato::Int32), T("tc", 1), T("cc", 1), T("Colore", 0)}, CR};
const Tracciato kSerialeR4{"R4.dat", {I("Serial", Formato::Int32), T("Descrizione", 0)}, CR};

const std::vector<const Tracciato*>& Tracciati() {
    static const std::vector<const Tracciato*> all = {
        &kDensoR0,        &kDensoR1,   &kDensoR2,   &kDensoR3,      &kDensoR4,   &kDensoR6,
        &kDensoR7,        &kDensoR8,   &kSerialeR0, &kSerialeR0bis, &kSerialeR1, &kSerialeR2,
        &kSerialeTestata, &kSerialeR3, &kSerialeR6, &kSerialeR4};
    return all;
}

int LunghezzaRecord(const Tracciato& t) {
    int n = 0;
    for (const auto& c : t.campi) {
        if (c.larghezza == 0 || c.almeno)
            return 0;
        n += c.larghezza;
    }
    return n + int(std::string_view(t.fine).size());
}

bool ComponiRecord(const Tracciato& t, const std::vector<Valore>& valori, std::string& out,
                   std::string& errore) {
    // The explicit span selects the other overload; passing the vector itself would call this one
    // again without end.
    return ComponiRecord(t, std::span<const Valore>(valori), out, errore);
}

bool ComponiRecord(const Tracciato& t, std::span<const Valore> valori, std::string& out,
                   std::string& errore) {
    // Where this record starts, so that a refusal can remove its half-built bytes and keep the
    // records already in out.
    const std::size_t inizio = out.size();
    std::size_t v = 0;
    for (const auto& c : t.campi) {
        const auto larghezza = std::size_t(c.larghezza);
        // The pointer decides, not the text: an empty fixed text still counts, and Fisso("", 42,
        // "") gives 42 blanks without using up a value.
        if (c.fisso) {
            const std::string_view testo(c.fisso);
            out.append(testo.substr(0, larghezza));
            if (testo.size() < larghezza)
                out.append(larghezza - testo.size(), ' ');
            continue;
        }
        // Too few values is a mistake in the call, not in the data, so it throws rather than
        // filling errore. Values beyond the last field are not looked at.
        if (v >= valori.size())
            throw std::out_of_range("ComponiRecord: fewer values than fields");
        const Valore& valore = valori[v++];
        if (c.formato == Formato::Testo) {
            // The longest 64-bit number takes 20 characters with its sign, so 24 always hold it.
            // testo points into this array, which must therefore outlive it.
            char cifre[24];
            std::string_view testo;
            if (const auto* s = std::get_if<std::string>(&valore)) {
                testo = *s;
            } else {
                const auto fine =
                    std::to_chars(cifre, cifre + sizeof cifre, std::get<std::int64_t>(valore)).ptr;
                testo = std::string_view(cifre, std::size_t(fine - cifre));
            }
            // Plain ASCII is the same in Windows-1252: no conversion needed.
            std::string convertito;
            if (!std::all_of(testo.begin(), testo.end(), [](char ch) { return (ch & 0x80) == 0; })) {
                // Converting comes before cutting because widths count Windows-1252 bytes: an è is
                // two bytes in UTF-8 and one here, and a cut made earlier could split it.
                convertito = platform::utf8ToCp1252(testo);
                testo = convertito;
            }
            std::size_t n = testo.size();
            // Width 5 cuts a 7-byte text to 5; width 0 keeps all 7; an almeno field of width 6
            // keeps all 8 of an 8-byte text.
            if (larghezza > 0 && !(c.almeno && n > larghezza))
                n = std::min(n, larghezza);
            // The field grows filled with blanks, then takes its text.
            const std::size_t campo = out.size();
            out.resize(campo + std::max(n, larghezza), ' ');
            // Taken after the resize, which may move the string's storage.
            char* const inizioCampo = out.data() + campo;
            std::memcpy(inizioCampo, testo.data(), n);
            std::replace_if(inizioCampo, inizioCampo + n, Controllo, ' ');
            continue;
        }
        const std::int64_t n =
            std::holds_alternative<std::int64_t>(valore) ? std::get<std::int64_t>(valore) : 0;
        // Byte is unsigned and the other two are signed: 200 fits a Byte but -1 does not, and
        // 40000 is too much for an Int16.
        const bool entra = c.formato == Formato::Byte    ? n >= 0 && n <= 255
                           : c.formato == Formato::Int16 ? n >= INT16_MIN && n <= INT16_MAX
                                                         : n >= INT32_MIN && n <= INT32_MAX;
        if (!std::holds_alternative<std::int64_t>(valore) || !entra) {
            out.resize(inizio);
            errore = std::string(c.nome) + " " +
                     (std::holds_alternative<std::string>(valore) ? "'" + std::get<std::string>(valore) + "'"
                                                                  : std::to_string(n)) +
                     " does not fit its " + std::to_string(c.larghezza) + "-byte field";
            return false;
        }
        metti(out, n, c.larghezza);
    }
    out += t.fine;
    return true;
}

FileTerminale::FileTerminale(const std::filesystem::path& cartella, std::string nome)
    : cartella_(cartella), nome_(std::move(nome)),
      file_(std::make_unique<platform::ReplacementFile>(cartella, kPrefissoTemporaneo)) {
    ok_ = file_->opened();
    if (!ok_)
        motivo_ = "temporary file not made in " + cartella.string() + ": " + std::strerror(errno);
    buffer_.reserve(1 << 16);
}

bool FileTerminale::svuota(bool sempre) {
    // Below 64 KiB nothing is written, so this can be called after each record at little cost; the
    // answer still tells of an earlier failure.
    if (!sempre && buffer_.size() < (1 << 16))
        return ok_;
    if (ok_ && !buffer_.empty()) {
        ok_ = file_->write(buffer_);
        if (!ok_)
            motivo_ = std::string("not written: ") + std::strerror(errno);
    }
    // Cleared even after a failed write, so that a caller who goes on adding does not fill memory.
    // Those bytes are lost, which is why ok_ is never set back to true.
    buffer_.clear();
    return ok_;
}

bool FileTerminale::commit() {
    // What is left may be below the threshold, so the flush is forced. An empty buffer writes
    // nothing and the commit still goes ahead.
    if (!svuota(true))
        return false;
    // The name is matched against what exists, so "R0.dat" replaces "R0.DAT".
    std::string perche;
    if (file_->commit(destinazione(), &perche))
        return true;
    motivo_ = "not put in place: " + perche;
    return false;
}

std::filesystem::path FileTerminale::destinazione() const {
    return cartella_ / platform::matchEntryName(cartella_, nome_);
}

}  // namespace kaldu::terminal
