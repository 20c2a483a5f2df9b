#pragma once
// How the game writes a whole number the player reads (scores, targets,
// star counts, prices): digits grouped in threes by the language's
// separator, so "225,335" reads at a glance and a large target does not
// have to shrink to fit its pill.
#include <cstdint>
#include <string>

#include "services/Language.h"

namespace gemfall {

// `value` with its thousands grouped as `language` writes them; a minus sign
// (U+002D, which every label font has) before a negative one.
std::string NumberText(std::int64_t value, LANGUAGE_TYPE language);
// The same in the current language (Language::Instance()).
std::string NumberText(std::int64_t value);

}  // namespace gemfall
