/*
 * Converts a code record from and to JSON, checking each member's type before reading it so that a
 * bad reply surfaces as BadReply.
 */
#include "net/code.h"

#include <nlohmann/json.hpp>

#include "net/response_infor.h"

namespace parkour {

void from_json(const nlohmann::json& j, Code& r) {
    if (!j.is_object()) throw BadReply("a code record is not an object");
    if (auto type = j.find("type"); type != j.end() && !type->is_null()) {
        // A fraction such as 3.0 is refused as well, since it is stored as a floating-point
        // number.
        if (!type->is_number_integer()) throw BadReply("\"type\" has the wrong type");
        type->get_to(r.type);
    }
    if (auto code = j.find("code"); code != j.end() && !code->is_null()) {
        if (!code->is_string()) throw BadReply("\"code\" has the wrong type");
        code->get_to(r.code);
    }
}

void to_json(nlohmann::json& j, const Code& r) {
    j = {{"type", r.type}, {"code", r.code}};
}

}  // namespace parkour
