#pragma once
// The engine's ordered map on a red-black tree (resource-file cache by path, hardware buffers
// by mesh buffer). Keys are ordered by operator< and matched by operator== of the key type.
// Insertion and removal both rebalance, so the tree stays a valid red-black tree after any
// sequence of them.
#include "zadAllocator.h"
#include "zadTypes.h"

namespace zad
{
namespace core
{
template <class KeyType, class ValueType>
class map
{
public:
	class RBTree
	{
	public:
		RBTree(const KeyType& key, const ValueType& value)
			: LeftChild(nullptr), RightChild(nullptr), Parent(nullptr), Key(key), Value(value), IsRed(true)
		{
		}

		const KeyType& getKey() const { return Key; }
		ValueType& getValue() { return Value; }
		const ValueType& getValue() const { return Value; }
		void setValue(const ValueType& value) { Value = value; }

		RBTree* getLeftChild() const { return LeftChild; }
		RBTree* getRightChild() const { return RightChild; }
		RBTree* getParent() const { return Parent; }

		bool isRed() const { return IsRed; }
		bool isBlack() const { return !IsRed; }
		bool isRoot() const { return Parent == nullptr; }
		bool isLeftChild() const { return Parent && Parent->LeftChild == this; }
		bool isRightChild() const { return Parent && Parent->RightChild == this; }

	private:
		friend class map;

		void setLeftChild(RBTree* node)
		{
			LeftChild = node;
			if (node)
				node->Parent = this;
		}

		void setRightChild(RBTree* node)
		{
			RightChild = node;
			if (node)
				node->Parent = this;
		}

		RBTree* LeftChild;
		RBTree* RightChild;
		RBTree* Parent;
		KeyType Key;
		ValueType Value;
		bool IsRed;
	};

	typedef RBTree Node;

	//! In-order walk: keys in ascending order.
	class Iterator
	{
	public:
		Iterator() : Current(nullptr) {}
		explicit Iterator(Node* root) : Current(root ? leftmost(root) : nullptr) {}

		bool atEnd() const { return Current == nullptr; }
		Node* getNode() const { return Current; }
		Node& operator*() const { return *Current; }
		Node* operator->() const { return Current; }

		Iterator& operator++()
		{
			if (!Current)
				return *this;
			if (Current->getRightChild())
			{
				Current = leftmost(Current->getRightChild());
				return *this;
			}
			// The first ancestor reached from a left child.
			while (Current->isRightChild())
				Current = Current->getParent();
			Current = Current->getParent();
			return *this;
		}

	private:
		static Node* leftmost(Node* node)
		{
			while (node->getLeftChild())
				node = node->getLeftChild();
			return node;
		}

		Node* Current;
	};

	//! What the index operator returns: assigning through it inserts or replaces.
	class AccessClass
	{
	public:
		void operator=(const ValueType& value) { Container.set(Key, value); }

		//! An absent key reads as a default value.
		operator ValueType() const
		{
			const Node* const node = Container.find(Key);
			return node ? node->getValue() : ValueType();
		}

	private:
		friend class map;
		AccessClass(map& container, const KeyType& key) : Container(container), Key(key) {}

		map& Container;
		const KeyType Key;
	};

	map() : Root(nullptr), Size(0) {}
	map(const map&) = delete;
	map& operator=(const map&) = delete;

	~map() { clear(); }

	AccessClass operator[](const KeyType& key) { return AccessClass(*this, key); }

	//! Inserts a new key; false (and nothing changes) when the key is already present.
	bool insert(const KeyType& key, const ValueType& value)
	{
		Node* const node = new (EMH_DEFAULT) Node(key, value);
		if (!place(node))
		{
			delete node;
			return false;
		}
		rebalance(node);
		return true;
	}

	//! Replaces the value of an existing key, or inserts it.
	void set(const KeyType& key, const ValueType& value)
	{
		Node* const node = find(key);
		if (node)
			node->setValue(value);
		else
			insert(key, value);
	}

