/*
 * Tests capsules and oriented boxes against each other and against rays, without keeping any
 * state. A capsule is a segment from a to b with a radius, and a sphere is one whose ends
 * coincide. Overlap picks a test by the two kinds: segment distance for capsules, separating axes
 * for boxes, segment to box for a mixed pair. CastRay sends a ray to a slab test or to a capsule
 * test. Distances stay squared where they are only compared. Box axes must be orthonormal and ray
 * directions of unit length, as the formulas divide by neither.
 */
#include "physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine::shapes {

namespace {

constexpr float kEpsilon = 1e-6f;

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // A segment without length, such as a sphere's, would make the division below 0 / 0.
    if (length2 <= kEpsilon * kEpsilon) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f);
}

float Length2(glm::vec3 v) {
    return glm::dot(v, v);
}

// Closest points of two segments (the classic clamped solution of the two-parameter problem).
float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    // These limits apply to squared lengths, so a segment up to about 0.001 long counts as a
    // point. The branches that follow divide only by an a or e above the limit.
    if (a <= kEpsilon && e <= kEpsilon) return glm::dot(r, r);
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments bring denom to zero; s then starts at 0 and the clamping of t
            // below corrects it. With one segment from (0,0) to (4,0) and the other from (6,1) to
            // (9,1), s = 0 gives t = -2, so t becomes 0 and s is solved again as 24 / 16, clamped
            // to 1. The squared distance is 2² + 1² = 5.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                // Clamping t moves the point on the second segment, so the s found for the
                // unclamped t is no longer the nearest and has to be solved again.
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return Length2((p1 + d1 * s) - (p2 + d2 * t));
}

glm::vec3 ToBoxLocal(const WorldShape& box, glm::vec3 p) {
    // The transpose serves as the inverse rotation, which holds only while the axes are
    // orthonormal.
    return glm::transpose(box.axes) * (p - box.center);
}

float PointBoxDistance2(glm::vec3 local, glm::vec3 half) {
    const glm::vec3 clamped = glm::clamp(local, -half, half);
    return Length2(local - clamped);
}

// The distance from a point moving along a segment to a box is convex in the segment's
// parameter, so a ternary search finds its minimum; 40 rounds leave well under a micrometre.
float SegmentBoxDistance2(const WorldShape& box, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 la = ToBoxLocal(box, a);
    const glm::vec3 lb = ToBoxLocal(box, b);
    if (Length2(lb - la) <= kEpsilon * kEpsilon) return PointBoxDistance2(la, box.halfExtents);
    float lo = 0;
    float hi = 1;
    for (int i = 0; i < 40; ++i) {
        const float m1 = lo + (hi - lo) / 3;
        const float m2 = hi - (hi - lo) / 3;
        // On a tie a minimum lies between m1 and m2, so dropping the part below m1 cannot lose it.
        // That also covers the flat stretch of zeros where the segment runs inside the box.
        if (PointBoxDistance2(la + (lb - la) * m1, box.halfExtents) <
            PointBoxDistance2(la + (lb - la) * m2, box.halfExtents)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return PointBoxDistance2(la + (lb - la) * ((lo + hi) / 2), box.halfExtents);
}

// Separating axes of two oriented boxes: three face axes each and the nine edge crossings.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    float R[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cosine between axis i of A and axis j of B. With this table both boxes can be
            // projected on any of the axes without going back to world space.
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            absR[i][j] = std::abs(R[i][j]) + kEpsilon;  // near-parallel edges give a zero cross
        }
    }
    const glm::vec3 d = B.center - A.center;
    const float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    const glm::vec3& a = A.halfExtents;
    const glm::vec3& b = B.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        // Separated when the centres lie further apart than both reaches together. Two aligned
        // boxes of half size 1 with centres 3 apart on x give 3 > 1 + 1 (plus the tiny epsilon),
        // so there is a gap. The strict comparison lets touching boxes count as overlapping.
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            // The axis is A's edge i crossed with B's edge j. It is not normalised, because its
            // length scales both sides of the comparison alike.
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

