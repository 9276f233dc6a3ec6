// Progress on a terminal.
#include "app/TerminalProgress.h"

#include <unistd.h>

namespace kaldu::app {

hostfiles::Progress* TerminalProgress::ifTerminal() {
    return ::isatty(STDERR_FILENO) ? this : nullptr;
}

}  // namespace kaldu::app
