// The line writer of the mobile-app XML file.
#include "mobile/FileXml.h"

#include "platform/ReplacementFile.h"

namespace kaldu::mobile {

namespace {
// Lines are gathered and written in blocks of this size.
constexpr std::size_t kBlocco = 1 << 16;
}  // namespace

FileXml::FileXml() = default;

FileXml::FileXml(const std::filesystem::path& cartella)
    : file_(std::make_unique<platform::ReplacementFile>(cartella, kPrefissoTemporaneo)) {
    fallito_ = !file_->opened();
    buffer_.reserve(kBlocco + 1024);
}

FileXml::~FileXml() = default;

void FileXml::XmlScriviRiga(std::string_view riga) {
    if (riga.substr(0, 2) != "</")
        ++numeroElement_;
    buffer_.append(riga);
    buffer_ += "\r\n";
    if (file_ && buffer_.size() >= kBlocco)
        svuota();
}

void FileXml::XmlScriviElemento(std::string_view tag, std::string_view valore) {
    ++numeroElement_;
    buffer_.append("<").append(tag).append(">").append(valore).append("</").append(tag).append(">\r\n");
    if (file_ && buffer_.size() >= kBlocco)
        svuota();
}

void FileXml::svuota() {
    if (!file_->write(buffer_))
        fallito_ = true;  // the lines are lost; the file will not be put in place
    buffer_.clear();
}

bool FileXml::chiudi(const std::filesystem::path& destinazione) {
    if (!file_)
        return false;
    svuota();
    if (fallito_)
        return false;
    if (!file_->commit(destinazione))
        fallito_ = true;
    return !fallito_;
}

}  // namespace kaldu::mobile
