#pragma once
// Small graph kit of the navigation: node and edge interfaces, a sparse graph of nodes by id
// with ordered outgoing edges, and the destination tests of the path search.
#include <cstddef>
#include <map>

namespace sfc
{
template <class ID>
class INode
{
public:
	virtual ~INode() {}
	virtual ID getID() const = 0;
	virtual bool isValid() const = 0;
};

template <class N, class W>
class IEdge
{
public:
	virtual ~IEdge() {}
	virtual N* getFromNode() = 0;
	virtual const N* getFromNode() const = 0;
	virtual N* getToNode() = 0;
	virtual const N* getToNode() const = 0;
	virtual W getWeight() const = 0;
	virtual void setWeight(W weight) = 0;
	virtual bool isValid() const = 0;
};

template <class N>
class ITest
{
public:
	virtual ~ITest() {}
	virtual bool test(const N* node) const = 0;
};

//! Accepts exactly one node object.
template <class N>
class ITestDest : public ITest<N>
{
public:
	explicit ITestDest(const N* destination) : m_destination(destination) {}
	bool test(const N* node) const override { return node == m_destination; }

private:
	const N* m_destination;
};

//! Nodes by ascending id, each with its outgoing edges by ascending target id; at most one
//! edge per ordered pair. Nodes and edges keep their addresses until clear().
template <class E>
class GraphSparse
{
public:
	typedef typename E::Node Node;

	class _InNode : public Node
	{
	public:
		std::map<unsigned int, E> edges;
	};

	_InNode* getNode(unsigned int id)
	{
		const auto it = m_nodes.find(id);
		return it == m_nodes.end() ? nullptr : &it->second;
	}
	const _InNode* getNode(unsigned int id) const
	{
		const auto it = m_nodes.find(id);
		return it == m_nodes.end() ? nullptr : &it->second;
	}
	//! The node with that id, created (default state, the id set) when missing.
	_InNode* takeNode(unsigned int id)
	{
		_InNode& node = m_nodes[id];
		node.id = id;
		return &node;
	}
	//! The edge from one node to another; null when either node is missing. An existing edge
	//! is returned unchanged; a new one has the two nodes set and the rest default.
	E* addEdge(unsigned int from, unsigned int to)
	{
		_InNode* a = getNode(from);
		_InNode* b = getNode(to);
		if (!a || !b)
			return nullptr;
		const auto it = a->edges.find(to);
		if (it != a->edges.end())
			return &it->second;
		E& edge = a->edges[to];
		edge.from = a;
		edge.to = b;
		return &edge;
	}
	void clear() { m_nodes.clear(); }
	size_t getNodeCount() const { return m_nodes.size(); }
	std::map<unsigned int, _InNode>& nodes() { return m_nodes; }
	const std::map<unsigned int, _InNode>& nodes() const { return m_nodes; }

private:
	std::map<unsigned int, _InNode> m_nodes;
};

} // namespace sfc
