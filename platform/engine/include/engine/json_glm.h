/*
 * Specialises the JSON library's serializer for glm types, so that get and assignment work on them
 * directly; a wrong shape throws the library's own type_error, which JsonReader::Get catches and
 * turns into a JsonFault.
 */
#pragma once

// JSON conversions of glm vectors and quaternions: vectors as arrays of numbers ([x, y, z]),
// quaternions as [x, y, z, w].

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace nlohmann {

template <glm::length_t L, typename T, glm::qualifier Q>
struct adl_serializer<glm::vec<L, T, Q>> {
    static void to_json(json& j, const glm::vec<L, T, Q>& v) {
        j = json::array();
        for (glm::length_t i = 0; i < L; ++i) j.push_back(v[i]);
    }
    static void from_json(const json& j, glm::vec<L, T, Q>& v) {
        // The array test comes first because size() also counts an object's members; a vec3 takes
        // exactly 3 elements, never 2 or 4.
        if (!j.is_array() || j.size() != static_cast<std::size_t>(L)) {
            throw json::type_error::create(302, "expected an array of " + std::to_string(L) + " numbers", &j);
        }
        for (glm::length_t i = 0; i < L; ++i) v[i] = j.at(static_cast<std::size_t>(i)).get<T>();
    }
};

template <typename T, glm::qualifier Q>
struct adl_serializer<glm::qua<T, Q>> {
    static void to_json(json& j, const glm::qua<T, Q>& q) { j = json::array({q.x, q.y, q.z, q.w}); }
    static void from_json(const json& j, glm::qua<T, Q>& q) {
        if (!j.is_array() || j.size() != 4) {
            throw json::type_error::create(302, "expected an array of 4 numbers [x, y, z, w]", &j);
        }
        // The constructor takes w first, so [0, 0, 0, 1] becomes (1, 0, 0, 0), the identity; the
        // length is not normalised.
        q = glm::qua<T, Q>(j[3].get<T>(), j[0].get<T>(), j[1].get<T>(), j[2].get<T>());
    }
};

}  // namespace nlohmann
