// The line writer of the mobile-app XML file. Every line goes through
// XmlScriviRiga, which counts it (unless it begins with "</") and ends it
// with CR LF. The file is written to a temporary file beside its place and
// renamed over it by chiudi(), so a reader or a crash sees the old file or
// the complete new one, never a half-written one.
//
// A write that fails loses its line, as it always has, but is not silent:
// fallito() stays true from then on and chiudi() refuses to put the file in
// place. Without a folder the lines are kept in memory (testo()), for the
// section tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kaldu::platform {
class ReplacementFile;
}

namespace kaldu::mobile {

// The temporary files of the export in TMP start with this; the export
// removes those a killed run left, under its lock.
inline constexpr std::string_view kPrefissoTemporaneo = ".kaldu-xml-";

class FileXml {
public:
    // Lines kept in memory.
    FileXml();
    // Lines written to a new temporary file in `cartella`; a file that
    // cannot be made marks the writer failed at once.
    explicit FileXml(const std::filesystem::path& cartella);
    ~FileXml();
    FileXml(const FileXml&) = delete;
    FileXml& operator=(const FileXml&) = delete;

    void XmlScriviRiga(std::string_view riga);
    // The line "<tag>valore</tag>", built in place: the same as
    // XmlScriviRiga of that text, without making it first.
    void XmlScriviElemento(std::string_view tag, std::string_view valore);

    // The element count: lines written so far that do not begin with "</".
    std::int32_t NumeroElement() const noexcept { return numeroElement_; }
    bool fallito() const noexcept { return fallito_; }
    // What was written (memory only; a file's lines go to disk as they fill
    // the buffer).
    const std::string& testo() const noexcept { return buffer_; }

    // Writes what is buffered and renames the file to `destinazione`; false
    // when any write failed or the rename did, the old file then untouched.
    bool chiudi(const std::filesystem::path& destinazione);

private:
    void svuota();

    std::unique_ptr<platform::ReplacementFile> file_;
    std::string buffer_;
    std::int32_t numeroElement_ = 0;
    bool fallito_ = false;
};

}  // namespace kaldu::mobile
