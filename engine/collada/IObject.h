#pragma once
// The part every object built from a database carries: the id under which the database knows it
// and a copy of the database, which keeps the file loaded while the object lives.
#include "CColladaDatabase.h"

namespace zad
{
namespace collada
{

class IObject
{
public:
	explicit IObject(const CColladaDatabase& database) : Id(""), Database(database) {}

	const c8* getObjectId() const { return Id; }
	void setObjectId(const c8* id) { Id = id ? id : ""; }
	const CColladaDatabase& getDatabase() const { return Database; }

protected:
	const c8* Id;
	CColladaDatabase Database;
};

} // namespace collada
} // namespace zad
