// Reading the parameters and master accounts of one company at one event
// (and one line) back from the configuration database: what the shell's
// CaricaParametriGenerali, CaricaParametriStampa and CaricaMastriCorrenti
// put into the current globals.
//
// A missing row gives an object holding only its key fields, so that the
// next Update adds the row. Errors of the engine reach the caller.
#pragma once

#include "core/Globals.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kaldu::model {

class ParametriGenerali;
class ParametriStampa;
class Mastri;

std::shared_ptr<ParametriGenerali> LeggiParametriGenerali(int32_t manifestazione, const std::string& azienda);
std::shared_ptr<ParametriStampa> LeggiParametriStampa(int32_t manifestazione, const std::string& azienda,
                                                      const std::string& linea);
// The accounts in index order (account code, then line).
std::shared_ptr<Mastri> LeggiMastri(int32_t manifestazione, const std::string& azienda);

// The shell's combo data: one entry per configured company, its
// StrCollezioni naming the collections the company takes part with in the
// event (in the order of the participations' key).
using ComboAziende = std::map<std::string, std::shared_ptr<core::ComboAzienda>, core::CaseInsensitiveLess>;
std::shared_ptr<ComboAziende> LeggiComboAziende(int32_t manifestazione);

}  // namespace kaldu::model
