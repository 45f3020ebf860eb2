#pragma once
// Emission domains: the shapes a new particle's position is drawn from. Every draw is one step
// of the generator passed in, so a domain adds no randomness of its own (the blob's containment
// test excepted, which asks the C library).
#include "PSRandom.h"
#include "matrix4.h"
#include "vector3d.h"

namespace zad
{
namespace ps
{

typedef core::vector3d<f32> pVec;

class PDomain
{
public:
	virtual bool within(const pVec& point) const = 0;
	virtual pVec generate(PSRandom& random) const = 0;
	virtual void transform(const core::CMatrix4<f32>& m) = 0;
	virtual f32 size() const = 0;
	virtual int getType() const = 0;
	//! A new domain of the same class; the caller owns it.
	virtual PDomain* copy() const = 0;
	virtual ~PDomain() {}
};

enum E_PDOMAIN_TYPE
{
	EPDT_BOX = 0,
	EPDT_SPHERE = 1,
	EPDT_CYLINDER = 2,
	EPDT_POINT = 3,
	EPDT_LINE = 4,
	EPDT_CONE = 5,
	EPDT_BLOB = 6
};

class PDPoint : public PDomain
{
public:
	explicit PDPoint(const pVec& p) : point(p) {}
	bool within(const pVec& q) const override;
	pVec generate(PSRandom&) const override { return point; }
	//! Only the translation moves a point; repeated calls accumulate.
	void transform(const core::CMatrix4<f32>& m) override { point += m.getTranslation(); }
	f32 size() const override { return 1.0f; }
	int getType() const override { return EPDT_POINT; }
	PDomain* copy() const override;

	pVec point;
};

class PDLine : public PDomain
{
public:
	PDLine(const pVec& end0, const pVec& end1);
	bool within(const pVec& q) const override;
	pVec generate(PSRandom& random) const override;
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return length; }
	int getType() const override { return EPDT_LINE; }
	PDomain* copy() const override;

	pVec origin, segment, direction;
	f32 length;
};

class PDBox : public PDomain
{
public:
	PDBox(const pVec& corner0, const pVec& corner1);
	PDBox(f32 sizeX, f32 sizeY, f32 sizeZ);
	bool within(const pVec& q) const override;
	pVec generate(PSRandom& random) const override;
	//! Rebuilds the centred corners from the sizes first, so repeated calls do not drift.
	void transform(const core::CMatrix4<f32>& m) override;
	//! The sum of the three extents, not their product.
	f32 size() const override { return measure; }
	int getType() const override { return EPDT_BOX; }
	PDomain* copy() const override;

	pVec minCorner, maxCorner, extent;
	f32 measure;
	//! The three sizes of the size constructor; the corner constructor derives them from the
	//! extent so that transform centres such a box too.
	pVec dimensions;
};

//! Fields shared by the cylinder and the cone: an axis from the apex with an orthonormal frame.
struct PDAxisFrame
{
	pVec apex, axis, frameU, frameV;
	f32 outerRadius, innerRadius, outerRadiusSq, innerRadiusSq, radiusSpan, invAxisLengthSq, volume;

	void setRadii(f32 radius0, f32 radius1);
	//! invAxisLengthSq and the frame of the current axis.
	void buildFrame();
	//! Squared distance from the axis and the fraction t along it of the point q.
	f32 radialDistanceSq(const pVec& q, f32& t) const;
	//! Draws along the axis, the angle, then the radius; scales the radial part by the axial draw
	//! when cone is true.
	pVec generatePoint(PSRandom& random, bool cone) const;
};

class PDCylinder : public PDomain, public PDAxisFrame
{
public:
	PDCylinder(const pVec& end0, const pVec& end1, f32 radius0, f32 radius1);
	//! Axis along y through the origin, centred on it.
	PDCylinder(f32 height, f32 radius);
	bool within(const pVec& q) const override;
	pVec generate(PSRandom& random) const override { return generatePoint(random, false); }
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return volume; }
	int getType() const override { return EPDT_CYLINDER; }
	PDomain* copy() const override;

	f32 height;
	bool isShell;
};

class PDCone : public PDomain, public PDAxisFrame
{
public:
	PDCone(const pVec& apex, const pVec& baseCenter, f32 radius0, f32 radius1);
	bool within(const pVec& q) const override;
	pVec generate(PSRandom& random) const override { return generatePoint(random, true); }
	void transform(const core::CMatrix4<f32>&) override {}
	f32 size() const override { return volume; }
	int getType() const override { return EPDT_CONE; }
	PDomain* copy() const override;

	bool isShell;
};

class PDSphere : public PDomain
{
public:
	PDSphere(const pVec& center, f32 radius0, f32 radius1);
	bool within(const pVec& q) const override;
	//! Rejection-samples a direction in the unit ball, then a radius uniform between the radii
	//! (so not uniform in volume).
	pVec generate(PSRandom& random) const override;
	//! The centre becomes the matrix's translation; radii are not scaled.
	void transform(const core::CMatrix4<f32>& m) override { center = m.getTranslation(); }
	f32 size() const override { return volume; }
	int getType() const override { return EPDT_SPHERE; }
	PDomain* copy() const override;

	pVec center;
	f32 outerRadius, innerRadius, outerRadiusSq, innerRadiusSq, radiusSpan, volume;
	bool isShell;
};

class PDBlob : public PDomain
{
public:
	PDBlob(const pVec& center, f32 deviation);
	//! Random: compares the Gaussian density with a draw of the C library's rand().
	bool within(const pVec& q) const override;
	//! Normal deviates by the polar (Marsaglia) method.
	pVec generate(PSRandom& random) const override;
	void transform(const core::CMatrix4<f32>& m) override { center = m.getTranslation(); }
	f32 size() const override { return 1.0f; }
	int getType() const override { return EPDT_BLOB; }
	PDomain* copy() const override;

	pVec center;
	f32 deviation, expScale, peakScale;
};

} // namespace ps
} // namespace zad
