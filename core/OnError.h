// VB's two ways of handling errors, made explicit.
//
// Skip-on-error ("On Error Resume Next"): each risky step runs through
// SkipOnError::step; a failure is recorded like VB's Err object and the
// procedure goes on with its next step. The record stays until the
// procedure clears it, so a later test of number() also sees an earlier
// step's failure, as the system has always relied on.
//
// Leave-on-error ("On Error GoTo handler"): LeaveOnError runs the body and
// hands back the first error, for the procedure's handler to report.
#pragma once

#include "platform/Error.h"

#include <optional>
#include <string>
#include <utility>

namespace kaldu::core {

class SkipOnError {
public:
    // Runs one step; true when it completed, false when it failed.
    template <class F> bool step(F&& f) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const Error& e) {
            record(e.number(), e.what());
        } catch (const std::exception& e) {
            record(errnum::InvalidProcedureCall, e.what());
        }
        return false;
    }

    int number() const { return number_; }
    const std::string& description() const { return description_; }
    bool failed() const { return number_ != 0; }
    void clear() {
        number_ = 0;
        description_.clear();
    }
    // The recorded error as a value, for a procedure that reports it.
    std::optional<Error> error() const {
        if (number_ == 0)
            return std::nullopt;
        return Error(number_, description_);
    }

private:
    void record(int number, std::string description) {
        number_ = number;
        description_ = std::move(description);
    }

    int number_ = 0;
    std::string description_;
};

// Runs the body; returns the first error it raised, or nothing.
template <class F> std::optional<Error> LeaveOnError(F&& body) {
    try {
        std::forward<F>(body)();
        return std::nullopt;
    } catch (const Error& e) {
        return e;
    } catch (const std::exception& e) {
        return Error(errnum::InvalidProcedureCall, e.what());
    }
}

}  // namespace kaldu::core
