// Node matrices and quaternions against glm, converted explicitly element by element.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "CEmptySceneNode.h"
#include "CAttributes.h"

using namespace zad;

namespace
{
//! The engine maps p'[i] = sum_j M[i + 4j] p_j: row i, column j, which is glm's m[j][i].
void expectMatrixNear(const core::matrix4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
	// For example, the x translation at index 12 (i = 0, j = 3) is compared with glm's m[3][0].
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j)
			EXPECT_NEAR(actual[i + 4 * j], expected[j][i], tolerance) << "row " << i << " column " << j;
}

glm::quat toGlm(const core::quaternion& q)
{
	// glm's constructor takes w first. The engine's takes x, y, z, then w, as fromGlm shows.
	return glm::quat(q.W, q.X, q.Y, q.Z);
}

core::quaternion fromGlm(const glm::quat& q)
{
	return core::quaternion(q.x, q.y, q.z, q.w);
}

//! The node's local matrix built independently: scale, then the engine's rotation (the
//! transpose of glm's matrix of the same quaternion), then the translation.
glm::mat4 expectedRelative(const glm::quat& q, const glm::vec3& scale, const glm::vec3& position)
{
	const glm::mat4 rotation(glm::transpose(glm::mat3_cast(q)));
	// Applied to a column vector, the product works right to left: scale first, then rotation,
	// then translation.
	return glm::translate(glm::mat4(1.0f), position) * rotation * glm::scale(glm::mat4(1.0f), scale);
}

struct TransformCase
{
	// A rotation of angleDegrees about axis, which is normalized before use. The cases mix a zero
	// angle, negative angles, a non-unit axis and non-uniform scales.
	float angleDegrees;
	glm::vec3 axis;
	glm::vec3 scale;
	glm::vec3 position;
};

const TransformCase kTransforms[] = {
	{0.0f, {0, 1, 0}, {1, 1, 1}, {1, 2, 3}},
	{90.0f, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}},
	{30.0f, {1, 0, 0}, {2, 2, 2}, {-5, 0.5f, 7}},
	{135.0f, {0.3f, -0.8f, 0.5f}, {1, 3, 0.5f}, {10, -20, 30}},
	{-60.0f, {0, 0, 1}, {0.25f, 1, 4}, {0, 100, 0}},
};
} // namespace

TEST(SceneNodeTransform, RelativeMatrixMatchesGlm)
{
	for (const TransformCase& c : kTransforms)
	{
		const glm::quat q = glm::angleAxis(glm::radians(c.angleDegrees), glm::normalize(c.axis));
		scene::CEmptySceneNode node(1);
		node.setRotation(fromGlm(q));
		node.setScale(core::vector3df(c.scale.x, c.scale.y, c.scale.z));
		node.setPosition(core::vector3df(c.position.x, c.position.y, c.position.z));
		expectMatrixNear(node.getRelativeTransformation(), expectedRelative(q, c.scale, c.position));
	}
}

TEST(SceneNodeTransform, NewNodeMatrixIsIdentityWithTranslationAndNoIdentityFlag)
{
	scene::CEmptySceneNode node(1);
	node.setPosition(core::vector3df(1, 2, 3));
	const core::matrix4& m = node.getRelativeTransformation();
	// Setting a position clears the matrix's identity flag even though the 3x3 part stays the
	// identity.
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
	// The translation sits in elements 12, 13 and 14, the layout expectMatrixNear reads as column
	// 3.
	const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(expected[i], m[i]) << i;
}

TEST(SceneNodeTransform, ChildAbsoluteIsParentTimesChildAsGlmComputesIt)
{
	const glm::quat qp = glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 1, 0)));
	const glm::quat qc = glm::angleAxis(glm::radians(-75.0f), glm::vec3(0, 0, 1));
	scene::CEmptySceneNode* parent = new scene::CEmptySceneNode(1);
	scene::CEmptySceneNode* child = new scene::CEmptySceneNode(2);
	parent->addChild(child);
	parent->setRotation(fromGlm(qp));
	parent->setScale(core::vector3df(2, 1, 0.5f));
	parent->setPosition(core::vector3df(4, 5, 6));
	child->setRotation(fromGlm(qc));
	child->setPosition(core::vector3df(-1, 0, 2));
	// Animating the parent updates the absolute transformations of both nodes, which the checks
	// below rely on.
	parent->OnAnimate(0);

	const glm::mat4 expected = expectedRelative(qp, {2, 1, 0.5f}, {4, 5, 6}) * expectedRelative(qc, {1, 1, 1}, {-1, 0, 2});
	expectMatrixNear(child->getAbsoluteTransformation(), expected, 1e-4f);
	// The child's world position is its absolute matrix applied to the local origin, the matrix's
	// last column.
	const glm::vec4 world = expected * glm::vec4(0, 0, 0, 1);
	EXPECT_NEAR(world.x, child->getAbsolutePosition().X, 1e-4f);
	EXPECT_NEAR(world.y, child->getAbsolutePosition().Y, 1e-4f);
	EXPECT_NEAR(world.z, child->getAbsolutePosition().Z, 1e-4f);
	child->drop();
	parent->drop();
}

