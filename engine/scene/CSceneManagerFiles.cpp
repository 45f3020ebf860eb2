// The engine's XML scene files: the node tree with attributes, materials, animators and user
// data, written with the XML writer and read back through the node and animator factories.
#include "CSceneManager.h"

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneNodeAnimator.h"
#include "ISceneNodeAnimatorFactory.h"
#include "ISceneNodeFactory.h"
#include "ISceneUserDataSerializer.h"
#include "IVideoDriver.h"
#include "IWriteFile.h"
#include "IXMLReader.h"
#include "IXMLWriter.h"
#include "os.h"

#include <cwchar>

namespace zad
{
namespace scene
{

namespace
{
const wchar_t* const kAttributesElement = L"attributes";
const wchar_t* const kMaterialsElement = L"materials";
const wchar_t* const kAnimatorsElement = L"animators";
const wchar_t* const kUserDataElement = L"userData";

//! Compared in place: a name from the file may be as long as the file, and each element is
//! tested against several names.
bool isNamed(io::IXMLReader* reader, const wchar_t* name)
{
	const wchar_t* nodeName = reader->getNodeName();
	return nodeName && std::wcscmp(nodeName, name) == 0;
}

bool isElementEnd(io::IXMLReader* reader, const wchar_t* name)
{
	// Both the node type and the name must agree: an opening tag of the same name returns false,
	// so only the matching end tag stops a section loop.
	return reader->getNodeType() == io::EXN_ELEMENT_END && isNamed(reader, name);
}

//! Keeps the low 8 bits of each character; a null text gives the empty string. Converted in
//! one allocation: names and attribute values come from the file and may be as long as the
//! file, and the string grows exactly, so one append per character would copy quadratically.
core::stringc narrow(const wchar_t* text)
{
	return core::stringc(text);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

bool CSceneManager::saveScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer)
{
	// A missing file system or a null name gives false before anything is created; the file is
	// released here whatever the XML overload returns.
	io::IWriteFile* file = (FileSystem && filename) ? FileSystem->createAndWriteFile(filename, false) : nullptr;
	if (!file)
		return false;
	const bool written = saveScene(file, userDataSerializer);
	file->drop();
	return written;
}

bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer)
{
	// The result only says whether a writer could be made: once it exists the method returns true,
	// since the writes below report nothing back.
	if (!file || !FileSystem)
		return false;
	io::IXMLWriter* writer = FileSystem->createXMLWriter(file);
	if (!writer)
		return false;
	writer->writeXMLHeader();
	writeSceneNode(writer, this, userDataSerializer);
	writer->drop();
	return true;
}

void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node,
								   ISceneUserDataSerializer* userDataSerializer)
{
	// A debug object is skipped together with its whole subtree, because the child loop further
	// down is never reached for it.
	if (!node || node->isDebugObject())
		return;
	const wchar_t* elementName;
	// The manager itself becomes the root element, written without a type; every other node
	// carries its registered type name, or an empty type when none is known, which the reader's
	// factories then cannot match.
	if (node == this)
	{
		elementName = ZadSceneElementName.c_str();
		writer->writeElement(elementName, false);
	}
	else
	{
		elementName = NodeElementName.c_str();
		const c8* typeName = getSceneNodeTypeName(node->getType());
		const core::stringw type(typeName ? typeName : "");
		writer->writeElement(elementName, false, TypeAttributeName.c_str(), type.c_str());
	}
	writer->writeLineBreak();
	writer->writeLineBreak();

	// One attribute set serves the node's own attributes and then, cleared before each use, every
	// animator; it is dropped only after the user data section.
	io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
	node->serializeAttributes(attributes);
	if (attributes->getAttributeCount() != 0)
	{
		attributes->write(writer);
		writer->writeLineBreak();
	}

	if (node->getMaterialCount() && Driver)
	{
		writer->writeElement(kMaterialsElement);
		writer->writeLineBreak();
		// Materials are written in index order, and the reader maps the n-th attributes element
		// back to material n; a material that gives no attributes writes nothing in its place.
		for (u32 i = 0; i < node->getMaterialCount(); ++i)
		{
			io::IAttributes* material = Driver->createAttributesFromMaterial(node->getMaterial(i));
			if (!material)
				continue;
			material->write(writer);
			material->drop();
		}
		writer->writeClosingTag(kMaterialsElement);
		writer->writeLineBreak();
	}

	if (!node->getAnimators().empty())
	{
		writer->writeElement(kAnimatorsElement);
		writer->writeLineBreak();
		for (core::list<ISceneNodeAnimator*>::ConstIterator it = node->getAnimators().begin();
			 it != node->getAnimators().end(); ++it)
		{
			attributes->clear();
			// The animator's type name goes in as a Type string ahead of its own attributes;
			// readAnimators chooses the factory by this string.
			const c8* animatorName = getAnimatorTypeName((*it)->getType());
			attributes->addString("Type", animatorName ? animatorName : "");
			(*it)->serializeAttributes(attributes);
			attributes->write(writer);
		}
		writer->writeClosingTag(kAnimatorsElement);
		writer->writeLineBreak();
	}

	if (userDataSerializer)
	{
		// A null result means the node has no user data, and then no userData element is written.
		io::IAttributes* userData = userDataSerializer->createUserData(node);
		if (userData)
		{
			writer->writeLineBreak();
			writer->writeElement(kUserDataElement);
			writer->writeLineBreak();
			userData->write(writer);
			writer->writeClosingTag(kUserDataElement);
			writer->writeLineBreak();
			writer->writeLineBreak();
			userData->drop();
		}
	}
	attributes->drop();

	// Children are written inside the parent's element, before its closing tag, so nesting in the
	// file mirrors the tree; the recursion is as deep as the tree.
	for (core::list<ISceneNode*>::ConstIterator it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
		writeSceneNode(writer, *it, userDataSerializer);

	writer->writeClosingTag(elementName);
	writer->writeLineBreak();
	writer->writeLineBreak();
}

// ---------------------------------------------------------------------------------------------
// Reading

bool CSceneManager::loadScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer)
{
	io::IReadFile* file = (FileSystem && filename) ? FileSystem->createAndOpenFile(filename) : nullptr;
	if (!file)
	{
		os::Printer::log("Unable to open scene file", filename ? filename : "", ELL_ERROR);
		return false;
	}
	const bool loaded = loadScene(file, userDataSerializer);
	file->drop();
	return loaded;
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer)
{
	if (!file)
	{
		os::Printer::log("Unable to open scene file", ELL_ERROR);
		return false;
	}
	// A reader that cannot be created is reported as an invalid XML file.
	io::IXMLReader* reader = FileSystem ? FileSystem->createXMLReader(file) : nullptr;
	if (!reader)
	{
		os::Printer::log("Scene is not a valid XML file", file->getFileName(), ELL_ERROR);
		return false;
	}
	// The instance option is switched off for the whole load and set back to its earlier value
	// afterwards, also when reading stops early.
	const bool oldInstances = Parameters.getAttributeAsBool("COLLADA_CreateSceneInstances");
	Parameters.setAttribute("COLLADA_CreateSceneInstances", false);
	bool loaded = true;
	// Each top-level XML node starts a call with no parent at depth 0; the first false ends the
	// loop, so the rest of the file is left unread.
	while (loaded && reader->read())
		loaded = readSceneNode(reader, nullptr, userDataSerializer, 0);
	Parameters.setAttribute("COLLADA_CreateSceneInstances", oldInstances);
	reader->drop();
	// readSceneNode fails only at the depth limit, which is why the message names that cause.
	if (!loaded)
		os::Printer::log("Scene file nests nodes too deeply, not loaded past that point", file->getFileName(),
						 ELL_ERROR);
	return loaded;
}

io::IAttributes* CSceneManager::readAttributesElement(io::IXMLReader* reader)
{
	// FileSystem is used unchecked: callers reach this only through a reader that loadScene made
	// from it. The caller owns the result and must drop it.
	io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
	attributes->read(reader, true);
	return attributes;
}

bool CSceneManager::readSceneNode(io::IXMLReader* reader, ISceneNode* parent,
								  ISceneUserDataSerializer* userDataSerializer, u32 depth)
{
	// A null reader counts as success, so the caller simply goes on.
	if (!reader)
		return true;
	// Each level is a call: a hostile file must not be able to exhaust the stack. Only element
	// levels count (the reading at the top may start on the XML declaration).
	const bool isElement = reader->getNodeType() == io::EXN_ELEMENT;
	if (isElement && depth >= MAX_SCENE_FILE_DEPTH)
		return false;
	ISceneNode* node = nullptr;
	// Without a parent, only the root element name maps to a node, the manager itself. Any other
	// element here is read and skipped, and so is every subtree under a node of unknown type,
	// since its children get a null parent and never match a node element.
	if (!parent)
	{
		if (reader->getNodeType() == io::EXN_ELEMENT && isNamed(reader, ZadSceneElementName.c_str()))
			node = this;
	}
	else if (reader->getNodeType() == io::EXN_ELEMENT && isNamed(reader, NodeElementName.c_str()))
	{
		const core::stringc typeName = narrow(reader->getAttributeValue(TypeAttributeName.c_str()));
		// Factories are tried from the last registered to the first, so a later factory overrides
		// an earlier one for the same type name; the first non-null node ends the search and
		// already hangs under parent.
		for (s32 i = static_cast<s32>(getRegisteredSceneNodeFactoryCount()) - 1; i >= 0 && !node; --i)
			node = getSceneNodeFactory(static_cast<u32>(i))->addSceneNode(typeName.c_str(), parent);
		if (!node)
			os::Printer::log("Could not create scene node of unknown type", typeName.c_str(), ELL_INFORMATION);
	}
	// An empty element has no content and no end tag of its own.
	const bool empty = reader->isEmptyElement();
	bool completed = true;
	// A child's own end tag is consumed inside its call, so the break below sees only this
	// element's end tag, of either node or root name.
	while (!empty && reader->read())
	{
		if (reader->getNodeType() == io::EXN_ELEMENT)
		{
			// The attributes are read even without a node, so that their content is consumed and
			// the reader stays in step.
			if (isNamed(reader, kAttributesElement))
			{
				io::IAttributes* attributes = readAttributesElement(reader);
				if (node)
					node->deserializeAttributes(attributes);
				attributes->drop();
			}
			else if (isNamed(reader, kMaterialsElement))
				readMaterials(reader, node);
			else if (isNamed(reader, kAnimatorsElement))
				readAnimators(reader, node);
			else if (isNamed(reader, kUserDataElement))
				readUserData(reader, node, userDataSerializer);
			else if (isNamed(reader, NodeElementName.c_str()) || isNamed(reader, ZadSceneElementName.c_str()))
			{
				// Depth grows only when this call started on an element; a failure below ends this
				// loop and is passed up unchanged, stopping the whole load.
				if (!readSceneNode(reader, node, userDataSerializer, isElement ? depth + 1 : depth))
				{
					completed = false;
					break;
				}
			}
			else
				os::Printer::log("Found unknown element in dozazevi scene file",
								 narrow(reader->getNodeName()).c_str(), ELL_INFORMATION);
		}
		else if (isElementEnd(reader, NodeElementName.c_str()) || isElementEnd(reader, ZadSceneElementName.c_str()))
			break;
	}
	// The serializer hears of a node only after all of its sections and children were read, so
	// children are announced before their parents.
	if (node && userDataSerializer)
		userDataSerializer->OnCreateNode(node);
	return completed;
}

void CSceneManager::readMaterials(io::IXMLReader* reader, ISceneNode* node)
{
	// The index counts every attributes element, applied or not, so the n-th element always goes
	// to material n; elements past the node's material count are read and ignored.
	u32 materialIndex = 0;
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXN_ELEMENT && isNamed(reader, kAttributesElement))
		{
			io::IAttributes* attributes = readAttributesElement(reader);
			if (node && Driver && materialIndex < node->getMaterialCount())
				Driver->fillMaterialStructureFromAttributes(node->getMaterial(materialIndex), attributes);
			attributes->drop();
			++materialIndex;
		}
		else if (isElementEnd(reader, kMaterialsElement))
			return;
	}
}

