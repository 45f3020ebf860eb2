#pragma once
// An object whose loadable fields are described once per class by a table of typed
// properties. The tables live for the whole run in one process-wide class map: class name,
// then template name ("" is the base template), then property name, each level ordered by
// byte-wise comparison so every walk visits properties in ascending name order.
#include "Property.h"

#include <map>
#include <string>

class TiXmlElement;

class PropertyMap
{
public:
	typedef std::map<std::string, Property*> PropertyTable;
	typedef std::map<std::string, PropertyTable> TemplateTables;
	typedef std::map<std::string, TemplateTables> ClassMap;

	//! One field of one object, for callers that read or write a single value.
	struct PropertyRef
	{
		Property* property;
		PropertyMap* object;
	};

	PropertyMap() : m_className(nullptr) {}
	virtual ~PropertyMap() {}
	PropertyMap(const PropertyMap&) = delete;
	PropertyMap& operator=(const PropertyMap&) = delete;

	//! Registers the class's properties with AddProperty, its base class's first.
	virtual void DeclareProperties() = 0;

	//! Declares the class once; the first object of a class builds its table.
	void InitProperties();
	void SetTemplate(const char* templateName);
	//! Called when a template table is first made; templates add nothing.
	virtual void LoadTemplate() {}
	void LoadDefaultProperties();
	//! Every property from the attribute of its exact name, else its default; null: nothing.
	void LoadOverridesFromXML(const TiXmlElement* element);

	const char* GetThisClassName() const { return m_className; }
	void SetThisClassName(const char* className) { m_className = className; }
	const std::string& GetTemplateName() const { return m_templateName; }

	PropertyTable& GetPropertyMap();
	//! A name the table lacks leaves an empty entry behind and gives null.
	Property* GetProp(const char* name);
	PropertyRef GetProperty(const char* name) { return PropertyRef{GetProp(name), this}; }
	//! Null text restores the default.
	void SetProperty(const char* name, const char* text);
	void SetTemplateParameter(const char* name, const char* text);
	void DumpProperties();

	//! Deletes every property of every class and template.
	static void DestroyPropertyMaps();
	static ClassMap s_classMap;

protected:
	//! Registers the property under this object's class and the base template, replacing
	//! one of the same name.
	void AddProperty(const char* name, Property* property);

	//! A property of the given field of this object.
	template <class T>
	void AddProperty(const char* name, T& field, const T& defaultValue = T())
	{
		AddProperty(name, new SimpleTypeProperty<T>(_offsetOf(&field), name, defaultValue));
	}

	//! Start of the object as the properties see it.
	void* _objectStart() { return static_cast<PropertyMap*>(this); }
	int _offsetOf(const void* field) const
	{
		return static_cast<int>(static_cast<const char*>(field) - reinterpret_cast<const char*>(this));
	}

	std::string m_templateName;
	const char* m_className;
};