	Node* find(const KeyType& key) const
	{
		Node* node = Root;
		while (node)
		{
			if (key == node->Key)
				return node;
			node = key < node->Key ? node->LeftChild : node->RightChild;
		}
		return nullptr;
	}

	//! Unlinks the node and restores the red-black properties, so that later insertions
	//! always find the grandparent their rebalancing relies on.
	void remove(Node* node)
	{
		// Red-black deletion: splice out the node (or its in-order successor, moved into its
		// place), then, when a black node left the tree, push the missing black up.
		bool removedRed = node->IsRed;
		Node* hole;
		Node* holeParent;
		if (!node->LeftChild || !node->RightChild)
		{
			hole = node->LeftChild ? node->LeftChild : node->RightChild;
			holeParent = node->Parent;
			replaceInParent(node, hole);
		}
		else
		{
			Node* successor = node->RightChild;
			while (successor->LeftChild)
				successor = successor->LeftChild;
			removedRed = successor->IsRed;
			hole = successor->RightChild;
			if (successor->Parent == node)
				holeParent = successor;
			else
			{
				holeParent = successor->Parent;
				replaceInParent(successor, hole);
				successor->setRightChild(node->RightChild);
			}
			replaceInParent(node, successor);
			successor->setLeftChild(node->LeftChild);
			successor->IsRed = node->IsRed;
		}
		delete node;
		--Size;
		if (!removedRed)
			repairRemoval(hole, holeParent);
	}

	//! False when the key is absent.
	bool remove(const KeyType& key)
	{
		Node* const node = find(key);
		if (!node)
			return false;
		remove(node);
		return true;
	}

	//! Releases the nodes children first.
	void clear()
	{
		Node* node = Root ? deepest(Root) : nullptr;
		while (node)
		{
			Node* next = node->Parent;
			if (next && node->isLeftChild() && next->RightChild)
				next = deepest(next->RightChild);
			delete node;
			node = next;
		}
		Root = nullptr;
		Size = 0;
	}

	Iterator getIterator() const { return Iterator(Root); }
	Node* getRoot() const { return Root; }
	u32 size() const { return Size; }
	bool empty() const { return Root == nullptr; }

private:
	//! Going left when possible, else right, down to a leaf.
	static Node* deepest(Node* node)
	{
		for (;;)
		{
			if (node->LeftChild)
				node = node->LeftChild;
			else if (node->RightChild)
				node = node->RightChild;
			else
				return node;
		}
	}

	void setRoot(Node* node)
	{
		Root = node;
		if (node)
		{
			node->Parent = nullptr;
			node->IsRed = false;
		}
	}

	//! Places the node as a leaf; false when an equal key is met on the way.
	bool place(Node* node)
	{
		if (!Root)
		{
			setRoot(node);
			++Size;
			return true;
		}
		Node* at = Root;
		for (;;)
		{
			if (node->Key == at->Key)
				return false;
			if (node->Key < at->Key)
			{
				if (!at->LeftChild)
				{
					at->setLeftChild(node);
					break;
				}
				at = at->LeftChild;
			}
			else
			{
				if (!at->RightChild)
				{
					at->setRightChild(node);
					break;
				}
				at = at->RightChild;
			}
		}
		++Size;
		return true;
	}

	// Rotations keep the root's colour as it is: only rebalance and setRoot colour nodes.
	void rotateLeft(Node* p)
	{
		Node* const r = p->RightChild;
		p->setRightChild(r->LeftChild);
		replaceInParent(p, r);
		r->setLeftChild(p);
	}

	void rotateRight(Node* p)
	{
		Node* const l = p->LeftChild;
		p->setLeftChild(l->RightChild);
		replaceInParent(p, l);
		l->setRightChild(p);
	}

