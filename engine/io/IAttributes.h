#pragma once
// An ordered list of named, typed values with an XML form. Names need not be unique: every
// operation by name acts on the first attribute with exactly that name (case-sensitive), and
// a set by name appends a new attribute when none has it. A getter for a missing name or an
// index outside the list gives the default of its kind; a setter by index outside the list
// does nothing.
#include "EAttributes.h"
#include "IReferenceCounted.h"
#include "IXMLReader.h"
#include "IXMLWriter.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "line2d.h"
#include "line3d.h"
#include "matrix4.h"
#include "plane3d.h"
#include "position2d.h"
#include "quaternion.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector3d.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{
class IAttributes : public virtual IReferenceCounted
{
public:
	virtual u32 getAttributeCount() const = 0;
	//! Null when the index is outside the list.
	virtual const c8* getAttributeName(s32 index) = 0;
	//! EAT_UNKNOWN when no attribute matches.
	virtual E_ATTRIBUTE_VALUE_TYPE getAttributeType(const c8* attributeName) = 0;
	virtual E_ATTRIBUTE_VALUE_TYPE getAttributeType(s32 index) = 0;
	//! "unknown" when no attribute matches.
	virtual const wchar_t* getAttributeTypeString(const c8* attributeName) = 0;
	virtual const wchar_t* getAttributeTypeString(s32 index) = 0;
	virtual bool existsAttribute(const c8* attributeName) = 0;
	//! -1 when no attribute has the name.
	virtual s32 findAttribute(const c8* attributeName) = 0;
	virtual void clear() = 0;
	//! Empties the set, then reads the attributes up to the end of the element named
	//! elementName ("attributes" when null). With readCurrentElementOnly the reader must
	//! stand on that element. False for a null reader or when the reader stands elsewhere.
	virtual bool read(IXMLReader* reader, bool readCurrentElementOnly = false,
		const wchar_t* elementName = nullptr) = 0;
	//! Writes the set as one element (elementName, "attributes" when null) holding one
	//! empty element per attribute. False for a null writer.
	virtual bool write(IXMLWriter* writer, bool writeXMLHeader = false,
		const wchar_t* elementName = nullptr) = 0;

	// int
	virtual void addInt(const c8* attributeName, s32 value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, s32 value) = 0;
	virtual s32 getAttributeAsInt(const c8* attributeName) = 0;
	virtual s32 getAttributeAsInt(s32 index) = 0;
	virtual void setAttribute(s32 index, s32 value) = 0;

	// float
	virtual void addFloat(const c8* attributeName, f32 value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, f32 value) = 0;
	virtual f32 getAttributeAsFloat(const c8* attributeName) = 0;
	virtual f32 getAttributeAsFloat(s32 index) = 0;
	virtual void setAttribute(s32 index, f32 value) = 0;

