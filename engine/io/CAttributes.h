/*
 * Declares a set of named attributes, each holding one typed value that can be reached by name or
 * by position. Every value type has the same five members: an add that can mark the entry
 * read-only, a setter and a getter by name, and a getter and a setter by position. Private helpers
 * turn a name into a position or an entry, and a position into an entry. The read and write
 * members move the whole set to and from XML through the reader and writer interfaces.
 */
#pragma once
// The attribute set: an engine array of attribute objects in insertion order, searched
// linearly by exact name.
#include "IAttribute.h"
#include "IAttributes.h"
#include "ITextureProvider.h"

namespace zad
{
namespace io
{
// Apart from the constructor and getAttributeP, every public member overrides IAttributes.
class CAttributes : public IAttributes
{
public:
	//! driver may be null; texture attributes look textures up through it.
	explicit CAttributes(ITextureProvider* driver = nullptr);
	// Because this destructor is marked override, the one in IAttributes is virtual, so deleting
	// through an IAttributes pointer reaches this one.
	~CAttributes() override;

	// Valid positions for the s32 overloads run from 0 to this count minus one.
	u32 getAttributeCount() const override;
	const c8* getAttributeName(s32 index) override;
	E_ATTRIBUTE_VALUE_TYPE getAttributeType(const c8* attributeName) override;
	E_ATTRIBUTE_VALUE_TYPE getAttributeType(s32 index) override;
	// Gives the type as wide text instead of as an enum value; CEnumAttribute, for example, names
	// its type L"enum".
	const wchar_t* getAttributeTypeString(const c8* attributeName) override;
	const wchar_t* getAttributeTypeString(s32 index) override;
	bool existsAttribute(const c8* attributeName) override;
	// Its s32 result is a position of the kind the s32 overloads below take.
	s32 findAttribute(const c8* attributeName) override;
	void clear() override;
	// elementName defaults to null and readCurrentElementOnly to false. The private
	// readAttributeFromXML and readStringArrayFromXML take the same reader, and the latter also
	// takes the name of the attribute it fills.
	bool read(IXMLReader* reader, bool readCurrentElementOnly = false,
		const wchar_t* elementName = nullptr) override;
	// writeXMLHeader defaults to false, so a caller that wants the header written must pass true.
	bool write(IXMLWriter* writer, bool writeXMLHeader = false,
		const wchar_t* elementName = nullptr) override;

	// The by-name setters for c8 text, wchar_t text, textures and user pointers differ only in
	// pointer type. A bare nullptr value therefore matches all four equally and does not compile.
	void addString(const c8* attributeName, const c8* value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, const c8* value) override;
	core::stringc getAttributeAsString(const c8* attributeName) override;
	void getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) override;
	core::stringc getAttributeAsString(s32 index) override;
	// Overloads that take a position have s32 first, and overloads that take a name have const c8*
	// first. A literal 0 as the first argument therefore picks the position form: 0 matches s32
	// exactly, while reading it as a name needs a null-pointer conversion.
	void setAttribute(s32 index, const c8* value) override;
	void addString(const c8* attributeName, const wchar_t* value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, const wchar_t* value) override;
	core::stringw getAttributeAsStringW(const c8* attributeName) override;
	void getAttributeAsStringW(const c8* attributeName, wchar_t* target, u32 targetSize) override;
	core::stringw getAttributeAsStringW(s32 index) override;
	void setAttribute(s32 index, const wchar_t* value) override;

