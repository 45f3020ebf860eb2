// Level objects from arbitrary bytes. The bytes are read first as property texts, every kind
// compared with C++ stream extraction (which the level files were written against); then as
// a level XML document whose elements are created, set up in both passes, updated for a few
// frames and flushed.
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "PropertyText.h"
#include "tinyxml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace
{
void check(bool same)
{
	if (!same)
		std::abort();
}

bool sameFloat(float a, float b)
{
	return a == b || (a != a && b != b);
}

void compareWithStreams(const std::string& text)
{
	{
		std::istringstream in(text);
		int v = 0;
		in >> v;
		check(PropertyText::ToInt(text.c_str()) == v);
	}
	{
		std::istringstream in(text);
		float v = 0;
		in >> v;
		check(sameFloat(PropertyText::ToFloat(text.c_str()), v));
	}
	{
		std::istringstream in(text);
		float x = 0, y = 0, z = 0;
		char c = 0;
		in >> x >> c >> y >> c >> z;
		const Point3D<float> p = PropertyText::ToPoint3D(text.c_str());
		check(sameFloat(p.x, x) && sameFloat(p.y, y) && sameFloat(p.z, z));
	}
	// Written and read again, a point keeps its value to the six digits of "%g".
	const Point3D<float> p = PropertyText::ToPoint3D(text.c_str());
	const std::string written = PropertyText::FromPoint3D(p);
	const Point3D<float> again = PropertyText::ToPoint3D(written.c_str());
	check(PropertyText::FromPoint3D(again) == written);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Texts stop at the first zero byte, as attribute values do.
	const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
	compareWithStreams(text);

	ObjectManager manager;
	TiXmlDocument doc;
	// TinyXML steps over a whole UTF-8 sequence at a lead byte, also past the terminator of a
	// truncated one: a few zero bytes after the text keep its reading inside the buffer.
	std::string padded = text;
	padded.append(8, '\0');
	doc.Parse(padded.c_str());
	const TiXmlElement* root = doc.RootElement();
	int elements = 0;
	for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e && elements < 256;
		 e = e->NextSiblingElement(), ++elements)
		manager.LoadFromXML(e, nullptr);
	for (int calls = 0; calls < 4096 && !manager.InitPost(); ++calls)
	{
	}
	for (int frame = 0; frame < 3; ++frame)
		manager.Update(40);
	manager.Flush();
	PropertyMap::DestroyPropertyMaps();
	return 0;
}