	// string; a null text set by name removes the first attribute of that name
	virtual void addString(const c8* attributeName, const c8* value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, const c8* value) = 0;
	virtual core::stringc getAttributeAsString(const c8* attributeName) = 0;
	//! Copies the text into target, cut to fit targetSize characters with the terminator;
	//! the empty text when no attribute has the name.
	virtual void getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) = 0;
	virtual core::stringc getAttributeAsString(s32 index) = 0;
	virtual void setAttribute(s32 index, const c8* value) = 0;
	virtual void addString(const c8* attributeName, const wchar_t* value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, const wchar_t* value) = 0;
	virtual core::stringw getAttributeAsStringW(const c8* attributeName) = 0;
	virtual void getAttributeAsStringW(const c8* attributeName, wchar_t* target, u32 targetSize) = 0;
	virtual core::stringw getAttributeAsStringW(s32 index) = 0;
	virtual void setAttribute(s32 index, const wchar_t* value) = 0;

	// binary data, held as hexadecimal text
	virtual void addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes) = 0;
	//! Fills maxSizeInBytes bytes of outData; left as it was when the attribute is missing.
	virtual void getAttributeAsBinaryData(const c8* attributeName, void* outData,
		s32 maxSizeInBytes) = 0;
	virtual void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) = 0;
	virtual void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) = 0;

	// array of wide strings
	virtual void addArray(const c8* attributeName, const core::array<core::stringw>& value,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, const core::array<core::stringw>& value) = 0;
	virtual core::array<core::stringw> getAttributeAsArray(const c8* attributeName) = 0;
	virtual core::array<core::stringw> getAttributeAsArray(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::array<core::stringw>& value) = 0;

	// bool
	virtual void addBool(const c8* attributeName, bool value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, bool value) = 0;
	virtual bool getAttributeAsBool(const c8* attributeName) = 0;
	virtual bool getAttributeAsBool(s32 index) = 0;
	virtual void setAttribute(s32 index, bool value) = 0;

	// enumeration; literal lists are texts ended by a null entry
	virtual void addEnum(const c8* attributeName, const c8* enumValue,
		const c8* const* enumerationLiterals, bool readOnly = false) = 0;
	//! The literal at position enumValue of the list.
	virtual void addEnum(const c8* attributeName, s32 enumValue,
		const c8* const* enumerationLiterals, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, const c8* enumValue,
		const c8* const* enumerationLiterals) = 0;
	//! The current literal; null when the attribute is missing.
	virtual const c8* getAttributeAsEnumeration(const c8* attributeName) = 0;
	//! Position of the current literal in the caller's list (exact comparison); -1 when the
	//! attribute, the list or the literal is missing.
	virtual s32 getAttributeAsEnumeration(const c8* attributeName,
		const c8* const* enumerationLiteralsToUse) = 0;
	virtual s32 getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) = 0;
	virtual const c8* getAttributeAsEnumeration(s32 index) = 0;
	virtual void getAttributeEnumerationLiteralsOfEnumeration(const c8* attributeName,
		core::array<core::stringc>& outLiterals) = 0;
	virtual void getAttributeEnumerationLiteralsOfEnumeration(s32 index,
		core::array<core::stringc>& outLiterals) = 0;
	virtual void setAttribute(s32 index, const c8* enumValue,
		const c8* const* enumerationLiterals) = 0;

	// colour
	virtual void addColor(const c8* attributeName, video::SColor value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, video::SColor value) = 0;
	virtual video::SColor getAttributeAsColor(const c8* attributeName) = 0;
	virtual video::SColor getAttributeAsColor(s32 index) = 0;
	virtual void setAttribute(s32 index, video::SColor value) = 0;

	// float colour
	virtual void addColorf(const c8* attributeName, video::SColorf value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, video::SColorf value) = 0;
	virtual video::SColorf getAttributeAsColorf(const c8* attributeName) = 0;
	virtual video::SColorf getAttributeAsColorf(s32 index) = 0;
	virtual void setAttribute(s32 index, video::SColorf value) = 0;

	// 3-D vector
	virtual void addVector3d(const c8* attributeName, core::vector3df value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::vector3df value) = 0;
	virtual core::vector3df getAttributeAsVector3d(const c8* attributeName) = 0;
	virtual core::vector3df getAttributeAsVector3d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::vector3df value) = 0;

	// 2-D position
	virtual void addPosition2d(const c8* attributeName, core::position2di value,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::position2di value) = 0;
	virtual core::position2di getAttributeAsPosition2d(const c8* attributeName) = 0;
	virtual core::position2di getAttributeAsPosition2d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::position2di value) = 0;

	// rectangle
	virtual void addRect(const c8* attributeName, core::recti value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::recti value) = 0;
	virtual core::recti getAttributeAsRect(const c8* attributeName) = 0;
	virtual core::recti getAttributeAsRect(s32 index) = 0;
	virtual void setAttribute(s32 index, core::recti value) = 0;

	// matrix
	virtual void addMatrix(const c8* attributeName, const core::matrix4& value,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, const core::matrix4& value) = 0;
	virtual core::matrix4 getAttributeAsMatrix(const c8* attributeName) = 0;
	virtual core::matrix4 getAttributeAsMatrix(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::matrix4& value) = 0;

	// quaternion
	virtual void addQuaternion(const c8* attributeName, core::quaternion value,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::quaternion value) = 0;
	virtual core::quaternion getAttributeAsQuaternion(const c8* attributeName) = 0;
	virtual core::quaternion getAttributeAsQuaternion(s32 index) = 0;
	virtual void setAttribute(s32 index, core::quaternion value) = 0;

	// box
	virtual void addBox3d(const c8* attributeName, core::aabbox3df value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::aabbox3df value) = 0;
	virtual core::aabbox3df getAttributeAsBox3d(const c8* attributeName) = 0;
	virtual core::aabbox3df getAttributeAsBox3d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::aabbox3df value) = 0;

	// plane
	virtual void addPlane3d(const c8* attributeName, core::plane3df value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::plane3df value) = 0;
	virtual core::plane3df getAttributeAsPlane3d(const c8* attributeName) = 0;
	virtual core::plane3df getAttributeAsPlane3d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::plane3df value) = 0;

	// triangle
	virtual void addTriangle3d(const c8* attributeName, core::triangle3df value,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::triangle3df value) = 0;
	virtual core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) = 0;
	virtual core::triangle3df getAttributeAsTriangle3d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::triangle3df value) = 0;

	// 2-D line
	virtual void addLine2d(const c8* attributeName, core::line2df value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::line2df value) = 0;
	virtual core::line2df getAttributeAsLine2d(const c8* attributeName) = 0;
	virtual core::line2df getAttributeAsLine2d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::line2df value) = 0;

	// 3-D line
	virtual void addLine3d(const c8* attributeName, core::line3df value, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, core::line3df value) = 0;
	virtual core::line3df getAttributeAsLine3d(const c8* attributeName) = 0;
	virtual core::line3df getAttributeAsLine3d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::line3df value) = 0;

	// texture
	virtual void addTexture(const c8* attributeName, video::ITexture* texture,
		bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, video::ITexture* texture) = 0;
	virtual video::ITexture* getAttributeAsTexture(const c8* attributeName) = 0;
	virtual video::ITexture* getAttributeAsTexture(s32 index) = 0;
	virtual void setAttribute(s32 index, video::ITexture* texture) = 0;

	// user pointer
	virtual void addUserPointer(const c8* attributeName, void* userPointer, bool readOnly = false) = 0;
	virtual void setAttribute(const c8* attributeName, void* userPointer) = 0;
	virtual void* getAttributeAsUserPointer(const c8* attributeName) = 0;
	virtual void* getAttributeAsUserPointer(s32 index) = 0;
	virtual void setAttribute(s32 index, void* userPointer) = 0;

	virtual ~IAttributes() {}
};
} // namespace io
} // namespace zad