TEST(SceneNodeTransform, SetRelativeTransformationRoundTripsTheMatrix)
{
	for (const TransformCase& c : kTransforms)
	{
		const glm::quat q = glm::angleAxis(glm::radians(c.angleDegrees), glm::normalize(c.axis));
		const glm::mat4 source = expectedRelative(q, {1, 1, 1}, c.position);
		core::matrix4 m;
		// The glm matrix is copied in by the same index mapping expectMatrixNear uses: engine
		// element i + 4j from glm m[j][i].
		for (int i = 0; i < 4; ++i)
			for (int j = 0; j < 4; ++j)
				m[i + 4 * j] = source[j][i];
		scene::CEmptySceneNode node(1);
		node.setRelativeTransformation(m);
		expectMatrixNear(node.getRelativeTransformation(), source);
		// The same rotation comes back, up to the sign of the quaternion.
		const glm::quat back = toGlm(node.getRotation());
		// q and -q stand for the same rotation, so only the size of their dot product is checked.
		EXPECT_NEAR(1.0f, std::fabs(glm::dot(back, q)), 1e-5f);
		EXPECT_NEAR(1.0f, node.getScale().X, 1e-5f);
	}
}

TEST(SceneNodeTransform, TransformedBoxHoldsEveryTransformedCorner)
{
	const glm::quat q = glm::angleAxis(glm::radians(33.0f), glm::normalize(glm::vec3(0.2f, 1, -0.4f)));
	scene::CEmptySceneNode node(1);
	node.setRotation(fromGlm(q));
	node.setScale(core::vector3df(3, 1, 2));
	node.setPosition(core::vector3df(10, 0, -4));
	// Computes the absolute transformation that the transformed box is derived from.
	node.updateAbsolutePosition(false);
	const core::aabbox3df& box = node.getTransformedBoundingBox();

	const glm::mat4 m = expectedRelative(q, {3, 1, 2}, {10, 0, -4});
	glm::vec3 lo(1e9f), hi(-1e9f);
	for (int corner = 0; corner < 8; ++corner)
	{
		// The expected box treats the node's local box as the cube from -1 to 1 on each axis. Each
		// bit of corner picks one sign.
		const glm::vec4 p = m * glm::vec4(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1, 1);
		lo = glm::min(lo, glm::vec3(p));
		hi = glm::max(hi, glm::vec3(p));
	}
	EXPECT_NEAR(lo.x, box.MinEdge.X, 1e-4f);
	EXPECT_NEAR(lo.y, box.MinEdge.Y, 1e-4f);
	EXPECT_NEAR(lo.z, box.MinEdge.Z, 1e-4f);
	EXPECT_NEAR(hi.x, box.MaxEdge.X, 1e-4f);
	EXPECT_NEAR(hi.y, box.MaxEdge.Y, 1e-4f);
	EXPECT_NEAR(hi.z, box.MaxEdge.Z, 1e-4f);
}

TEST(SceneNodeTransform, AnimatedRotationIsRebuiltOnEveryRequest)
{
	scene::CEmptySceneNode node(1);
	// The first call builds and caches the matrix, so the next call has to rebuild it because of
	// the animation flag.
	node.getRelativeTransformation();
	node.setIsAnimated(scene::ESNAF_ROTATION, true);
	// An animator writes straight into the stored rotation, without a setter.
	const glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
	// Writes through the const reference with no setter involved, so only the animated flag can
	// make the change visible.
	const_cast<core::quaternion&>(node.getRotation()) = fromGlm(q);
	expectMatrixNear(node.getRelativeTransformation(), expectedRelative(q, {1, 1, 1}, {0, 0, 0}));
}

TEST(SceneNodeTransform, UnanimatedNodeKeepsItsCacheUntilASetterRuns)
{
	scene::CEmptySceneNode node(1);
	node.getRelativeTransformation();
	// (0, 1, 0, 0) is a half turn about Y, which would make element 0 equal -1 if the matrix were
	// rebuilt.
	const_cast<core::quaternion&>(node.getRotation()) = core::quaternion(0, 1, 0, 0);
	EXPECT_EQ(1.0f, node.getRelativeTransformation()[0]) << "no change bit: the cache stays";
	node.setPosition(core::vector3df(7, 0, 0));
	// Only the translation is refreshed for a position change.
	EXPECT_EQ(1.0f, node.getRelativeTransformation()[0]);
	// The new translation appears while the cached rotation part stays as it was.
	EXPECT_EQ(7.0f, node.getRelativeTransformation()[12]);
}

TEST(SceneNodeTransform, EulerDegreeRotationAttributeGivesGlmQuaternion)
{
	const core::vector3df degrees[] = {{0, 90, 0}, {30, 0, 0}, {10, 20, 30}, {-45, 120, 5}};
	for (const core::vector3df& d : degrees)
	{
		io::CAttributes in;
		in.addVector3d("Rotation", d);
		in.addVector3d("Scale", core::vector3df(1, 1, 1));
		scene::CEmptySceneNode node(1);
		node.deserializeAttributes(&in);
		// The expected quaternion is built by glm from the same angles in radians. The attribute
		// holds them in degrees.
		const glm::quat expected(glm::vec3(glm::radians(d.X), glm::radians(d.Y), glm::radians(d.Z)));
		EXPECT_NEAR(expected.x, node.getRotation().X, 1e-5f);
		EXPECT_NEAR(expected.y, node.getRotation().Y, 1e-5f);
		EXPECT_NEAR(expected.z, node.getRotation().Z, 1e-5f);
		EXPECT_NEAR(expected.w, node.getRotation().W, 1e-5f);
	}
}
