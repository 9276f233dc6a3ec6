// What the last skip-on-error operation of an object failed on.
//
// Several operations of the model run under skip-on-error handling and
// report nothing to their caller (a loader, Linee.Add, Mastri.Remove, ...).
// They still keep the error they recorded here, so that the command line
// and the windows can tell the user that something was not done; a
// successful run clears it.
#pragma once

#include "core/OnError.h"
#include "platform/Error.h"

#include <optional>

namespace kaldu::model {

class LastError {
public:
    const std::optional<Error>& lastError() const noexcept { return lastError_; }

protected:
    void keepError(const core::SkipOnError& steps) { lastError_ = steps.error(); }
    void keepError(std::optional<Error> error) { lastError_ = std::move(error); }

private:
    std::optional<Error> lastError_;
};

}  // namespace kaldu::model
