// The workbench's HTTP server: the page, the API under /api/, and the guards in front of them.
#pragma once

#include "workbench/Api.h"
#include "workbench/Settings.h"

namespace synthor::workbench {

// Serves until SIGINT or SIGTERM. Returns the program's exit status.
int serve(const Settings& settings, Api& api);

}  // namespace synthor::workbench
