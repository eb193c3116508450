#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace parkour {

/// A reply that is JSON but not the envelope or record it should be.
class BadReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The outcome part of every server reply. `code` and `msg` are only logged.
struct Status {
    static constexpr bool OK = true;
    static constexpr bool ERROR = false;

    int32_t code = 0;
    std::string msg;
    bool success = false;
};

/// Missing or null members keep their defaults; a member of the wrong type throws BadReply.
void from_json(const nlohmann::json& j, Status& status);
void to_json(nlohmann::json& j, const Status& status);

/// The server's envelope around one payload record (which may itself be a list).
template <class T>
struct ResponseInfor {
    Status status;
    T enity{};
};

/// The envelope around a list of records.
template <class T>
struct ResponseInforList {
    Status status;
    std::vector<T> enity;
};

}  // namespace parkour
