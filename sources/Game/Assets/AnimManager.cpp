#include "AnimManager.h"

#include "ISceneNode.h"

std::string DBG_GetDetailedNodeName(zad::scene::ISceneNode* node)
{
	std::string text = "Node Info : ";
	if (node)
		text += node->getName();
	return text;
}
