// A JSON string literal for the state the save managers publish to dumps.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/text.h"

namespace Save {

inline std::string JsonString(std::string_view s) { return eng::text::JsonQuote(s); }

}  // namespace Save
