// The order object: construction and the lines list made on first read.
#include "model/Ordine.h"

#include <cstdio>

namespace kaldu::model {

Ordine::Ordine() : riga_(std::make_shared<model::RigaOrdine>()) {
    DataCreazione = platform::currentClock().now();
    DataCreazione.second = 0;
    DataCreazione.millisecond = 0;
}

std::shared_ptr<model::RigheOrdine> Ordine::RigheOrdine() {
    if (!righe_)
        righe_ = std::make_shared<model::RigheOrdine>();
    return righe_;
}

std::string TestoDataOra(const platform::LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

}  // namespace kaldu::model
