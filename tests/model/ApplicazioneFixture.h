// A data root for the application object: the data folder and c:\windows,
// the configuration and terminal templates in place, Configurazione.mdb made
// from its template and open as db_, and the shell double installed. A test
// fixture calls SetUp first and then adds its own rows.
#pragma once

#include "core/Globals.h"
#include "core/Shell.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <memory>

namespace kaldu::model {

class ApplicazioneTest : public kaldu::test::TempRootTest {
protected:
    static constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

    void SetUp() override {
        core::ResetGlobals();
        root_.makeFolder("C:\\VORSEP\\KALDU2000");
        root_.makeFolder("c:\\windows");
        storage::EnsureTemplate("configurazione");
        storage::EnsureTemplate("terminal");
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfig));
        db_ = storage::Database::open(platform::resolvePath(kConfig));
    }
    void TearDown() override {
        core::ResetGlobals();
        db_.reset();
    }

    std::shared_ptr<storage::Database> db_;
    core::ShellDiProva shell_;
    core::ScopedShell scoped_{shell_};
};

}  // namespace kaldu::model
