// The progress of a long road on the command line, one line of stderr
// redrawn in place: a loader with its file and the records read so far, a
// warehouse program with the table it stores and the lines received for
// it, a section of the mobile export, a company or table of the terminal
// database, a company of an operation over every company. The commands use it only when stderr
// is a terminal, so logs and pipes get nothing extra.
#pragma once

#include "hostfiles/Layouts.h"
#include "hostfiles/Loader.h"
#include "mobile/EsportaXmlMobile.h"
#include "model/CKALDU.h"
#include "terminal/Terminale.h"
#include "warehouse/CaricamentoDwh.h"

#include <ostream>
#include <string>

namespace kaldu::app {

class TerminalProgress : public hostfiles::Progress,
                         public warehouse::ProgressoDwh,
                         public mobile::ProgressoEsportazione,
                         public terminal::ProgressoTerminale,
                         public model::ProgressoAziende {
public:
    explicit TerminalProgress(std::ostream& err) : err_(err) {}

    // A host file's loader.
    void start(std::string_view file, std::int32_t records) override {
        const auto* loader = hostfiles::findLoader(file);
        file_ = loader ? std::string(loader->name) + " " + std::string(file) : std::string(file);
        records_ = records;
    }
    void update(std::int32_t position) override {
        draw(file_ + ": " + std::to_string(position) + " / " + std::to_string(records_));
    }
    void end() override { close(); }

    // A warehouse program.
    void righe(std::string_view programma, std::string_view tabella, std::int64_t ricevute) override {
        draw(std::string(programma) + ": " + std::string(tabella) + " " + std::to_string(ricevute) +
             " lines received");
    }
    void fineProgramma() override { close(); }

    // A section of the mobile export.
    void sezione(std::string_view nome, int numero, int sezioni) override {
        draw("section " + std::to_string(numero) + " / " + std::to_string(sezioni) + ": " +
             std::string(nome));
    }
    void fine() override { close(); }

    // An operation over every company.
    void azienda(std::string_view codice, int numero, int sezioni) override {
        draw("company " + std::to_string(numero) + " / " + std::to_string(sezioni) + ": " +
             std::string(codice));
    }

    // The terminal database's preparation: a company read, a table filled.
    void passo(std::string_view cosa, int numero, int totale) override {
        draw("terminal database: " + std::to_string(numero) + " / " + std::to_string(totale) + " " +
             std::string(cosa));
    }

    // This progress when stderr is a terminal, else none.
    template <class Interface> Interface* ifTerminal() { return terminal() ? this : nullptr; }
    hostfiles::Progress* ifTerminal() { return ifTerminal<hostfiles::Progress>(); }

private:
    static bool terminal();
    // The line drawn over the one before (blanks cover a longer one).
    void draw(const std::string& line) {
        err_ << "\r" << line;
        if (line.size() < width_)
            err_ << std::string(width_ - line.size(), ' ');
        err_ << std::flush;
        width_ = line.size();
    }
    void close() {
        if (width_)
            err_ << "\n";
        width_ = 0;
    }

    std::ostream& err_;
    std::string file_;
    std::int32_t records_ = 0;
    std::size_t width_ = 0;
};

}  // namespace kaldu::app