	//! Puts replacement (possibly none) where p hangs (or at the root).
	void replaceInParent(Node* p, Node* replacement)
	{
		if (p->isLeftChild())
			p->Parent->setLeftChild(replacement);
		else if (p->isRightChild())
			p->Parent->setRightChild(replacement);
		else
		{
			Root = replacement;
			if (replacement)
				replacement->Parent = nullptr;
		}
	}

	static bool isBlackOrNone(const Node* node) { return !node || !node->IsRed; }

	//! The subtree at hole (possibly empty, hanging under parent) is one black short after a
	//! removal: recolour and rotate around its sibling until the shortage is absorbed.
	void repairRemoval(Node* hole, Node* parent)
	{
		while (hole != Root && isBlackOrNone(hole))
		{
			// A black node left this side, so the other side holds at least one black node.
			if (hole == parent->LeftChild)
			{
				Node* sibling = parent->RightChild;
				if (sibling->IsRed)
				{
					sibling->IsRed = false;
					parent->IsRed = true;
					rotateLeft(parent);
					sibling = parent->RightChild;
				}
				if (isBlackOrNone(sibling->LeftChild) && isBlackOrNone(sibling->RightChild))
				{
					sibling->IsRed = true;
					hole = parent;
					parent = hole->Parent;
					continue;
				}
				if (isBlackOrNone(sibling->RightChild))
				{
					sibling->LeftChild->IsRed = false;
					sibling->IsRed = true;
					rotateRight(sibling);
					sibling = parent->RightChild;
				}
				sibling->IsRed = parent->IsRed;
				parent->IsRed = false;
				sibling->RightChild->IsRed = false;
				rotateLeft(parent);
			}
			else
			{
				Node* sibling = parent->LeftChild;
				if (sibling->IsRed)
				{
					sibling->IsRed = false;
					parent->IsRed = true;
					rotateRight(parent);
					sibling = parent->LeftChild;
				}
				if (isBlackOrNone(sibling->LeftChild) && isBlackOrNone(sibling->RightChild))
				{
					sibling->IsRed = true;
					hole = parent;
					parent = hole->Parent;
					continue;
				}
				if (isBlackOrNone(sibling->LeftChild))
				{
					sibling->RightChild->IsRed = false;
					sibling->IsRed = true;
					rotateLeft(sibling);
					sibling = parent->LeftChild;
				}
				sibling->IsRed = parent->IsRed;
				parent->IsRed = false;
				sibling->LeftChild->IsRed = false;
				rotateRight(parent);
			}
			hole = Root;
		}
		if (hole)
			hole->IsRed = false;
	}

	void rebalance(Node* x)
	{
		while (!x->isRoot() && x->Parent->IsRed)
		{
			Node* const grandparent = x->Parent->Parent;
			if (x->Parent->isLeftChild())
			{
				Node* const uncle = grandparent->RightChild;
				if (uncle && uncle->IsRed)
				{
					x->Parent->IsRed = false;
					uncle->IsRed = false;
					grandparent->IsRed = true;
					x = grandparent;
				}
				else
				{
					if (x->isRightChild())
					{
						x = x->Parent;
						rotateLeft(x);
					}
					x->Parent->IsRed = false;
					x->Parent->Parent->IsRed = true;
					rotateRight(x->Parent->Parent);
				}
			}
			else
			{
				Node* const uncle = grandparent->LeftChild;
				if (uncle && uncle->IsRed)
				{
					x->Parent->IsRed = false;
					uncle->IsRed = false;
					grandparent->IsRed = true;
					x = grandparent;
				}
				else
				{
					if (x->isLeftChild())
					{
						x = x->Parent;
						rotateRight(x);
					}
					x->Parent->IsRed = false;
					x->Parent->Parent->IsRed = true;
					rotateLeft(x->Parent->Parent);
				}
			}
		}
		Root->IsRed = false;
	}

	Node* Root;
	u32 Size;
};
} // namespace core
} // namespace zad
