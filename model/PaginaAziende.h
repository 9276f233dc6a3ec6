// The companies page of the system settings window, with no widgets: the
// tree of companies and lines, the company code read back from a node, the
// company window filled for a change, and the store of what a confirmed
// company window hands back.
//
// The store writes the company and all its lines in one unit of work on the
// configuration database (model/UnitaDiLavoro.h): a failure, or a process
// killed half-way, leaves the company and its lines as they were. A change
// writes only what the window edits (host code, name, type, lines): the
// company's warehouse path and orders folder are kept.
#pragma once

#include "model/NodiAlbero.h"

#include <memory>
#include <optional>
#include <string>

namespace kaldu::model {

class Aziende;
class Azienda;
class SchedaAzienda;

// A company node: key and text are the code formatted with "00", "-" and
// the name (image "azienda"); each line is a child whose text is its code,
// "-" and its description and whose key is the company's text followed by
// the line's text (image "linea"). A node that cannot be added (a key
// already in use) is left out and the rest still fills.
NodiAlbero AlberoAziende(const Aziende& aziende);

// The company code of a node: the first two characters of the text of the
// node, or of its parent when it is a line; "" for an unknown key.
std::string CodiceAziendaDaNodo(const NodiAlbero& nodi, const std::string& chiave);

// The company window as "Modifica" fills it: code not editable, the lines
// as "code - description". An empty (cancelled-looking) window for none.
SchedaAzienda SchedaPerModifica(const std::shared_ptr<Azienda>& azienda);

// Stores what the confirmed company window hands back: a new company
// (window opened to add) or the change of a stored one. Line codes are
// stored without blanks. Returns what failed, nothing when stored; after a
// failure the list is read again from the file.
std::optional<std::string> RegistraAzienda(Aziende& aziende, const SchedaAzienda& scheda);

}  // namespace kaldu::model
