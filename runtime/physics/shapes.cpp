/*
 * Places boxes in the world and answers overlap and containment questions about boxes, spheres and
 * circles. MakeWorldBox and MakeWorldBox2D split each matrix column into a unit direction and a
 * half-extent, the form that the tests rely on. Box pairs are tested by searching for a separating
 * axis, and round shapes by comparing squared distances, which needs no square root.
 */
#include "runtime/physics/shapes.h"

#include <cmath>

namespace rt {
namespace {

// Keeps nearly parallel axes of the box test from reporting a separation that is not there.
constexpr float kEpsilon = 1e-6f;

// Splits a matrix column into direction and length, and moves the length into the half-extent:
// size 3 on a column of length 2 gives 1.5 * 2 = 3. A negative size counts as positive.
template <int N>
void Axis(const glm::vec<N, float>& column, float size, glm::vec<N, float>& unit, float& half)
{
    const float length = glm::length(column);
    // A column scaled to zero has no direction; a zero axis avoids dividing by zero and adds
    // nothing to later projections.
    unit = length > 0.0f ? column / length : glm::vec<N, float>(0.0f);
    half = std::abs(size) * 0.5f * length;
}

template <class Box, class Point>
Point ClosestPoint(const Box& box, const Point& point)
{
    const Point d = point - box.center;
    Point result = box.center;
    for (std::size_t i = 0; i < box.axes.size(); ++i) {
        const float e = box.halfExtents[static_cast<glm::length_t>(i)];
        // Each axis adds the point's offset along it, cut off at the box's face: with half-extent
        // 1, an offset of 3 becomes 1 and an offset of 0.4 stays.
        result += glm::clamp(glm::dot(d, box.axes[i]), -e, e) * box.axes[i];
    }
    return result;
}

}  // namespace

WorldBox MakeWorldBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size)
{
    WorldBox box;
    box.center = glm::vec3(localToWorld * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) Axis<3>(glm::vec3(localToWorld[i]), size[i], box.axes[static_cast<std::size_t>(i)], box.halfExtents[i]);
    return box;
}

WorldBox2D MakeWorldBox2D(const glm::mat4& localToWorld, const glm::vec2& offset, const glm::vec2& size)
{
    WorldBox2D box;
    box.center = glm::vec2(localToWorld * glm::vec4(offset, 0.0f, 1.0f));
    // Only the xy part of each column counts, so a box tilted out of the plane narrows: a width of
    // 2 turned 60 degrees about y leaves a half-extent of 0.5.
    for (int i = 0; i < 2; ++i) Axis<2>(glm::vec2(localToWorld[i]), size[i], box.axes[static_cast<std::size_t>(i)], box.halfExtents[i]);
    return box;
}

// Separating axes of two oriented boxes (the face normals of each and their cross products).
bool Overlaps(const WorldBox& a, const WorldBox& b)
{
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Projects b's axes onto a's, so the tests below can work in a's frame without
            // building any axis in world space.
            r[i][j] = glm::dot(a.axes[static_cast<std::size_t>(i)], b.axes[static_cast<std::size_t>(j)]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        // The reach of b along a's axis i. Two aligned boxes with half-extents 0.5 and centres 1.1
        // apart along x are separate, since 1.1 exceeds 0.5 + 0.5 by more than the added epsilon.
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    // Boxes crossing edge to edge can be apart although no face normal shows it, hence the nine
    // cross products. The products are not normalized, which is fine because both sides of the
    // comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlaps(const WorldSphere& a, const WorldBox& b)
{
    const glm::vec3 q = ClosestPoint(b, a.center);
    return glm::dot(q - a.center, q - a.center) <= a.radius * a.radius;
}

bool Overlaps(const WorldBox& a, const WorldSphere& b) { return Overlaps(b, a); }

bool Overlaps(const WorldSphere& a, const WorldSphere& b)
{
    const float reach = a.radius + b.radius;
    return glm::dot(a.center - b.center, a.center - b.center) <= reach * reach;
}

bool Overlaps(const WorldBox2D& a, const WorldBox2D& b)
{
    const glm::vec2 d = b.center - a.center;
    // In 2D the four edge directions are enough. For each one, the half-extents of both boxes are
    // projected onto it and summed, then compared with the distance between the centres.
    for (const WorldBox2D* box : {&a, &b}) {
        for (const glm::vec2& axis : box->axes) {
            float reach = 0.0f;
            for (const WorldBox2D* other : {&a, &b})
                for (int i = 0; i < 2; ++i)
                    reach += other->halfExtents[i] * std::abs(glm::dot(other->axes[static_cast<std::size_t>(i)], axis));
            if (std::abs(glm::dot(d, axis)) > reach + kEpsilon) return false;
        }
    }
    return true;
}

bool Overlaps(const WorldCircle& a, const WorldBox2D& b)
{
    const glm::vec2 q = ClosestPoint(b, a.center);
    return glm::dot(q - a.center, q - a.center) <= a.radius * a.radius;
}

bool Overlaps(const WorldBox2D& a, const WorldCircle& b) { return Overlaps(b, a); }

bool Overlaps(const WorldCircle& a, const WorldCircle& b)
{
    const float reach = a.radius + b.radius;
    return glm::dot(a.center - b.center, a.center - b.center) <= reach * reach;
}

// The half-diagonal reaches the corners: half-extents (2, 3, 6) give a radius of 7.
WorldSphere Enclosing(const WorldBox& box) { return {box.center, glm::length(box.halfExtents)}; }
WorldSphere Enclosing(const WorldSphere& sphere) { return sphere; }
WorldCircle Enclosing(const WorldBox2D& box) { return {box.center, glm::length(box.halfExtents)}; }
WorldCircle Enclosing(const WorldCircle& circle) { return circle; }

bool Contains(const WorldBox2D& box, glm::vec2 point)
{
    const glm::vec2 d = point - box.center;
    // The small margin keeps rounding from excluding points on the edge.
    return std::abs(glm::dot(d, box.axes[0])) <= box.halfExtents.x + kEpsilon &&
           std::abs(glm::dot(d, box.axes[1])) <= box.halfExtents.y + kEpsilon;
}

bool Contains(const WorldCircle& circle, glm::vec2 point)
{
    return glm::dot(point - circle.center, point - circle.center) <= circle.radius * circle.radius;
}

}  // namespace rt
