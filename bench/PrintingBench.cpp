// Printing a list of 10,000 rows (three columns, title, column titles and
// footer on every page) to a PDF through the page printer and the printer
// helpers, against the raw limit: the same texts and rules drawn with
// QPainter on a QPrinter writing a PDF of the same pages, positions computed
// once from the same font metrics. The roads take turns, the first road of
// a round swapped from round to round; the median of the per-round
// raw_time_over_helpers_time is reported with its lowest and highest (1 = as
// fast as the raw drawing, above 1 the helpers are the faster; the floor is
// 0.8, the raw drawing taking at least 0.8 of the helpers' time), with the
// load average of the machine.
#include "bench/BenchSupport.h"
#include "platform/qt/QtPrinter.h"
#include "printing/CPrintListView.h"
#include "tests/support/ApplicazioneQt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;
using kaldu::bench::Stopwatch;

struct Righe {
    std::vector<std::string> serie, numero, descrizione;
};

Righe righe(long n) {
    Righe r;
    for (long i = 0; i < n; ++i) {
        r.serie.push_back("A" + std::to_string(i % 7));
        r.numero.push_back(std::to_string(100000 + i));
        r.descrizione.push_back("Ordine con area di vendita cambiata numero " + std::to_string(i));
    }
    return r;
}

constexpr double kMargine = 1.5;                     // cm
constexpr double kLarghezze[] = {1500, 1800, 6000};  // twips
constexpr int16_t kAllineamenti[] = {0, 1, 0};       // left, right, left
const char* const kTitoli[] = {"Serie", "Numero", "Descrizione"};

double helpers(const Righe& r, const fs::path& pdf) {
    printing::ElencoDaStampare elenco;
    for (int c = 0; c < 3; ++c)
        elenco.ColumnHeaders.push_back({c + 1, kTitoli[c], kLarghezze[c], kAllineamenti[c]});
    for (std::size_t i = 0; i < r.serie.size(); ++i)
        elenco.ListItems.push_back({r.serie[i], 0, std::nullopt, {r.numero[i], r.descrizione[i]}});
    Stopwatch w;
    platform::QtPrinter stampante({platform::DestinazioneStampa::Tipo::FilePdf, pdf});
    platform::ScopedPrinter installata(stampante);
    printing::CPrintListView lista;
    lista.Control = &elenco;
    lista.Title = {"Controllo aree di vendita", printing::Carattere{"Arial", 12, true},
                   printing::ALLINEA_CENTRO};
    lista.Font = printing::Carattere{"Arial", 9};
    lista.Page.LeftMargin = lista.Page.RightMargin = lista.Page.TopMargin = lista.Page.BottomMargin =
        kMargine;
    lista.Page.Footer = {"Pag. <pag>", printing::Carattere{"Arial", 8}, printing::ALLINEA_CENTRO};
    lista.Stampa(false);
    return w.seconds();
}

// The same pages drawn straight with QPainter.
double raw(const Righe& r, const fs::path& pdf) {
    Stopwatch w;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    const double s = printer.resolution() / 1440.0;  // pixels per twip
    const double pagina = printer.pageLayout().paintRect(QPageLayout::Point).width() * 20 * s;
    const double altezza = printer.pageLayout().paintRect(QPageLayout::Point).height() * 20 * s;
    const double margine = kMargine * 1440 / 2.54 * s;
    QFont titolo("Arial"), corpo("Arial"), piede("Arial");
    titolo.setPointSizeF(12);
    titolo.setBold(true);
    corpo.setPointSizeF(9);
    piede.setPointSizeF(8);
    const QFontMetricsF mt(titolo, &printer), mc(corpo, &printer), mp(piede, &printer);
    QPainter p(&printer);
    const double riga = mc.height(), fondo = altezza - margine;
    int numero = 1;
    double y = 0;
    const auto testo = [&](const QFont& f, const QFontMetricsF& m, double x, double yy, const QString& t) {
        p.setFont(f);
        p.drawText(QPointF(x, yy + m.ascent()), t);
    };
    const auto cella = [&](int c, double x0, const QString& t) {
        const double x = kAllineamenti[c] == 1 ? x0 + kLarghezze[c] * s - mc.horizontalAdvance(t) : x0;
        testo(corpo, mc, x, y, t);
    };
    const auto testata = [&] {
        y = margine;
        const QString t = "Controllo aree di vendita";
        testo(titolo, mt, (pagina - mt.horizontalAdvance(t)) / 2, y, t);
        y += mt.height() + riga / 2;
        double x = margine;
        for (int c = 0; c < 3; ++c) {
            p.drawLine(QPointF(x, y + riga), QPointF(x + kLarghezze[c] * s, y + riga));
            cella(c, x, kTitoli[c]);
            x += kLarghezze[c] * s;
        }
        y += riga + 30 * s;
    };
    const auto finePagina = [&] {
        const QString t = QString("Pag. %1").arg(numero);
        testo(piede, mp, (pagina - mp.horizontalAdvance("Pag. <pag>")) / 2, fondo, t);
    };
    testata();
    for (std::size_t i = 0; i < r.serie.size(); ++i) {
        if (i > 0 && y + riga >= fondo) {
            finePagina();
            printer.newPage();
            ++numero;
            testata();
        }
        const QString celle[] = {QString::fromStdString(r.serie[i]), QString::fromStdString(r.numero[i]),
                                 QString::fromStdString(r.descrizione[i])};
        double x = margine;
        for (int c = 0; c < 3; ++c) {
            cella(c, x, celle[c]);
            x += kLarghezze[c] * s;
        }
        y += riga;
    }
    finePagina();
    p.end();
    return w.seconds();
}

void BM_PrintListToPdfVsQPainter(benchmark::State& state) {
    test::applicazioneQt();
    const Righe r = righe(state.range(0));
    bench::TempDir dir;
    std::vector<double> helpersTimes, rawTimes;
    const int rounds = 7;
    for (auto _ : state) {
        helpers(r, dir.path / "warm.pdf");  // fonts and the PDF engine loaded once
        for (int round = 0; round < rounds; ++round)
            bench::inTurn(round, {[&] { rawTimes.push_back(raw(r, dir.path / "raw.pdf")); },
                                  [&] { helpersTimes.push_back(helpers(r, dir.path / "helpers.pdf")); }});
        state.SetIterationTime(bench::median(rawTimes) + bench::median(helpersTimes));
    }
    state.counters["helpers_ms"] = bench::median(helpersTimes) * 1e3;
    state.counters["raw_ms"] = bench::median(rawTimes) * 1e3;
    bench::Ratios(state).put({"raw", rawTimes}, {"helpers", helpersTimes});
    state.counters["load_avg"] = bench::loadAverage();
}

BENCHMARK(BM_PrintListToPdfVsQPainter)
    ->Arg(bench::sizeFromEnvironment("KALDU_BENCH_PRINT_ROWS", 10000))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
