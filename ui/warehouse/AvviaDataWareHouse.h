// The entry of the warehouse load for the shell: for the company
// AziendaSelezionata, the start's checks, the link parameter window, then
// the wait window that runs the load. Returns when the wait window closed.
#pragma once

namespace kaldu::ui {

void AvviaDataWareHouse();

}  // namespace kaldu::ui
