// Storing what a confirmed event window hands back: the event, then the
// participations kept or added, then those that left the grid, all in one
// unit of work (model/UnitaDiLavoro.h). A process killed at any moment, or
// any write that fails, leaves the event with all its rows or none: the
// file keeps what it held before.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kaldu::model {

class CKALDU;
class Manifestazione;
struct ConsegnaManifestazione;
class SchedaManifestazione;

// `evento`: the stored event being changed, or null for a new one (then it
// receives the new event). Returns what failed; empty when everything was
// stored. After a failure the list of events is read again from the file:
// a new event leaves it (its `codice` back to 0), a stored one is listed
// again as the file holds it, and `evento` then refers to that.
std::vector<std::string> RegistraManifestazione(CKALDU& app, std::shared_ptr<Manifestazione>& evento,
                                                const ConsegnaManifestazione& c,
                                                const SchedaManifestazione& scheda);

}  // namespace kaldu::model
