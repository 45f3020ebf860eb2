// Class tables of typed properties: declared once per class, walked in byte order of the
// names, templates that copy the base table, defaults and overrides from XML attributes.
#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include "tinyxml.h"

#include <vector>

namespace
{
// Counts DeclareProperties calls; reset in SetUp, it shows a class table is declared only by the
// first object of each class name.
int g_declarations = 0;

class Sample : public PropertyMap
{
public:
	void DeclareProperties() override
	{
		++g_declarations;
		AddProperty("count", m_count, 5);
		AddProperty("Label", m_label, std::string("none"));
		AddProperty("flag", m_flag);
		AddProperty("speed", m_speed, 1.5f);
		AddProperty("where", m_where, Point3D<float>(1, 2, 3));
		AddProperty("dir", m_dir);
		AddProperty("size", m_size);
	}
	//! A property registered after the class was declared.
	void AddLate() { AddProperty("late", m_late, 3); }
	int m_late = 0;
	int m_count = -1;
	std::string m_label;
	// The initializer true is not the property default: "flag" is declared without one, and
	// LoadDefaultProperties leaves it false.
	bool m_flag = true;
	float m_speed = 0;
	Point3D<float> m_where;
	zad::core::vector3df m_dir;
	zad::core::dimension2df m_size;
};

class PropertyMaps : public testing::Test
{
protected:
	void SetUp() override
	{
		// s_classMap is static, so tables declared by an earlier test are cleared here.
		PropertyMap::DestroyPropertyMaps();
		g_declarations = 0;
	}
	void TearDown() override { PropertyMap::DestroyPropertyMaps(); }
};
} // namespace

TEST_F(PropertyMaps, FirstObjectOfAClassDeclaresIt)
{
	Sample a, b, c;
	a.SetThisClassName("Character");
	b.SetThisClassName("Character");
	c.SetThisClassName("Player");
	a.InitProperties();
	b.InitProperties();
	EXPECT_EQ(g_declarations, 1);
	c.InitProperties();
	EXPECT_EQ(g_declarations, 2);
	EXPECT_EQ(PropertyMap::s_classMap.size(), 2u);
}

TEST_F(PropertyMaps, TablesWalkInByteOrderWithTemplateFirst)
{
	Sample a;
	a.SetThisClassName("Sample");
	a.InitProperties();
	std::vector<std::string> names;
	for (const auto& entry : a.GetPropertyMap())
		names.push_back(entry.first);
	// std::string ordering compares bytes, so upper-case "Label" sorts before "count"; "template"
	// is present though Sample never declares it.
	const std::vector<std::string> expected = {"Label", "count", "dir", "flag", "size", "speed", "template", "where"};
	EXPECT_EQ(names, expected);
}

TEST_F(PropertyMaps, DefaultsThenAttributesOfTheExactName)
{
	Sample a;
	a.SetThisClassName("Sample");
	a.InitProperties();
	a.LoadDefaultProperties();
	EXPECT_EQ(a.m_count, 5);
	EXPECT_EQ(a.m_label, "none");
	EXPECT_FALSE(a.m_flag);
	EXPECT_EQ(a.m_where, Point3D<float>(1, 2, 3));

	TiXmlDocument doc;
	doc.Parse("<o count=' 42abc' label='lower case is another key' flag='true' speed='2.5' where='1 2 3' "
			  "dir='4;5;6' size='7,8' unknown='x'/>");
	a.m_label = "changed";
	// Each load first restores defaults: no attribute has the exact name "Label", so "changed"
	// goes back to "none". Numbers read as streams do: " 42abc" gives 42, "true" is not the
	// integer 1 so flag stays false, and "1 2 3" gives (1, 3, 0) because the "2" is taken as a
	// separator.
	a.LoadOverridesFromXML(doc.RootElement());
	EXPECT_EQ(a.m_count, 42);
	// No attribute of the exact name "Label": the default comes back.
	EXPECT_EQ(a.m_label, "none");
	EXPECT_FALSE(a.m_flag);
	EXPECT_EQ(a.m_speed, 2.5f);
	EXPECT_EQ(a.m_where, Point3D<float>(1, 3, 0));
	EXPECT_EQ(a.m_dir, zad::core::vector3df(4, 5, 6));
	EXPECT_EQ(a.m_size.Width, 7);
	EXPECT_EQ(a.m_size.Height, 8);
	// A null element changes nothing: count keeps 42 instead of going back to 5.
	a.LoadOverridesFromXML(nullptr);
	EXPECT_EQ(a.m_count, 42);
}

TEST_F(PropertyMaps, TemplatesCarryTheBaseDefaultsAndSurviveDefaults)
{
	Sample a, b;
	a.SetThisClassName("Sample");
	b.SetThisClassName("Sample");
	a.InitProperties();
	a.SetTemplate("Heavy");
	a.LoadDefaultProperties();
	b.InitProperties();
	b.LoadDefaultProperties();
	EXPECT_EQ(a.GetTemplateName(), "Heavy");
	EXPECT_EQ(a.m_count, b.m_count);
	EXPECT_EQ(a.m_label, b.m_label);
	EXPECT_EQ(a.m_where, b.m_where);
	// "template" is a property of every class but the object keeps its template.
	EXPECT_NE(a.GetProp("template"), nullptr);
	EXPECT_EQ(PropertyMap::s_classMap["Sample"].size(), 2u);
}

TEST_F(PropertyMaps, LookupsOfUnknownNamesDoNothing)
{
	Sample a;
	a.SetThisClassName("Sample");
	a.InitProperties();
	a.LoadDefaultProperties();
	EXPECT_EQ(a.GetProp("nothing"), nullptr);
	// Unknown names are ignored by both setters; a null text resets the property to its default,
	// so 17 goes back to 5.
	a.SetProperty("nothing", "1");
	a.SetTemplateParameter("nothing", "1");
	a.SetProperty("count", "17");
	EXPECT_EQ(a.m_count, 17);
	a.SetProperty("count", nullptr);
	EXPECT_EQ(a.m_count, 5);
	const PropertyMap::PropertyRef ref = a.GetProperty("speed");
	ASSERT_NE(ref.property, nullptr);
	EXPECT_EQ(ref.property->ToString(ref.object), "1.5");
	// The template parameter replaces the default that a null text restores, so speed becomes 9
	// instead of 1.5.
	a.SetTemplateParameter("speed", "9");
	a.SetProperty("speed", nullptr);
	EXPECT_EQ(a.m_speed, 9.0f);
}

TEST_F(PropertyMaps, PropertiesAddedLaterStayOutOfExistingTemplates)
{
	Sample a;
	a.SetThisClassName("Sample");
	a.InitProperties();
	a.SetTemplate("Old");
	// The late property joins the shared class table but not the "Old" table copied before it, so
	// a, on that template, cannot see it; b, reading the class table, and the "New" template
	// copied afterwards both have it.
	a.AddLate();
	EXPECT_EQ(a.GetProp("late"), nullptr);
	Sample b;
	b.SetThisClassName("Sample");
	b.InitProperties();
	EXPECT_NE(b.GetProp("late"), nullptr);
	b.SetTemplate("New");
	EXPECT_NE(b.GetProp("late"), nullptr);
}