void CSceneManager::readAnimators(io::IXMLReader* reader, ISceneNode* node)
{
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXN_ELEMENT && isNamed(reader, kAttributesElement))
		{
			io::IAttributes* attributes = readAttributesElement(reader);
			if (node)
			{
				const core::stringc typeName = attributes->getAttributeAsString("Type");
				ISceneNodeAnimator* animator = nullptr;
				// Animator factories are tried in registration order, unlike node factories; the
				// first non-null animator wins, and a type that no factory knows is passed over
				// without a message.
				for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size() && !animator; ++i)
					animator = SceneNodeAnimatorFactoryList[i]->createSceneNodeAnimator(typeName.c_str(), node);
				if (animator)
				{
					animator->deserializeAttributes(attributes);
					// Only the reference returned by the factory is given up here; this method
					// never adds the animator to the node itself.
					animator->drop();
				}
			}
			attributes->drop();
		}
		else if (isElementEnd(reader, kAnimatorsElement))
			return;
	}
}

void CSceneManager::readUserData(io::IXMLReader* reader, ISceneNode* node, ISceneUserDataSerializer* userDataSerializer)
{
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXN_ELEMENT && isNamed(reader, kAttributesElement))
		{
			io::IAttributes* attributes = readAttributesElement(reader);
			// Without a serializer or a node the section is still read through to its end tag, so
			// the reader stays in step.
			if (userDataSerializer && node)
				userDataSerializer->OnReadUserData(node, attributes);
			attributes->drop();
		}
		else if (isElementEnd(reader, kUserDataElement))
			return;
	}
}

} // namespace scene
} // namespace zad
