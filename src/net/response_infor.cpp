#include "net/response_infor.h"

#include <nlohmann/json.hpp>

namespace parkour {

namespace {

template <class Field>
void ReadMember(const nlohmann::json& j, const char* name, Field& field, bool (nlohmann::json::*isType)() const) {
    auto found = j.find(name);
    if (found == j.end() || found->is_null()) return;
    // The JSON reader would turn true into 1 or 1.5 into 1; a reply like that is not ours.
    if (!((*found).*isType)()) throw BadReply(std::string("\"") + name + "\" has the wrong type");
    found->get_to(field);
}

}  // namespace

void from_json(const nlohmann::json& j, Status& status) {
    if (!j.is_object()) throw BadReply("\"status\" is not an object");
    ReadMember(j, "code", status.code, &nlohmann::json::is_number_integer);
    ReadMember(j, "msg", status.msg, &nlohmann::json::is_string);
    ReadMember(j, "success", status.success, &nlohmann::json::is_boolean);
}

void to_json(nlohmann::json& j, const Status& status) {
    j = {{"code", status.code}, {"msg", status.msg}, {"success", status.success}};
}

}  // namespace parkour
