// Discriminants and decisions as the page names them: a discriminant's id is its words'
// positions and its label ("2,3,4/NP:n"), so that a decision stays valid from request to
// request, whatever the grammar makes of the sentence in between.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/synthor.h"
#include "workbench/Json.h"

namespace synthor::workbench {

std::string bracketId(const api::Bracket& bracket);
// The bracket an id names; nothing when it names none.
std::optional<api::Bracket> bracketOfId(const std::string& id);

// A list of {discriminant: id, keep: true|false}; nothing, with `problem` set, when it is not.
std::optional<std::vector<api::Decision>> readDecisions(const JsonValue* list,
                                                        std::string& problem);

JsonValue decisionsJson(const std::vector<api::Decision>& decisions);
JsonValue discriminantsJson(const std::vector<api::Discriminant>& discriminants);

}  // namespace synthor::workbench
