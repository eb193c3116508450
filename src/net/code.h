#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace parkour {

/// The reply of "code/draw": one activation code, scrambled with GameTools::secretKey().
struct Code {
    int32_t type = 0;
    std::string code;
};

/// Missing or null members keep their defaults; a member of the wrong type throws BadReply.
void from_json(const nlohmann::json& j, Code& r);
void to_json(nlohmann::json& j, const Code& r);

}  // namespace parkour
