#pragma once
// The behaviour of one level-script command: the kind and data read from the script file,
// and the four steps the script manager drives (Init at loading, Execute when the script
// enters the command, then IsBlocking and Update while it holds the script).
#include "ScriptCmdData.h"

#include <memory>

class ScriptCmdImpl
{
public:
	ScriptCmdImpl() : m_kind(-1) {}
	//! Virtual: the manager destroys every command through this base.
	virtual ~ScriptCmdImpl() {}
	ScriptCmdImpl(const ScriptCmdImpl&) = delete;
	ScriptCmdImpl& operator=(const ScriptCmdImpl&) = delete;

	virtual void Init() {}
	virtual void Update() {}
	virtual void Execute(bool /*skipping*/) {}
	virtual bool IsBlocking() const { return false; }

	int GetKind() const { return m_kind; }
	const Structs::ScriptCmd* GetData() const { return m_data.get(); }
	void SetData(int kind, std::unique_ptr<Structs::ScriptCmd> data)
	{
		m_kind = kind;
		m_data = std::move(data);
	}

protected:
	//! The record of the command's own kind.
	template <class R>
	const R& _data() const
	{
		return static_cast<const R&>(*m_data);
	}

private:
	int m_kind;
	std::unique_ptr<Structs::ScriptCmd> m_data;
};

typedef ScriptCmdImpl* (*ScriptCmdImplFactory)();
typedef Structs::ScriptCmd* (*ScriptCmdDataFactory)();

template <class T>
ScriptCmdImpl* GetNewScriptCmdImplInstance()
{
	return new T();
}

template <class T>
Structs::ScriptCmd* GetNewScriptCmdDataInstance()
{
	return new T();
}

//! The factories of the 54 command kinds, indexed by command id; ids outside 0 to 53 have
//! none (ScriptCmdFactories answers null).
ScriptCmdImpl* NewScriptCmdImpl(int id);
Structs::ScriptCmd* NewScriptCmdData(int id);