std::optional<float> RaySphere(glm::vec3 origin, glm::vec3 direction, glm::vec3 center, float radius) {
    const glm::vec3 m = origin - center;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius * radius;
    // The origin is outside and the centre lies behind it, so the ray only moves away.
    if (c > 0 && b > 0) return std::nullopt;
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    // The smaller root is the entry; a unit direction makes the quadratic's leading factor 1. From
    // 5 in front of the centre with radius 2: b = -5, c = 21, disc = 4, so the hit is at 5 - 2 =
    // 3.
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Takes the nearest hit among the two end spheres and the cylinder wall between them. A ray
// starting inside could get a hit on an inner surface, so CastRay rules that case out first.
std::optional<float> RayCapsule(const WorldShape& capsule, const Ray& ray) {
    std::optional<float> best;
    auto consider = [&best](std::optional<float> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    consider(RaySphere(ray.origin, ray.direction, capsule.a, capsule.radius));
    consider(RaySphere(ray.origin, ray.direction, capsule.b, capsule.radius));
    const glm::vec3 axis = capsule.b - capsule.a;
    const float length = std::sqrt(Length2(axis));
    if (length > kEpsilon) {
        const glm::vec3 u = axis / length;
        const glm::vec3 m = ray.origin - capsule.a;
        // Removing the part along the axis turns the infinite cylinder into a circle, leaving a
        // quadratic in t.
        const glm::vec3 dPerp = ray.direction - u * glm::dot(ray.direction, u);
        const glm::vec3 mPerp = m - u * glm::dot(m, u);
        const float A = glm::dot(dPerp, dPerp);
        const float B = glm::dot(mPerp, dPerp);
        const float C = glm::dot(mPerp, mPerp) - capsule.radius * capsule.radius;
        const float disc = B * B - A * C;
        // A ray along the axis has no A to divide by, and from outside it can enter only through
        // an end sphere.
        if (A > kEpsilon && disc >= 0) {
            const float t = (-B - std::sqrt(disc)) / A;
            const float h = glm::dot(m + ray.direction * t, u);
            // The wall exists only between the two ends; a hit beyond them belongs to a sphere or
            // to nothing.
            if (t >= 0 && h >= 0 && h <= length) consider(t);
        }
    }
    return best;
}

std::optional<RayEntry> RayBox(const WorldShape& box, const Ray& ray, float maxDistance) {
    const glm::vec3 o = ToBoxLocal(box, ray.origin);
    const glm::vec3 d = glm::transpose(box.axes) * ray.direction;
    float tNear = -1e30f;
    float tFar = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, otherwise they set no limit.
        if (std::abs(d[i]) < kEpsilon) {
            if (o[i] < -h || o[i] > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - o[i]) / d[i];
        float t2 = (h - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box only after entering all three slabs, so the last one entered
        // gives the distance and the face for the normal.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    // A negative tNear means that the ray starts inside the box or has it behind.
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return std::nullopt;
    const float sign = d[axis] > 0 ? -1.0f : 1.0f;
    return RayEntry{tNear, box.axes[axis] * sign};
}

}  // namespace

WorldShape Sphere(glm::vec3 center, float radius) {
    WorldShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    // With a equal to b, the sphere goes through the capsule tests, which handle segments of zero
    // length.
    shape.center = shape.a = shape.b = center;
    shape.radius = radius;
    return shape;
}

Bounds BoundsOf(const WorldShape& shape) {
    if (shape.kind == WorldShape::Kind::Capsule) {
        const glm::vec3 r(shape.radius);
        return {glm::min(shape.a, shape.b) - r, glm::max(shape.a, shape.b) + r};
    }
    const glm::vec3 extent = BoxExtent(shape);
    return {shape.center - extent, shape.center + extent};
}

glm::vec3 BoxExtent(const WorldShape& box) {
    glm::vec3 extent(0);
    // The furthest corner takes each axis with the sign that helps, hence the absolute values. A
    // box of half size 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    for (int j = 0; j < 3; ++j) extent += glm::abs(box.axes[j]) * box.halfExtents[j];
    return extent;
}

bool Overlap(const WorldShape& first, const WorldShape& second) {
    using Kind = WorldShape::Kind;
    if (first.kind == Kind::Capsule && second.kind == Kind::Capsule) {
        const float reach = first.radius + second.radius;
        return SegmentSegmentDistance2(first.a, first.b, second.a, second.b) <= reach * reach;
    }
    if (first.kind == Kind::Box && second.kind == Kind::Box) return BoxBox(first, second);
    // One of each kind is left here, so the arguments may come in either order.
    const WorldShape& capsule = first.kind == Kind::Capsule ? first : second;
    const WorldShape& box = first.kind == Kind::Box ? first : second;
    return SegmentBoxDistance2(box, capsule.a, capsule.b) <= capsule.radius * capsule.radius;
}

std::optional<RayEntry> CastRay(const WorldShape& shape, const Ray& ray, float maxDistance) {
    if (shape.kind == WorldShape::Kind::Box) return RayBox(shape, ray, maxDistance);
    // The sphere tests clamp to 0 from inside; a ray that starts inside the capsule is no hit.
    const glm::vec3 nearest = ClosestOnSegment(shape.a, shape.b, ray.origin);
    if (Length2(ray.origin - nearest) <= shape.radius * shape.radius) return std::nullopt;
    const auto t = RayCapsule(shape, ray);
    if (!t || *t > maxDistance) return std::nullopt;
    const glm::vec3 point = ray.At(*t);
    const glm::vec3 out = point - ClosestOnSegment(shape.a, shape.b, point);
    const float length = std::sqrt(Length2(out));
    // With a radius near zero the hit lies on the axis itself and gives no outward direction, so
    // the normal faces back along the ray.
    return RayEntry{*t, length > kEpsilon ? out / length : -ray.direction};
}

}  // namespace engine::shapes
