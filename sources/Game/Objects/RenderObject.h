#pragma once
// Placeholder until the object model lands: the modular-equipment queries of the debug
// console, answering "no modules" (the object-model issue completes this class).
class RenderObject
{
public:
	virtual ~RenderObject() {}
	int GetModularCategoryCount() const { return 0; }
	int GetModularModuleCount(int /*category*/) const { return 0; }
	const char* GetModularModuleName(int /*category*/, int /*module*/) const { return ""; }
};
