/*
 * Keeps the process-wide tables of properties, with one base table per class and one table per
 * template, and applies them to a single object. An object's class is declared once, by
 * InitProperties. SetTemplate gives an object a template table, made the first time as clones of
 * the base table. The default, XML and single-name setters then write the object's fields through
 * the table that its class and template select. Every lookup goes through std::map::operator[], so
 * a missing class, template or name is created on first use.
 */
#include "PropertyMap.h"

#include "ObjectLog.h"
#include "tinyxml.h"

// Owns every Property it holds until DestroyPropertyMaps deletes them.
PropertyMap::ClassMap PropertyMap::s_classMap;

namespace
{
const char* nameOrEmpty(const char* name)
{
	return name ? name : "";
}
} // namespace

void PropertyMap::AddProperty(const char* name, Property* property)
{
	// Always the base template "" of this object's class; the class and template entries are
	// created if absent.
	PropertyTable& table = s_classMap[nameOrEmpty(m_className)][""];
	Property*& slot = table[nameOrEmpty(name)];
	// A second registration under the same name deletes the first, so each name holds one
	// property.
	delete slot;
	slot = property;
}

void PropertyMap::InitProperties()
{
	// Any earlier access that created this class's entry, such as GetPropertyMap or SetTemplate,
	// makes this return without declaring anything.
	if (s_classMap.count(nameOrEmpty(m_className)) != 0)
		return;
	// The offset is taken from this object's m_templateName and is used for every object of the
	// class.
	AddProperty("template", m_templateName, std::string());
	DeclareProperties();
}

void PropertyMap::SetTemplate(const char* templateName)
{
	m_templateName = nameOrEmpty(templateName);
	TemplateTables& templates = s_classMap[nameOrEmpty(m_className)];
	PropertyTable& table = templates[m_templateName];
	// A table that already has entries was built before; it is reused as it stands.
	if (!table.empty())
		return;
	// A new template starts as a copy of the base table and is never refreshed from it.
	const PropertyTable& base = templates[""];
	// True only for the template "", which is the base table itself.
	if (&base == &table)
		return;
	for (const auto& entry : base)
	{
		if (entry.second)
			table[entry.first] = entry.second->Clone();
	}
	// Runs once per class and template, just after the clones are in place.
	LoadTemplate();
}

PropertyMap::PropertyTable& PropertyMap::GetPropertyMap()
{
	return s_classMap[nameOrEmpty(m_className)][m_templateName];
}

void PropertyMap::LoadDefaultProperties()
{
	// "template" is itself a property; the object's template survives the reset.
	const std::string templateName = m_templateName;
	// Null entries, left behind by GetProp lookups of unknown names, are skipped in every walk.
	for (const auto& entry : GetPropertyMap())
	{
		if (entry.second)
			entry.second->SetToDefaultValue(_objectStart());
	}
	// The "template" property's default is the empty string, so without this restore the reset
	// above would clear the object's template.
	m_templateName = templateName;
}

void PropertyMap::LoadOverridesFromXML(const TiXmlElement* element)
{
	if (!element)
		return;
	for (const auto& entry : GetPropertyMap())
	{
		if (!entry.second)
			continue;
		// Looks up an attribute of exactly the property's name; with no such attribute the field
		// goes back to its default.
		const char* value = element->Attribute(entry.first.c_str());
		// A malformed value is logged and still read: for an int property "12abc" logs and stores
		// 12.
		if (value && !entry.second->Accepts(value))
			ObjectLog("Malformed value, read as far as it goes", entry.first + "=" + value);
		if (value)
			entry.second->FromString(_objectStart(), value);
		else
			entry.second->SetToDefaultValue(_objectStart());
	}
}

Property* PropertyMap::GetProp(const char* name)
{
	// operator[] adds a null entry for an unknown name, which the loops above have to skip.
	return GetPropertyMap()[nameOrEmpty(name)];
}

void PropertyMap::SetProperty(const char* name, const char* text)
{
	Property* property = GetProp(name);
	if (!property)
		return;
	// Null text restores the default; any other text is parsed even when it is malformed.
	if (text)
		property->FromString(_objectStart(), text);
	else
		property->SetToDefaultValue(_objectStart());
}

void PropertyMap::SetTemplateParameter(const char* name, const char* text)
{
	Property* property = GetProp(name);
	// Changes the default in the object's current table: with template "" it applies to every
	// object of the class without a template, and to template tables cloned from it later.
	if (property)
		property->SetDefaultValueFromString(text);
}

void PropertyMap::DumpProperties()
{
	for (const auto& entry : GetPropertyMap())
		(void)entry;
}

void PropertyMap::DestroyPropertyMaps()
{
	// Null entries are deleted too, which is allowed for a null pointer.
	for (auto& cls : s_classMap)
		for (auto& tpl : cls.second)
			for (auto& prop : tpl.second)
				delete prop.second;
	// Afterwards InitProperties rebuilds a class on its next call.
	s_classMap.clear();
}
