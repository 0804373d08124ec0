/*
 * Derives world values by walking up the parent chain on each call. Only local values are stored,
 * so a moved parent shows at once in its children, and the cost grows with depth. The setters go
 * the other way and turn a world value into a local one through the parent.
 */
#include "runtime/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/scene_object.h"

namespace rt {

const Transform* Transform::ParentTransform() const
{
    SceneObject* parent = owner.parent();
    return parent ? &parent->transform() : nullptr;
}

glm::mat4 Transform::LocalToWorld() const
{
    // Applies to a point from right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    const Transform* parent = ParentTransform();
    return parent ? parent->LocalToWorld() * local : local;
}

glm::vec3 Transform::position() const
{
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world)
{
    const Transform* parent = ParentTransform();
    // Needs a parent chain without zero scales, as its matrix is inverted. For an unrotated parent
    // at x = 1 with scale 2, world x 7 becomes (7 - 1) / 2 = 3.
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const
{
    const Transform* parent = ParentTransform();
    return parent ? parent->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world)
{
    const Transform* parent = ParentTransform();
    // Undoes the parent's rotation on the left, so that rotation() gives parent * inverse(parent)
    // * world, which is world.
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const
{
    const Transform* parent = ParentTransform();
    // Multiplies axis by axis and ignores rotation, so it is approximate below a rotated parent
    // with unequal scales.
    return parent ? parent->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace rt
