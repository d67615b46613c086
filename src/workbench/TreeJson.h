// Trees of the library's read-only view as JSON values, in the shape of the JSON tree format.
#pragma once

#include <vector>

#include "api/synthor.h"
#include "workbench/Json.h"

namespace synthor::workbench {

JsonValue readingJson(const api::Reading& reading);

// A node and everything under it; walked with a stack, so a deep tree costs no call depth.
JsonValue treeJson(const api::Tree& root);

}  // namespace synthor::workbench