	void addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes,
		bool readOnly = false) override;
	void setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes) override;
	void getAttributeAsBinaryData(const c8* attributeName, void* outData, s32 maxSizeInBytes) override;
	void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) override;
	void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) override;

	void addEnum(const c8* attributeName, const c8* enumValue,
		const c8* const* enumerationLiterals, bool readOnly = false) override;
	// Differs from the text form only in the type of the second parameter. addEnum(name, 0, list)
	// therefore picks this s32 form, because a literal 0 matches s32 exactly and needs a
	// null-pointer conversion to become const c8*.
	void addEnum(const c8* attributeName, s32 enumValue, const c8* const* enumerationLiterals,
		bool readOnly = false) override;
	// Only this by-name setter takes three arguments. A call with just a name and one text picks
	// the plain string setter instead, not this one.
	void setAttribute(const c8* attributeName, const c8* enumValue,
		const c8* const* enumerationLiterals) override;
	// The text form returns the literal itself. The form that also takes enumerationLiteralsToUse
	// returns an s32 position within the list it is given.
	const c8* getAttributeAsEnumeration(const c8* attributeName) override;
	s32 getAttributeAsEnumeration(const c8* attributeName,
		const c8* const* enumerationLiteralsToUse) override;
	s32 getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) override;
	const c8* getAttributeAsEnumeration(s32 index) override;
	void getAttributeEnumerationLiteralsOfEnumeration(const c8* attributeName,
		core::array<core::stringc>& outLiterals) override;
	void getAttributeEnumerationLiteralsOfEnumeration(s32 index,
		core::array<core::stringc>& outLiterals) override;
	void setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals) override;

	void addInt(const c8* attributeName, s32 value, bool readOnly = false) override;
	// The s32, f32 and bool setters take their values by value. An argument of any other
	// arithmetic type matches all three through conversions of equal rank. For example,
	// setAttribute(name, 1.0) with a double, or with 1u, is ambiguous and does not compile, so
	// write 1.0f or 1.
	void setAttribute(const c8* attributeName, s32 value) override;
	s32 getAttributeAsInt(const c8* attributeName) override;
	s32 getAttributeAsInt(s32 index) override;
	void setAttribute(s32 index, s32 value) override;

	void addFloat(const c8* attributeName, f32 value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, f32 value) override;
	f32 getAttributeAsFloat(const c8* attributeName) override;
	f32 getAttributeAsFloat(s32 index) override;
	void setAttribute(s32 index, f32 value) override;

	void addBool(const c8* attributeName, bool value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, bool value) override;
	bool getAttributeAsBool(const c8* attributeName) override;
	bool getAttributeAsBool(s32 index) override;
	void setAttribute(s32 index, bool value) override;

	void addColor(const c8* attributeName, video::SColor value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, video::SColor value) override;
	video::SColor getAttributeAsColor(const c8* attributeName) override;
	video::SColor getAttributeAsColor(s32 index) override;
	void setAttribute(s32 index, video::SColor value) override;

	void addColorf(const c8* attributeName, video::SColorf value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, video::SColorf value) override;
	video::SColorf getAttributeAsColorf(const c8* attributeName) override;
	video::SColorf getAttributeAsColorf(s32 index) override;
	void setAttribute(s32 index, video::SColorf value) override;

	void addVector3d(const c8* attributeName, core::vector3df value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::vector3df value) override;
	core::vector3df getAttributeAsVector3d(const c8* attributeName) override;
	core::vector3df getAttributeAsVector3d(s32 index) override;
	void setAttribute(s32 index, core::vector3df value) override;

	void addPosition2d(const c8* attributeName, core::position2di value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::position2di value) override;
	core::position2di getAttributeAsPosition2d(const c8* attributeName) override;
	core::position2di getAttributeAsPosition2d(s32 index) override;
	void setAttribute(s32 index, core::position2di value) override;

	void addRect(const c8* attributeName, core::recti value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::recti value) override;
	core::recti getAttributeAsRect(const c8* attributeName) override;
	core::recti getAttributeAsRect(s32 index) override;
	void setAttribute(s32 index, core::recti value) override;

	// The matrix is the only single value passed by const reference; the other single values are
	// passed by value.
	void addMatrix(const c8* attributeName, const core::matrix4& value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, const core::matrix4& value) override;
	core::matrix4 getAttributeAsMatrix(const c8* attributeName) override;
	core::matrix4 getAttributeAsMatrix(s32 index) override;
	void setAttribute(s32 index, const core::matrix4& value) override;

	void addQuaternion(const c8* attributeName, core::quaternion value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::quaternion value) override;
	core::quaternion getAttributeAsQuaternion(const c8* attributeName) override;
	core::quaternion getAttributeAsQuaternion(s32 index) override;
	void setAttribute(s32 index, core::quaternion value) override;

	void addBox3d(const c8* attributeName, core::aabbox3df value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::aabbox3df value) override;
	core::aabbox3df getAttributeAsBox3d(const c8* attributeName) override;
	core::aabbox3df getAttributeAsBox3d(s32 index) override;
	void setAttribute(s32 index, core::aabbox3df value) override;

	void addPlane3d(const c8* attributeName, core::plane3df value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::plane3df value) override;
	core::plane3df getAttributeAsPlane3d(const c8* attributeName) override;
	core::plane3df getAttributeAsPlane3d(s32 index) override;
	void setAttribute(s32 index, core::plane3df value) override;

	void addTriangle3d(const c8* attributeName, core::triangle3df value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::triangle3df value) override;
	core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) override;
	core::triangle3df getAttributeAsTriangle3d(s32 index) override;
	void setAttribute(s32 index, core::triangle3df value) override;

	void addLine2d(const c8* attributeName, core::line2df value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::line2df value) override;
	core::line2df getAttributeAsLine2d(const c8* attributeName) override;
	core::line2df getAttributeAsLine2d(s32 index) override;
	void setAttribute(s32 index, core::line2df value) override;

	void addLine3d(const c8* attributeName, core::line3df value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, core::line3df value) override;
	core::line3df getAttributeAsLine3d(const c8* attributeName) override;
	core::line3df getAttributeAsLine3d(s32 index) override;
	void setAttribute(s32 index, core::line3df value) override;

	void addTexture(const c8* attributeName, video::ITexture* value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, video::ITexture* value) override;
	video::ITexture* getAttributeAsTexture(const c8* attributeName) override;
	video::ITexture* getAttributeAsTexture(s32 index) override;
	void setAttribute(s32 index, video::ITexture* value) override;

	// A pointer of a type that is not listed converts both to bool and to void*. The void*
	// overload wins, because a conversion that turns a pointer into bool ranks below any other
	// conversion.
	void addUserPointer(const c8* attributeName, void* value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, void* value) override;
	void* getAttributeAsUserPointer(const c8* attributeName) override;
	void* getAttributeAsUserPointer(s32 index) override;
	void setAttribute(s32 index, void* value) override;

	void addArray(const c8* attributeName, const core::array<core::stringw>& value, bool readOnly = false) override;
	void setAttribute(const c8* attributeName, const core::array<core::stringw>& value) override;
	core::array<core::stringw> getAttributeAsArray(const c8* attributeName) override;
	core::array<core::stringw> getAttributeAsArray(s32 index) override;
	void setAttribute(s32 index, const core::array<core::stringw>& value) override;

	//! The first attribute with exactly this name; null for none or a null name.
	IAttribute* getAttributeP(const c8* attributeName) const;

private:
	//! Index of the first attribute with exactly this name; -1 for none or a null name.
	s32 indexOf(const c8* attributeName) const;
	//! The attribute at index; null outside the list.
	IAttribute* getAttributeAt(s32 index) const;
	//! Adds one attribute from an element of an XML attribute set.
	void readAttributeFromXML(IXMLReader* reader);
	void readStringArrayFromXML(IXMLReader* reader, const c8* attributeName);
	//! Drops the first attribute with the name and moves the later ones down.
	void removeAttribute(const c8* attributeName);
	//! The last attribute added.
	IAttribute* lastAttribute() const;

	// Entries are raw pointers, addressed by the positions that findAttribute returns and the s32
	// overloads take. removeAttribute moves later entries down, so a position taken before a
	// removal can name a different attribute afterwards.
	core::array<IAttribute*> Attributes;
	// Holds the constructor's argument, which may be null.
	ITextureProvider* Driver;
};
} // namespace io
} // namespace zad
